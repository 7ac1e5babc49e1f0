// The tileset editor on a headless 720 x 1280 screen over a project in a
// temporary folder: the list (add, remove the last, rename), the image
// through a stand-in picker with the size rules, the three tap modes on the
// tile grid, the grid keeping the image under it, the saves, and the side
// bits as the game's step test reads them.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/core/json.h"
#include "data/records/map_records.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "device/SelectFile.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "data/servers/map_info_data_server.h"
#include "engine/camera.h"
#include "engine/node.h"
#include "map_editor/screens/MapEditorUIController.h"
#include "map_editor/tiles/TileMapManager.h"
#include "map_editor/tileset/TilesetScreens.h"
#include "map_editor/tileset/TilesetUIController.h"
#include "runtime/view/SceneMapDraw.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/ui_capture.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_PassLayerItem.h"
#include "ui_bindings/editor/UI_TileSetPanel.h"
#include "world/tiles/TilesetMaterial.h"

namespace fs = std::filesystem;
using State1_0::StateManager;

namespace {

// The image picker as seen from the editor: it keeps its request and
// answers what the test tells it to.
class SelectImgUIController : public shelltest::PlainScreen {
public:
    // Static because the editor builds the picker itself from the registered type, so a test has
    // no instance to ask beforehand. The list outlives each picker, and SetUp clears it so that
    // counts start at zero in every test.
    static inline std::vector<SelectFile::Info> asked;
    void OnEnter() override {
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // picker opened without a request is simply not recorded. The request must be copied here,
        // since Answer later overwrites the same data field.
        if (auto* i = std::any_cast<SelectFile::Info>(&data)) asked.push_back(*i);
        PlainScreen::OnEnter();
    }
    // The answer travels back in the field that brought the request, so it has to be stored before
    // the screen removes itself. An empty std::any stands for a cancelled pick.
    void Answer(std::any a) {
        data = std::move(a);
        RemoveFromParent();
    }
};

// Fixture for the editor tests. A test first writes the tileset file, then calls Open, then acts
// through the helpers and checks either the live records (Sets) or the written file (FileOnDisk).
// The helpers that go through the screen pointer need Open, or a direct assignment of it,
// beforehand.
class TilesetEditor : public shelltest::ShellTest {
public:
    // The project path is set before the first path below it is used, and the caches are emptied
    // so that no record or tileset picture of an earlier test is seen. Config::isGame is global;
    // TearDown sets it back to true.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        State1_0::UState::RegisterType<SelectImgUIController>();
        SelectImgUIController::asked.clear();
        toasts = std::make_unique<qtest::ToastCapture>();
        dialogs = std::make_unique<qtest::DialogCapture>();
        Config::isGame = false;
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        TilesetMaterial::Clear();
        Config::ProjectPath = Config::RootPath() + "proj";
        fs::create_directories(Config::TilesetLibFolder());
    }
    // The screens go first and get a few frames to leave, because a leaving tileset editor still
    // saves its records and may show a toast. Only then may the captures, the caches and the data
    // servers be reset.
    void TearDown() override {
        StateManager::Instance()->Clear();
        Step(4);
        dialogs.reset();
        toasts.reset();
        TilesetMaterial::Clear();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::isGame = true;
        ShellTest::TearDown();
    }
    // A failed ASSERT in a helper like this ends the helper, not the calling test; the test is
    // marked as failed but runs on.
    void WriteTilesets(const std::string& json) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::TilesPath(), json));
    }
    // n tilesets of the built-in empty size (8 x 8 tiles), named t0, t1, ...
    void WriteBlank(int n) {
        // The id equals the position in the list, the same rule the editor follows when it adds a
        // tileset.
        TilesetList list;
        for (int i = 0; i < n; ++i) {
            TilesetsModel t;
            t.id = i;
            t.name = "t" + std::to_string(i);
            t.ApplyEmptyTexture();
            list.tilesetList.push_back(t);
        }
        WriteTilesets(JsonUtil::ToJson(list));
    }
    void WriteImage(const std::string& name, int w, int h) {
        // The picture is one flat colour, as the tests depend on its size alone. A tile is 32
        // pixels wide and high, so 256 x 512 gives 8 columns and 16 rows.
        auto tex = eng::Texture::Create(w, h, name);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) tex->SetPixel(x, y, {0.2f, 0.6f, 0.3f, 1});
        tex->Apply();
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::TilesetLibFolder() + name, tex->EncodePNG().value_or("")));
    }
    // Pushes the screen and runs 12 frames so that its view, rows and grid exist before a helper
    // reaches for them. The tileset file has to be written before this call.
    TilesetUIController* Open() {
        screen = BaseController::CreateK<TilesetUIController>();
        StateManager::Instance()->Push(screen);
        Step(12);
        return screen;
    }
    TilesetDataServer& Server() { return DataManager::Inst().Get<TilesetDataServer>(Config::TilesPath()); }
    // This is the server's own vector, not a copy, so a write here changes what the editor shows
    // and saves. A reference to one element is good only until a tileset is added or removed,
    // which may move the elements.
    std::vector<TilesetsModel>& Sets() { return Server().Data(); }
    ui::List* Grid() { return screen->view->m_pass_layer_list; }
    ui::List* Rows() { return screen->view->m_tileList; }
    // The list may have no row object for an index that is out of view; the marker text then makes
    // the comparison fail readably instead of following a null pointer. Tests scroll to a far row
    // before they read it.
    std::string RowText(int i) {
        auto* b = dynamic_cast<ui::Button*>(Rows()->GetRowAt(i));
        return b ? b->title() : "<no row>";
    }
    // The grid's items are whole rows, each holding one button per column. Tile 43 at width 8 is
    // child 3 of row 5. The width is read from the current model each time, so the lookup stays
    // right after an image changes it.
    EventEditor::UI_PassLayerItem* Button(int tile) {
        const int w = screen->currentModel()->width;
        auto* row = dynamic_cast<ui::Component*>(Grid()->GetRowAt(tile / w));
        return row ? dynamic_cast<EventEditor::UI_PassLayerItem*>(row->GetChildAt(tile % w)) : nullptr;
    }
    // The icon number tile t shows.
    int Icon(int tile) {
        // Finds the number by comparing the shown url with the editor's own icon table. The result
        // is -1 both when the tile has no button and when the url is not in the table.
        EventEditor::UI_PassLayerItem* b = Button(tile);
        if (!b || !b->m_icon) return -1;
        for (int i = 0; i < TilesetUIController::kIconCount; ++i)
            if (b->m_icon->url() == screen->passiconurl[static_cast<size_t>(i)]) return i;
        return -1;
    }
    // Taps tile t at (x, y) of its button, as a finger does.
    void TapTile(int tile, float x, float y) {
        EventEditor::UI_PassLayerItem* b = Button(tile);
        ASSERT_NE(b, nullptr);
        // Going through global coordinates makes the tap take the normal input path, with the
        // grid's scroll position included. The button must be inside the visible part of the grid.
        eng::Vec2 p = b->LocalToGlobal({x, y});
        Tap(p.x, p.y);
        Step();
    }
    // Selects what a tap edits: 0 is passability (the whole collider value), 1 the single side
    // bits, 2 the depth class in cengji. The change also redraws the icons, so a test can write a
    // record directly and then switch mode to see it.
    void Mode(int m) {
        screen->view->m_c1->SetSelectedIndex(m);
        Step();
    }
    SelectImgUIController* Picker() {
        return dynamic_cast<SelectImgUIController*>(StateManager::Instance()->CurState());
    }
    // Plays one full pick: open the picker, let it become the current state, answer, and let the
    // editor take the result. The frames between the steps are needed because the state change is
    // not finished when SelectClick returns.
    void PickImage(std::any answer) {
        screen->SelectClick();
        Step(8);
        SelectImgUIController* p = Picker();
        ASSERT_NE(p, nullptr);
        p->Answer(std::move(answer));
        Step(8);
    }
    // Gives nullopt for a missing file as well as for one that does not parse, so a test's ASSERT
    // on the result covers both.
    std::optional<TilesetList> FileOnDisk() {
        auto text = eng::files::ReadFile(Config::TilesPath());
        if (!text) return std::nullopt;
        try {
            return JsonUtil::FromJson<TilesetList>(*text);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    TilesetUIController* screen = nullptr;
    std::unique_ptr<qtest::ToastCapture> toasts;
    std::unique_ptr<qtest::DialogCapture> dialogs;
};

TEST_F(TilesetEditor, OpensOnTheFirstTilesetWithItsRowsGridAndImageButton) {
    WriteBlank(3);
    Sets();  // loaded before the screen, as the map list does
    Open();
    EXPECT_EQ(screen->title(), "图块");
    ASSERT_EQ(Rows()->numItems(), 3);
    EXPECT_EQ(RowText(0), "01:t0");
    // Row 2 is brought into view first, since RowText can only read a row that has an object.
    Rows()->ScrollToView(2);
    Step();
    EXPECT_EQ(RowText(2), "03:t2");
    EXPECT_EQ(Rows()->selectedIndex(), 0);
    EXPECT_EQ(screen->currentIndex, 0);
    EXPECT_EQ(screen->view->m_inputname->text(), "t0");
    EXPECT_EQ(screen->view->m_selectBtn->title(), "选择图片");
    // The built-in empty image: 8 rows of 8 buttons, each covering its tile.
    ASSERT_EQ(Grid()->numItems(), 8);
    // Tile 63 is the last one, row 7 and column 7, so this covers the far corner of the grid.
    ASSERT_NE(Button(63), nullptr);
    EXPECT_EQ(std::any_cast<int>(Button(63)->data()), 63);
    // Tile 9 is row 1, column 1: its left edge lies one cell to the right of the grid's left edge
    // at 24.
    EXPECT_EQ(Button(9)->LocalToGlobal({0, 0}).x, 24 + TilesetUIController::kCell);
    EXPECT_EQ(screen->view->m_bg->width(), 8 * TilesetUIController::kCell);
    // The editor starts in passability mode, where icon 17 means a tile that is not fully blocked.
    EXPECT_EQ(Icon(0), 17);
    for (int i = 0; i < TilesetUIController::kIconCount; ++i)
        EXPECT_EQ(screen->passiconurl[static_cast<size_t>(i)], ui::Packages::GetItemURL("EventEditor", "pass_" + std::to_string(i)));
}

TEST_F(TilesetEditor, AddingStopsAtNinetyNineAndKeepsTheSelection) {
    // Starting at 97 leaves room for exactly two more: the 98th and 99th are accepted and the
    // third click is refused.
    WriteBlank(97);
    Open();
    screen->AddClick();
    ASSERT_EQ(Sets().size(), 98u);
    // The reference must not be used after the next AddClick, which may reallocate the vector.
    const TilesetsModel& added = Sets().back();
    EXPECT_EQ(added.id, 97);
    EXPECT_EQ(added.name, "");
    EXPECT_EQ(added.path, "");
    EXPECT_EQ(added.width, 8);
    EXPECT_EQ(added.height, 8);
    // Both tables get one entry per tile at once, 8 x 8 = 64 zeros, so a new tileset starts open
    // and in depth class 0.
    EXPECT_EQ(added.collider, std::vector<int>(64, 0));
    EXPECT_EQ(added.cengji, std::vector<int>(64, 0));
    EXPECT_EQ(Rows()->numItems(), 98);
    EXPECT_EQ(Rows()->selectedIndex(), 0);
    EXPECT_EQ(screen->currentIndex, 0);
    screen->AddClick();  // the 99th
    EXPECT_EQ(Sets().size(), 99u);
    // Reaching the limit is silent; the toast belongs to the click that would exceed it.
    EXPECT_FALSE(toasts->Shown(TilesetUIController::kFull));
    screen->AddClick();
    EXPECT_EQ(Sets().size(), 99u);
    EXPECT_TRUE(toasts->Shown(TilesetUIController::kFull));
    // The new row reads its number and a colon only; its image button asks
    // for an image.
    Rows()->scrollPane()->ScrollBottom();
    Step();
    // The label is the index plus one, a colon and the name, so index 98 with an empty name reads
    // "99:".
    EXPECT_EQ(RowText(98), "99:");
    Rows()->SetSelectedIndex(98);
    screen->ClickItem();
    EXPECT_EQ(screen->view->m_selectBtn->title(), "选择图片");
}

TEST_F(TilesetEditor, RemovingTheLastAsksKeepsOneAndReselects) {
    WriteBlank(1);
    Open();
    screen->SubClick();
    Step(4);
    EXPECT_TRUE(toasts->Shown("至少保留1个"));
    // The lower limit is tested before the question is asked: with one tileset left there is a
    // toast and no dialog.
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    EXPECT_EQ(Sets().size(), 1u);

    screen->AddClick();
    screen->AddClick();
    ASSERT_EQ(Sets().size(), 3u);
    // Cancelled: nothing goes.
    screen->SubClick();
    Step(4);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "该操作会删除最下方一个，是否删除？");
    ASSERT_TRUE(qtest::DialogCapture::Cancel());
    Step(4);
    EXPECT_EQ(Sets().size(), 3u);
    // An earlier tileset shown: it stays shown.
    screen->SubClick();
    Step(4);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(4);
    EXPECT_EQ(Sets().size(), 2u);
    EXPECT_EQ(Rows()->numItems(), 2);
    // Tileset 0 was selected while number 2 was removed, so the selection has no reason to move.
    EXPECT_EQ(screen->currentIndex, 0);
    // The last one shown: the new last is selected and loaded.
    Sets()[0].name = "first";
    // The names are written straight into the records so that the name field can later tell which
    // record was loaded.
    Sets()[1].name = "second";
    Rows()->SetSelectedIndex(1);
    screen->ClickItem();
    ASSERT_EQ(screen->currentIndex, 1);
    screen->SubClick();
    Step(4);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(4);
    EXPECT_EQ(Sets().size(), 1u);
    EXPECT_EQ(screen->currentIndex, 0);
    EXPECT_EQ(Rows()->selectedIndex(), 0);
    // The index alone could be corrected without a reload. The text changing to "first" shows that
    // the remaining tileset was really loaded into the view.
    EXPECT_EQ(screen->view->m_inputname->text(), "first");
}

TEST_F(TilesetEditor, RenamingOnLeavingTheFieldRedrawsTheRow) {
    WriteBlank(2);
    Open();
    screen->view->m_inputname->SetText("草地");
    // The handler is called directly in place of a real loss of focus; it is the step that carries
    // the text into the record.
    screen->OnNameFocusOut();
    Step();
    EXPECT_EQ(Sets()[0].name, "草地");
    EXPECT_EQ(RowText(0), "01:草地");
    EXPECT_EQ(Sets()[1].name, "t1");
}

TEST_F(TilesetEditor, TapsChangeTheTileInTheCurrentMode) {
    WriteBlank(1);
    Open();
    const float h = TilesetUIController::kCell;
    TilesetsModel& t = Sets()[0];

    // Side bits: one triangle per side.
    Mode(1);
    TapTile(9, h / 2, 6);  // the upper triangle
    // The bits are 1 for the top, 2 for right, 4 for left and 8 for the bottom. In this mode the
    // icon number is the collider value itself, 0 to 15.
    EXPECT_EQ(t.collider[9], 1);
    EXPECT_EQ(Icon(9), 1);
    TapTile(9, h / 2, 6);
    EXPECT_EQ(t.collider[9], 0);
    EXPECT_EQ(Icon(9), 0);
    TapTile(9, h - 6, h / 2);  // right
    // Each tap flips one bit and leaves the others: 0 becomes 2, then 2 + 4 = 6, 6 + 8 = 14 and 14
    // + 1 = 15, which is blocked on all four sides.
    EXPECT_EQ(t.collider[9], 2);
    TapTile(9, 6, h / 2);  // left
    EXPECT_EQ(t.collider[9], 6);
    TapTile(9, h / 2, h - 6);  // bottom
    EXPECT_EQ(t.collider[9], 14);
    TapTile(9, h / 2, 6);
    EXPECT_EQ(t.collider[9], 15);
    EXPECT_EQ(Icon(9), 15);

    // Passability: a partly blocked tile becomes fully blocked, then open.
    t.collider[10] = 5;
    Mode(0);
    // In passability mode only the value 15 gets icon 16. Tile 10 holds 5, blocked on two sides,
    // and still shows 17 like an open tile.
    EXPECT_EQ(Icon(9), 16);
    EXPECT_EQ(Icon(10), 17);
    // The tap goes by whether the tile is fully blocked, not by single bits: 5 becomes 15, and 15
    // becomes 0. The earlier partial value is not restored.
    TapTile(10, h / 2, h / 2);
    EXPECT_EQ(t.collider[10], 15);
    EXPECT_EQ(Icon(10), 16);
    TapTile(10, h / 2, h / 2);
    EXPECT_EQ(t.collider[10], 0);
    EXPECT_EQ(Icon(10), 17);

    // Depth class: three taps come back.
    Mode(2);
    // The depth icons are 17 plus the class, so icon 17 is shared with passability mode and means
    // class 0 here.
    EXPECT_EQ(Icon(11), 17);
    TapTile(11, h / 2, h / 2);
    EXPECT_EQ(t.cengji[11], 1);
    EXPECT_EQ(Icon(11), 18);
    TapTile(11, h / 2, h / 2);
    EXPECT_EQ(t.cengji[11], 2);
    EXPECT_EQ(Icon(11), 19);
    TapTile(11, h / 2, h / 2);
    EXPECT_EQ(t.cengji[11], 0);
    // Nothing else changed.
    EXPECT_EQ(t.collider[11], 0);
    EXPECT_EQ(t.cengji[9], 0);
}

TEST_F(TilesetEditor, SideBitTriangles) {
    const float h = 84;
    // The two diagonals cut the button into four triangles: x against y, and x + y against h,
    // decide the side. (10, 30) has x below y and a sum of 40, under 84, so it is left (4). (60,
    // 24) and (30, 54) both sum to exactly 84 and fall to right (2) and bottom (8), not to top and
    // left. (20, 20) lies on the other diagonal and counts as left.
    struct Case {
        float x, y;
        int bit;
    } cases[] = {
        {42, 1, 1}, {83, 42, 2}, {1, 42, 4}, {42, 83, 8},
        // The diagonals: x = y belongs below it, y = h - x to the lower half.
        {20, 20, 4}, {60, 24, 2}, {30, 54, 8}, {10, 30, 4}, {50, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(TilesetUIController::SideBit(c.x, c.y, h), c.bit);
    }
}

TEST_F(TilesetEditor, AShortFileGetsItsTablesOnTheFirstTap) {
    // The size says 64 tiles, but collider has two entries and cengji none.
    WriteTilesets(R"({"tilesetList":[{"id":0,"name":"old","path":"","collider":[1,2],"cengji":[],"height":8,"width":8}]})");
    Open();
    // Tile 40 lies past the end of both tables; a missing entry reads as 0 and shows as open.
    EXPECT_EQ(Icon(40), 17);
    Mode(2);
    TapTile(40, 40, 40);
    const TilesetsModel& t = Sets()[0];
    ASSERT_EQ(t.cengji.size(), 64u);
    // A tap in depth mode fills up the collider table too, not just the one it edits, and the
    // entries 1 and 2 from the file survive.
    ASSERT_EQ(t.collider.size(), 64u);
    EXPECT_EQ(t.cengji[40], 1);
    EXPECT_EQ(t.collider[0], 1);
    EXPECT_EQ(t.collider[1], 2);
}

TEST_F(TilesetEditor, AnImageSetsTheSizeAndKeepsTilePropertiesByIndex) {
    WriteBlank(1);
    WriteImage("tall.png", 256, 512);
    WriteImage("square.png", 256, 256);
    Open();
    PickImage(std::string("tall.png"));
    ASSERT_EQ(SelectImgUIController::asked.size(), 1u);
    EXPECT_EQ(SelectImgUIController::asked[0].rootpath, Config::TilesetLibFolder());
    // The request carries the button's title as the current selection. Before the first pick that
    // is the prompt text, and on the second pick below it is "tall.png".
    EXPECT_EQ(SelectImgUIController::asked[0].selectpath, "选择图片");
    TilesetsModel& t = Sets()[0];
    EXPECT_EQ(t.path, "tall.png");
    EXPECT_EQ(t.width, 8);
    // 512 / 32 = 16 rows, and 8 x 16 = 128 entries in each table.
    EXPECT_EQ(t.height, 16);
    EXPECT_EQ(t.collider.size(), 128u);
    EXPECT_EQ(t.cengji.size(), 128u);
    EXPECT_EQ(Grid()->numItems(), 16);
    EXPECT_EQ(screen->view->m_selectBtn->title(), "tall.png");
    EXPECT_EQ(screen->view->m_bg->height(), 16 * TilesetUIController::kCell);
    // A width of 256 is the expected one, so no warning appears.
    EXPECT_TRUE(toasts->texts().empty());

    // Properties stay with their index, not with their picture: entry 63
    // stays, entry 100 (past the smaller image) goes.
    for (int i = 0; i < 128; ++i) t.collider[static_cast<size_t>(i)] = i % 16, t.cengji[static_cast<size_t>(i)] = i % 3;
    PickImage(std::string("square.png"));
    ASSERT_EQ(SelectImgUIController::asked.size(), 2u);
    EXPECT_EQ(SelectImgUIController::asked[1].selectpath, "tall.png");
    // The reference t is still good here, because a pick changes the record in place and leaves
    // the list's length alone.
    EXPECT_EQ(t.height, 8);
    ASSERT_EQ(t.collider.size(), 64u);
    ASSERT_EQ(t.cengji.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(t.collider[static_cast<size_t>(i)], i % 16);
        EXPECT_EQ(t.cengji[static_cast<size_t>(i)], i % 3);
    }
    // Growing again fills with zeros.
    PickImage(std::string("tall.png"));
    ASSERT_EQ(t.collider.size(), 128u);
    EXPECT_EQ(t.collider[63], 15);
    EXPECT_EQ(t.collider[64], 0);
    // Entry 127 held 127 % 3 = 1 before the smaller image was picked. Reading 0 now shows that the
    // cut really dropped the old values and that growing does not bring them back.
    EXPECT_EQ(t.cengji[127], 0);
}

TEST_F(TilesetEditor, OddImagesAndCancelledPicks) {
    WriteBlank(1);
    WriteImage("wide.png", 320, 64);
    WriteImage("ok.png", 256, 64);
    Open();
    TilesetsModel& t = Sets()[0];
    // Cancelled: nothing changes.
    PickImage(std::any());
    EXPECT_EQ(t.path, "");
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(screen->view->m_selectBtn->title(), "选择图片");
    // Another width than 256 works, with a warning.
    PickImage(std::string("wide.png"));
    // 320 / 32 = 10 columns and 64 / 32 = 2 rows, hence 20 entries. The width warning does not
    // stop the image from being used.
    EXPECT_EQ(t.width, 10);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.collider.size(), 20u);
    EXPECT_TRUE(toasts->Shown(TilesetUIController::kWidthWarning));
    // Shown() would still find the earlier warning, so the number of toasts is compared to prove
    // that the 256 wide image adds none.
    const size_t shown = toasts->texts().size();
    PickImage(std::string("ok.png"));
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(toasts->texts().size(), shown);
    // A missing file or a name that leaves the folder gives the empty
    // tileset (8 x 8), and the name is kept as chosen.
    for (const char* name : {"gone.png", "../ok.png"}) {
        SCOPED_TRACE(name);
        PickImage(std::string(name));
        EXPECT_EQ(t.path, name);
        EXPECT_EQ(t.width, 8);
        EXPECT_EQ(t.height, 8);
        EXPECT_EQ(t.collider.size(), 64u);
    }
}

TEST_F(TilesetEditor, TheImageFollowsTheGridWhenItScrolls) {
    WriteBlank(1);
    // 1024 / 32 = 32 rows, more than the grid can show at once, so there is something to scroll.
    WriteImage("tall.png", 256, 1024);
    Open();
    PickImage(std::string("tall.png"));
    ASSERT_EQ(Grid()->numItems(), 32);
    EXPECT_EQ(screen->view->m_bg->y(), Grid()->y());
    Grid()->scrollPane()->SetPosY(300);
    Step();
    // The image is moved by the scroll distance itself: at position 300 it sits 300 above the
    // grid's top edge, and its x does not change.
    EXPECT_EQ(screen->view->m_bg->y(), Grid()->y() - 300);
    EXPECT_EQ(screen->view->m_bg->x(), Grid()->x());
    // A button still covers its own tile of the image.
    const eng::Vec2 b = Button(8 * 5 + 3)->LocalToGlobal({0, 0});
    // Tile 43 is row 5, column 3, so the matching point of the image is 3 cells right and 5 cells
    // down from its corner.
    const eng::Vec2 img = screen->view->m_bg->LocalToGlobal({3 * TilesetUIController::kCell, 5 * TilesetUIController::kCell});
    EXPECT_FLOAT_EQ(b.x, img.x);
    EXPECT_FLOAT_EQ(b.y, img.y);
}

TEST_F(TilesetEditor, LeavingAndPausingWriteTheFile) {
    WriteBlank(1);
    Open();
    Mode(1);
    TapTile(3, 6, 42);  // left side of tile 3
    // Adding keeps tileset 0 selected, so the rename below goes to tileset 0 and not to the new
    // one.
    screen->AddClick();
    screen->view->m_inputname->SetText("洞窟");
    screen->OnNameFocusOut();
    // A pause writes at once.
    eng::Engine::Get().SetPaused(true);
    // No frame runs between the pause and the read of the file, so the write has to happen inside
    // SetPaused(true).
    eng::Engine::Get().SetPaused(false);
    auto paused = FileOnDisk();
    ASSERT_TRUE(paused);
    ASSERT_EQ(paused->tilesetList.size(), 2u);
    EXPECT_EQ(paused->tilesetList[0].collider[3], 4);
    // Further edits reach the file when the screen goes.
    TapTile(4, 42, 6);
    StateManager::Instance()->Pop();
    // The save belongs to the screen's leaving, which needs these frames; the file is read after
    // them, and the screen pointer is not used again.
    Step(12);
    auto left = FileOnDisk();
    ASSERT_TRUE(left);
    ASSERT_EQ(left->tilesetList.size(), 2u);
    EXPECT_EQ(left->tilesetList[0].name, "洞窟");
    EXPECT_EQ(left->tilesetList[0].collider[4], 1);
    EXPECT_EQ(left->tilesetList[1].id, 1);
    EXPECT_EQ(left->tilesetList[1].collider.size(), 64u);
    EXPECT_FALSE(toasts->Shown(TilesetUIController::kSaveFailed));
}

// The section list's role row, as another database section.
class RoleUIController : public shelltest::PlainScreen {};

TEST_F(TilesetEditor, AnotherSectionReplacesTheScreenAndTheFileIsWritten) {
    // Registered before the click, so that the section list has a screen to open for its role row.
    State1_0::UState::RegisterType<RoleUIController>();
    WriteBlank(1);
    Open();
    Mode(0);
    TapTile(7, 40, 40);
    ui::List* sections = screen->view->m_top->m_moreList;
    ASSERT_EQ(sections->numItems(), 10);
    // The tileset section is row 4 of the ten, and the editor marks it as the current one.
    EXPECT_EQ(sections->selectedIndex(), 4);
    // The own section does nothing.
    sections->DispatchEvent(ui::Ev::ClickItem, sections->GetRowAt(4));
    Step(12);
    EXPECT_EQ(StateManager::Instance()->CurState(), screen);
    sections->DispatchEvent(ui::Ev::ClickItem, sections->GetRowAt(1));
    Step(12);
    EXPECT_NE(dynamic_cast<RoleUIController*>(StateManager::Instance()->CurState()), nullptr);
    auto file = FileOnDisk();
    ASSERT_TRUE(file);
    // One tap in passability mode turns an open tile into 15, and the switch to another section
    // saves it like a normal leave.
    EXPECT_EQ(file->tilesetList[0].collider[7], 15);
}

TEST_F(TilesetEditor, AFailedSaveSaysSo) {
    WriteBlank(1);
    Open();
    // The file's place is taken by a folder: the write cannot land.
    fs::remove(Config::TilesPath());
    // The file had to be removed first, as a folder cannot be made where a file stands. The inner
    // folder keeps the blocking one from being empty.
    fs::create_directories(Config::TilesPath() + "/x");
    EXPECT_FALSE(screen->Save());
    EXPECT_TRUE(toasts->Shown("保存失败"));
}

// The side bits set here are the ones the game's step test reads: on a 3 x 3
// map whose centre tile is blocked from the left, only a step coming from
// the left stops.
TEST_F(TilesetEditor, ASideBlockedInTheEditorStopsOnlyThatStepInTheGame) {
    WriteBlank(1);
    Open();
    Mode(1);
    TapTile(5, 6, TilesetUIController::kCell / 2);
    // A copy, so the map view gets the tileset as it was edited, apart from the editor's live
    // list.
    const TilesetsModel t = Sets()[0];
    ASSERT_EQ(t.collider[5], 4);
    auto map = std::make_shared<MapInfoModel>(3, 3, 0, 1, "");
    for (int& id : map->MapTileList[0]) id = 0;  // open floor
    // The two upper layers hold no tile index, which leaves the bottom layer to decide every step.
    for (int& id : map->MapTileList[1]) id = -1;
    for (int& id : map->MapTileList[2]) id = -1;
    // Cells are stored row by row: 1 * 3 + 1 = 4. The value 5 is the tile edited above.
    map->MapTileList[0][4] = 5;  // the centre cell (1, 1)
    auto* v = eng::Node::Create("SceneMapDraw")->AddComponent<SceneMapDraw>();
    v->Initialize(t, map);
    // Map rows count downwards while world y counts upwards, so y is negated: cell (1, 2) has its
    // centre at (1.5, -2.5).
    auto centre = [](int x, int y) { return eng::Vec3{x + 0.5f, -y - 0.5f, 0}; };
    // The position is the cell a step starts from and the direction is where it goes. The blocked
    // side stops a step in both directions across it, so leaving the centre to the left is refused
    // as well as entering from the left.
    struct Case {
        const char* what;
        eng::Vec3 from, dir;
        bool blocked;
    } cases[] = {
        {"from the left", centre(0, 1), {1, 0, 0}, true},
        {"from the right", centre(2, 1), {-1, 0, 0}, false},
        {"from above", centre(1, 0), {0, -1, 0}, false},
        {"from below", centre(1, 2), {0, 1, 0}, false},
        {"out to the left", centre(1, 1), {-1, 0, 0}, true},
        {"out to the right", centre(1, 1), {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v->GetCollisionAtPosition(c.from, c.dir), c.blocked);
    }
}

// From the map editor's settings button and back: the editor shows the
// tileset as changed here (its size and picture), not as it was when the
// editor was built.
class TilesetFromTheMapEditor : public TilesetEditor {
public:
    // The base set-up comes first because it sets the project path that all the files below are
    // written under. The map list server is initialised last, once its file exists.
    void SetUp() override {
        TilesetEditor::SetUp();
        RegisterTilesetScreen();
        auto write = [](const std::string& rel, const std::string& text) {
            ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ProjectPath + "/" + rel, text));
        };
        write("data/system.json", R"({"StartMapID":1,"StartPos":5})");
        write("data/mapinfos.json", R"({"MapList":[{"Order":0,"MapID":2,"MapName":"森林","MapPath":"map2.json"}]})");
        MapInfoModel map(10, 10, 0, 2, "");
        // Tile 9 exists in both pictures: the short one has 8 x 4 = 32 tiles, the tall one 128.
        map.MapTileList[0][0] = 9;
        write("data/map2.json", JsonMapper::ToJson(map));
        WriteImage("short.png", 256, 128);
        WriteImage("tall.png", 256, 512);
        WriteTilesets(
            R"({"tilesetList":[{"id":0,"name":"t","path":"short.png","collider":[],"cengji":[],"height":4,"width":8}]})");
        DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
        auto* cn = eng::Node::Create("Main Camera");
        auto* cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cn->position = {0, 0, -10};
    }
};

TEST_F(TilesetFromTheMapEditor, TheEditorComesBackWithTheNewSizeAndPicture) {
    // The entry repeats what mapinfos.json says about map 2, as the map list would hand it over.
    MapListItemModel entry;
    entry.MapID = 2;
    entry.MapName = "森林";
    entry.MapPath = "map2.json";
    auto* editor = BaseController::CreateK<MapEditorUIController>(entry);
    StateManager::Instance()->Push(editor);
    Step(12);
    ASSERT_TRUE(editor->opened());
    // The starting value, 128 / 32 = 4 rows, against which the change to 16 is seen later.
    ASSERT_EQ(editor->tileset()->height, 4);
    editor->SettingClick();
    Step(12);
    // The map editor opened this screen, not Open(), so the pointer is set by hand before
    // PickImage, Mode and TapTile use it.
    screen = dynamic_cast<TilesetUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(screen, nullptr);
    PickImage(std::string("tall.png"));
    Mode(2);
    TapTile(9, 40, 40);
    StateManager::Instance()->Pop();
    Step(12);
    // The same map editor object is back on top, so the checks below concern its refreshed state
    // and not a newly built screen.
    ASSERT_EQ(StateManager::Instance()->CurState(), editor);
    EXPECT_EQ(editor->tileset()->height, 16);
    EXPECT_EQ(editor->tileset()->cengji[9], 1);
    ASSERT_TRUE(editor->mapmanager->TilesetTexture());
    // The height in the record could be right with the old picture still loaded; 512 pixels shows
    // that the texture was replaced too.
    EXPECT_EQ(editor->mapmanager->TilesetTexture()->height(), 512);
    // The tileset file was written when the tileset editor went.
    auto file = FileOnDisk();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->tilesetList[0].path, "tall.png");
    EXPECT_EQ(file->tilesetList[0].height, 16);
    StateManager::Instance()->Pop();
    Step(12);
}

}  // namespace
