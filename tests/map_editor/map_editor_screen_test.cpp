// The map editor screen driven by touches on a headless 720 x 1280 screen,
// over a project in a temporary folder: the palette, the tool bar and its
// lock, the layers, the event layer with its drags and menu, the start point,
// test play, the saves, and maps that are damaged or odd.
#include <gtest/gtest.h>

#include <any>
#include <array>
#include <tuple>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/core/json.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "map_editor/screens/MapEditorUIController.h"
#include "map_editor/tiles/MapGrid.h"
#include "map_editor/tiles/TileMapManager.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/ui/Cameras.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/controller.h"
#include "ui/graph.h"
#include "ui/image.h"
#include "ui/package.h"
#include "ui/text.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_EditorBar.h"
#include "ui_bindings/editor/UI_MapEditPanel.h"
#include "ui_bindings/editor/UI_RunButton.h"
#include "ui_bindings/editor/UI_SetButton.h"
#include "ui_bindings/editor/UI_Tileset.h"
#include "ui_bindings/editor/UI_UndoButton.h"
#include "world/camera/CameraController.h"

namespace fs = std::filesystem;
using State1_0::StateManager;

namespace {

// Stand-ins for the screens the editor opens by name; each records its
// argument, and the event editor confirms like the real one when asked.
class EventEditorUIController : public shelltest::PlainScreen {
public:
    static inline std::vector<MapElementModel> opened;
    void OnEnter() override {
        if (auto* e = std::any_cast<MapElementModel>(&data)) opened.push_back(*e);
        PlainScreen::OnEnter();
    }
    // Stores the event and hands it back, as the real editor's confirm does.
    void Confirm(const MapElementModel& ev) {
        DataManager::Inst().Find<EventDataServer>()->AddEvent(ev);
        data = ev;
        RemoveFromParent();
    }
};
class GameTittleUICtrl : public shelltest::PlainScreen {
public:
    static inline int opened = 0;
    static inline bool debugAtOpen = false;
    static inline bool soundAtOpen = true;
    void OnEnter() override {
        ++opened;
        debugAtOpen = Config::isDebug;
        soundAtOpen = static_cast<bool>(ui::Config::buttonSound);
        PlainScreen::OnEnter();
    }
};

constexpr int kMapId = 2;

// A 256 x 128 tileset picture (8 x 4 tiles): tile (c, r) is opaque except
// the cells of row 3 from column 4 on, which are fully transparent.
std::string TilesetPng() {
    auto tex = eng::Texture::Create(256, 128, "tiles");
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            const int c = x / 32, r = (127 - y) / 32;  // rows counted from the top
            const bool clear = r == 3 && c >= 4;
            tex->SetPixel(x, y, clear ? eng::Color{0, 0, 0, 0} : eng::Color{c / 8.f, r / 4.f, 0.5f, 1});
        }
    tex->Apply();
    std::optional<std::string> png = tex->EncodePNG();
    EXPECT_TRUE(png);
    return png.value_or("");
}

class MapEditorScreen : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        State1_0::UState::RegisterType<EventEditorUIController>();
        State1_0::UState::RegisterType<GameTittleUICtrl>();
        EventEditorUIController::opened.clear();
        GameTittleUICtrl::opened = 0;
        toasts = std::make_unique<qtest::ToastCapture>();
        MapEditorUIController::vibrate = [this] { ++vibrations; };
        Config::isDebug = false;
        Config::isGame = false;  // the editor reads the project's files
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        EventClipboard().reset();
        Config::ProjectPath = Config::RootPath() + "proj";
        Write("data/system.json", R"({"StartMapID":1,"StartPos":5})");
        Write("data/tilesets.json",
              R"({"tilesetList":[{"id":0,"name":"t","path":"t.png","collider":[],"cengji":[],"height":4,"width":8}]})");
        Write("data/mapinfos.json", R"({"MapList":[{"Order":0,"MapID":2,"MapName":"森林","MapPath":"map2.json"}]})");
        // The map list that pushes the editor has its list loaded.
        DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::TilesetLibFolder() + "t.png", TilesetPng()));
        auto* cn = eng::Node::Create("Main Camera");
        auto* cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cn->position = {0, 0, -10};
    }
    void TearDown() override {
        // The screens go (and save) while the data they hold still lives.
        StateManager::Instance()->Clear();
        Step(4);
        MapEditorUIController::vibrate = nullptr;
        toasts.reset();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::isDebug = false;
        Config::isGame = true;
        ShellTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& text) {
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ProjectPath + "/" + rel, text));
    }
    std::string Read(const std::string& rel) const {
        return eng::files::ReadFile(Config::ProjectPath + "/" + rel).value_or("");
    }
    // A w x h map file with events given as {id, pos, head}.
    std::string MapJson(int w, int h, const std::vector<std::tuple<int, int, std::string>>& events = {}) {
        MapInfoModel m(w, h, 0, kMapId, "");
        for (auto& [id, pos, head] : events) {
            MapElementModel e;
            e.Id = id;
            e.Pos = pos;
            e.Name = "e" + std::to_string(id);
            e.PageList.emplace_back();
            e.PageList[0].HeadPath = head;
            m.MapEventList.push_back(e);
        }
        return JsonMapper::ToJson(m);
    }
    MapEditorUIController* Open(const std::string& mapJson) {
        if (!mapJson.empty()) Write("data/map2.json", mapJson);
        MapListItemModel entry;
        entry.MapID = kMapId;
        entry.MapName = "森林";
        entry.MapPath = "map2.json";
        editor = BaseController::CreateK<MapEditorUIController>(entry);
        StateManager::Instance()->Push(editor);
        Step(12);
        return editor;
    }
    // Puts the whole 10 x 10 map above the palette's area and hides the
    // palette for good, so cell (x, y) can be touched at Cell(x, y).
    void ShowWholeMap() {
        Cameras::main()->node()->position = {5, -5, -10};
        Cameras::main()->orthographicSize = 9;
        editor->view->m_c1->SetSelectedIndex(1);
        editor->_lockBar = true;
        Step();
    }
    eng::Vec2 Cell(int x, int y) const {
        eng::Camera* cam = Cameras::main();
        const float ppu = 1280.f / (2 * cam->orthographicSize);
        const eng::Vec3 p = cam->node()->position;
        return {360 + (x + 0.5f - p.x) * ppu, 640 + (y + 0.5f + p.y) * ppu};
    }
    void SetLayer(int layer) {
        editor->view->m_top->m_c1->SetSelectedIndex(layer);
        Step();
    }
    // The palette's top-left corner on the stage.
    eng::Vec2 Palette(float x, float y) const {
        return editor->view->m_tileset->LocalToGlobal({x, y});
    }
    int Tile(int x, int y, int layer = 0) const { return editor->eventdata->Data().GetMapTile(x, y, layer); }
    std::vector<std::array<int, 3>> Brush() const {
        std::vector<std::array<int, 3>> out;
        for (const auto& d : editor->mapmanager->_tileBrush->BrushAction.aTileData)
            out.push_back({d.Tile_x, d.Tile_y, d.Tile_type});
        return out;
    }
    void LongPressCell(int x, int y) { qtest::LongPress(Cell(x, y)); }
    // Long press, then drag while still down, then lift at `to`.
    void HoldAndDrag(eng::Vec2 from, eng::Vec2 to) {
        qtest::TouchDown(from);
        Step(20);  // past the long press
        qtest::Drag(from, to, 6, false);
        Step();
        qtest::TouchUp(to);
        Step(2);
    }
    int Menu() const { return editor->view->m_c2->selectedIndex(); }
    bool HeroAt(int index) const {
        MapGrid* g = editor->mapmanager->EventGrid();
        eng::SpriteRenderer* r = g ? g->IconAt(index) : nullptr;
        return r && r->sprite && r->sprite == g->heroSprite;
    }
    bool HasIcon(int index) const {
        MapGrid* g = editor->mapmanager->EventGrid();
        return g && g->IconAt(index);
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    MapEditorUIController* editor = nullptr;
    int vibrations = 0;
};

// ---------------------------------------------------------------- palette

TEST_F(MapEditorScreen, PaletteCellsPickTilesTheEraserAndRectangles) {
    Open(MapJson(10, 10));
    ASSERT_TRUE(editor->opened());
    // Tile (2, 1): a one-cell brush of tile 1 * 8 + 2 with the frame on it.
    qtest::Tap(Palette(2 * 90 + 45, 90 + 45));
    EXPECT_EQ(Brush(), (std::vector<std::array<int, 3>>{{0, 0, 10}}));
    EXPECT_EQ(editor->view->m_tileset->m_selectbox->xy(), (eng::Vec2{180, 90}));
    // A transparent tile is the eraser.
    Step(20);
    qtest::Tap(Palette(5 * 90 + 45, 3 * 90 + 45));
    EXPECT_EQ(Brush(), (std::vector<std::array<int, 3>>{{0, 0, -1}}));
    // Double tap on it: a selection from the tileset, not the eraser; the
    // drag to (7, 3) makes the rectangle (5..7, 3) and sizes the frame.
    qtest::TouchDown(Palette(5 * 90 + 45, 3 * 90 + 45));
    EXPECT_EQ(vibrations, 1);
    EXPECT_TRUE(editor->selectingRect());
    EXPECT_EQ(Brush(), (std::vector<std::array<int, 3>>{{0, 0, 29}}));
    qtest::TouchMove(Palette(7 * 90 + 45, 3 * 90 + 45));
    EXPECT_EQ(Brush(), (std::vector<std::array<int, 3>>{{0, 0, 29}, {1, 0, 30}, {2, 0, 31}}));
    EXPECT_EQ(editor->view->m_tileset->m_selectbox->width(), 270);
    EXPECT_EQ(editor->view->m_tileset->m_selectbox->height(), 90);
    qtest::TouchUp(Palette(7 * 90 + 45, 3 * 90 + 45));
    EXPECT_FALSE(editor->selectingRect());
    EXPECT_TRUE(editor->mapmanager->IsOperateMap());
}

TEST_F(MapEditorScreen, PaletteSizeFollowsTheTileset) {
    Open(MapJson(10, 10));
    ui::Loader* icon = editor->view->m_tileset->m_icon;
    ASSERT_TRUE(icon->texture().texture);
    EXPECT_EQ(icon->texture().texture->width(), 256);
    EXPECT_EQ(icon->width(), 8 * 90);
    EXPECT_EQ(icon->height(), 4 * 90);
    // 360 pixels of tiles in a 542-pixel view: nothing to scroll.
    editor->ScrollPalette(200);
    EXPECT_EQ(editor->paletteScroll(), 0);
}

// ---------------------------------------------------------------- tool bar

TEST_F(MapEditorScreen, BarGesturesLockAndHideThePalette) {
    struct Case {
        const char* what;
        int layer;
        bool hiddenBefore, lockedBefore;
        float dy;  // finger movement on the bar, down positive
        int page;  // palette page after
        bool locked;
    };
    const Case cases[] = {
        {"down 100 locks and hides", 0, false, false, 100, 1, true},
        {"down 80 does nothing", 0, false, false, 80, 0, false},
        {"up 100 on a shown palette locks it", 0, false, false, -100, 0, true},
        {"up 100 on a shown locked palette unlocks", 0, false, true, -100, 0, false},
        {"up 100 on a hidden palette shows it", 1, true, true, -100, 0, true},
        {"up 100 on the event layer keeps it hidden", 3, true, false, -100, 1, false},
    };
    Open(MapJson(10, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLayer(c.layer);
        editor->view->m_c1->SetSelectedIndex(c.hiddenBefore ? 1 : 0);
        editor->_lockBar = c.lockedBefore;
        editor->view->m_top->m_lock->SetVisible(c.lockedBefore);
        Step();
        const eng::Vec2 from = editor->view->m_top->LocalToGlobal({600, 20});
        qtest::Drag(from, {from.x, from.y + c.dy}, 4);
        Step();
        EXPECT_EQ(editor->view->m_c1->selectedIndex(), c.page);
        EXPECT_EQ(editor->_lockBar, c.locked);
        EXPECT_EQ(editor->view->m_top->m_lock->visible(), c.locked);
        EXPECT_TRUE(editor->mapmanager->IsOperateMap());
    }
}

TEST_F(MapEditorScreen, PressingTheMapHidesThePaletteUntilRelease) {
    Open(MapJson(10, 10));
    Cameras::main()->node()->position = {5, -8, -10};  // the map above the palette
    Step();
    const eng::Vec2 at = Cell(3, 1);
    ASSERT_LT(at.y, 600);
    qtest::TouchDown(at);
    EXPECT_EQ(editor->view->m_c1->selectedIndex(), 1);
    qtest::TouchUp(at);
    EXPECT_EQ(editor->view->m_c1->selectedIndex(), 0);
    // Locked: the palette stays as it is.
    editor->_lockBar = true;
    qtest::Tap(at);
    EXPECT_EQ(editor->view->m_c1->selectedIndex(), 0);
    // The event layer hides it and a release does not bring it back.
    editor->_lockBar = false;
    SetLayer(3);
    EXPECT_EQ(editor->view->m_c1->selectedIndex(), 1);
    EXPECT_EQ(editor->mapmanager->CurrentLayer(), 3);
    qtest::Tap(Cell(9, 1));
    EXPECT_EQ(editor->view->m_c1->selectedIndex(), 1);
    SetLayer(1);
    EXPECT_EQ(editor->view->m_c1->selectedIndex(), 0);
    EXPECT_EQ(editor->mapmanager->CurrentLayer(), 1);
}

TEST_F(MapEditorScreen, UndoAndRedoThroughTheBarAcrossLayers) {
    Open(MapJson(10, 10));
    ShowWholeMap();
    editor->mapmanager->SetBrush(1, 0, 1, 0);  // tile 1
    qtest::Tap(Cell(2, 2));
    SetLayer(1);
    editor->view->m_c1->SetSelectedIndex(1);  // a tile layer shows the palette again
    editor->mapmanager->SetBrush(3, 0, 3, 0);  // tile 3
    Step(20);
    qtest::Tap(Cell(4, 4));
    SetLayer(2);
    ASSERT_EQ(Tile(2, 2, 0), 1);
    ASSERT_EQ(Tile(4, 4, 1), 3);
    // The undo button, pressed on layer 2, takes back layer 1's paint, then layer 0's.
    qtest::Tap(editor->view->m_top->m_undoBtn->LocalToGlobal({36, 36}));
    EXPECT_EQ(Tile(4, 4, 1), -1);
    EXPECT_EQ(Tile(2, 2, 0), 1);
    qtest::Tap(editor->view->m_top->m_undoBtn->LocalToGlobal({36, 36}));
    EXPECT_EQ(Tile(2, 2, 0), -1);
    editor->RedoClick();
    EXPECT_EQ(Tile(2, 2, 0), 1);
    EXPECT_EQ(Tile(2, 2, 2), -1);
    EXPECT_EQ(Tile(4, 4, 1), -1);
}

// ---------------------------------------------------------------- event layer

TEST_F(MapEditorScreen, ANewEventTakesTheSmallestFreeIdAndItsIconComesBack) {
    Open(MapJson(10, 10, {{1, 11, ""}, {2, 12, ""}, {4, 14, ""}}));
    ShowWholeMap();
    SetLayer(3);
    qtest::Tap(Cell(7, 3));
    Step(2);
    ASSERT_EQ(EventEditorUIController::opened.size(), 1u);
    const MapElementModel& ev = EventEditorUIController::opened[0];
    EXPECT_EQ(ev.Id, 3);
    EXPECT_EQ(ev.Name, "Ev003");
    EXPECT_EQ(ev.Pos, 37);
    EXPECT_EQ(ev.PageList.size(), 1u);
    // Confirmed with a tile graphic: stored, and the cell shows the icon.
    MapElementModel edited = ev;
    edited.PageList[0].HeadPath = "[tile";
    edited.PageList[0].HeadIndex = 3;
    auto* screen = dynamic_cast<EventEditorUIController*>(StateManager::Instance()->CurState());
    ASSERT_NE(screen, nullptr);
    screen->Confirm(edited);
    Step(12);
    EXPECT_NE(editor->eventdata->GetElementModel(37), nullptr);
    EXPECT_TRUE(HasIcon(37));
    // Tapping an existing event hands the editor a copy of it.
    qtest::Tap(Cell(1, 1));
    Step(2);
    ASSERT_EQ(EventEditorUIController::opened.size(), 2u);
    EXPECT_EQ(EventEditorUIController::opened[1].Id, 1);
    EXPECT_EQ(EventEditorUIController::opened[1].Name, "e1");
}

TEST_F(MapEditorScreen, DraggingAnEventMovesItAndReplacesWhatWasThere) {
    Open(MapJson(10, 10, {{1, 11, ""}, {2, 33, ""}}));
    ShowWholeMap();
    SetLayer(3);
    // Onto another event: that one is gone.
    HoldAndDrag(Cell(1, 1), Cell(3, 3));
    ASSERT_EQ(editor->eventdata->eventList().size(), 1u);
    EXPECT_EQ(editor->eventdata->eventList()[0].Id, 1);
    EXPECT_EQ(editor->eventdata->eventList()[0].Pos, 33);
    EXPECT_TRUE(HasIcon(33));
    EXPECT_FALSE(HasIcon(11));
    EXPECT_EQ(Menu(), 0);
    EXPECT_TRUE(EventEditorUIController::opened.empty());
    // Back onto its own cell: nothing changes.
    HoldAndDrag(Cell(3, 3), Cell(3, 3));
    EXPECT_EQ(editor->eventdata->eventList()[0].Pos, 33);
    EXPECT_TRUE(EventEditorUIController::opened.empty());
}

TEST_F(MapEditorScreen, ADragReleasedOffTheMapOrOverTheBarChangesNothing) {
    for (bool overBar : {false, true}) {
        SCOPED_TRACE(overBar ? "over the bar" : "off the map");
        Open(MapJson(10, 10, {{1, 11, ""}}));
        ShowWholeMap();
        SetLayer(3);
        const eng::Vec2 away = overBar ? editor->view->m_top->LocalToGlobal({300, 10}) : eng::Vec2{4, 200};
        HoldAndDrag(Cell(1, 1), away);
        EXPECT_EQ(editor->eventdata->eventList()[0].Pos, 11);
        EXPECT_FALSE(editor->_clickignore);
        EXPECT_EQ(Menu(), 0);
        // The next tap on the map is a plain tap: it opens the cell, moves nothing.
        qtest::Tap(Cell(6, 6));
        Step(2);
        EXPECT_EQ(editor->eventdata->eventList()[0].Pos, 11);
        EXPECT_EQ(EventEditorUIController::opened.size(), 1u);
        StateManager::Instance()->PopTo(0);
        Step(4);
        EventEditorUIController::opened.clear();
        StateManager::Instance()->Clear();
        Step(4);
    }
}

TEST_F(MapEditorScreen, TheStartPointTapDragAndDropRules) {
    Write("data/system.json", R"({"StartMapID":2,"StartPos":22})");
    Open(MapJson(10, 10, {{1, 44, ""}}));
    ShowWholeMap();
    SetLayer(3);
    EXPECT_TRUE(HeroAt(22));
    // A tap on the start cell does nothing.
    qtest::Tap(Cell(2, 2));
    Step(2);
    EXPECT_TRUE(EventEditorUIController::opened.empty());
    EXPECT_EQ(Menu(), 0);
    // Dropped on an event: refused, the start stays.
    HoldAndDrag(Cell(2, 2), Cell(4, 4));
    EXPECT_TRUE(toasts->Shown(MapEditorUIController::kStartOnEvent));
    EXPECT_EQ(editor->systemdata->Data().StartPos, 22);
    EXPECT_TRUE(HeroAt(22));
    EXPECT_TRUE(HasIcon(44));
    // Dragged to a free cell: the start moves with its icon.
    HoldAndDrag(Cell(2, 2), Cell(6, 2));
    EXPECT_EQ(editor->systemdata->Data().StartPos, 26);
    EXPECT_TRUE(HeroAt(26));
    EXPECT_FALSE(HasIcon(22));
    // An event dropped on the start cell: the start marker shows there again.
    HoldAndDrag(Cell(4, 4), Cell(6, 2));
    EXPECT_EQ(editor->eventdata->GetElementModel(26)->Id, 1);
    EXPECT_TRUE(HeroAt(26));
}

TEST_F(MapEditorScreen, LongPressOpensTheMenuWithTheCellCaption) {
    Open(MapJson(20, 20, {{1, 21, ""}}));
    ShowWholeMap();
    SetLayer(3);
    // An empty cell: the menu at once, while the finger is still down.
    qtest::TouchDown(Cell(3, 2));
    Step(20);
    EXPECT_EQ(Menu(), 2);
    EXPECT_EQ(editor->view->m_info->text(), "03,02 43");
    qtest::TouchUp(Cell(3, 2));
    Step(2);
    EXPECT_EQ(Menu(), 2);
    EXPECT_TRUE(EventEditorUIController::opened.empty());
    editor->ClickReturn();
    EXPECT_EQ(Menu(), 0);
    // An event: held first, the menu only once the finger is lifted in place.
    qtest::TouchDown(Cell(1, 1));
    Step(20);
    EXPECT_EQ(Menu(), 1);
    qtest::TouchUp(Cell(1, 1));
    Step(2);
    EXPECT_EQ(Menu(), 2);
    EXPECT_EQ(editor->view->m_info->text(), "01,01 21");
    EXPECT_GE(vibrations, 2);
    // The caption of the Part's example.
    editor->ClickEventElement(2, 3 + 12 * 20);
    EXPECT_EQ(editor->view->m_info->text(), "03,12 243");
}

TEST_F(MapEditorScreen, CellMenuEntries) {
    Write("data/system.json", R"({"StartMapID":2,"StartPos":5})");
    Open(MapJson(10, 10, {{1, 11, "[t"}}));
    SetLayer(3);
    struct Step_ {
        int cell;
        const char* item;
        const char* toast;  // "" none
        int menuAfter;
    };
    const Step_ steps[] = {
        {12, MapEditorUIController::kMenuCopy, MapEditorUIController::kNoCopy, 0},
        {12, MapEditorUIController::kMenuPaste, MapEditorUIController::kNoPaste, 0},
        {12, MapEditorUIController::kMenuDelete, MapEditorUIController::kNoDelete, 0},
        {12, MapEditorUIController::kMenuCut, MapEditorUIController::kNoCut, 0},
        {5, MapEditorUIController::kMenuDelete, MapEditorUIController::kNoDelete, 0},
        {11, MapEditorUIController::kMenuStart, MapEditorUIController::kStartOnEvent, 2},
        {11, MapEditorUIController::kMenuCopy, "", 0},
        {12, MapEditorUIController::kMenuPaste, "", 0},
        {11, MapEditorUIController::kMenuCut, "", 0},
        {13, MapEditorUIController::kMenuPaste, "", 0},
        {12, MapEditorUIController::kMenuDelete, "", 0},
    };
    for (const Step_& s : steps) {
        SCOPED_TRACE(std::string(s.item) + " on " + std::to_string(s.cell));
        const size_t before = toasts->texts().size();
        editor->ClickEventElement(2, s.cell);
        if (Menu() == 1) editor->ClickEventElement(1, s.cell);  // held: lifted in place
        ASSERT_EQ(Menu(), 2);
        editor->PopMenuCLick(s.item);
        if (*s.toast) {
            ASSERT_EQ(toasts->texts().size(), before + 1);
            EXPECT_EQ(toasts->texts().back(), s.toast);
        } else {
            EXPECT_EQ(toasts->texts().size(), before);
        }
        EXPECT_EQ(Menu(), s.menuAfter);
        editor->view->m_c2->SetSelectedIndex(0);
    }
    // Left: the cut event pasted twice, each with its own id; the delete on
    // the start cell kept its marker.
    ASSERT_EQ(editor->eventdata->eventList().size(), 1u);
    EXPECT_EQ(editor->eventdata->eventList()[0].Pos, 13);
    EXPECT_TRUE(HasIcon(13));
    EXPECT_FALSE(HasIcon(11));
    EXPECT_FALSE(HasIcon(12));
    EXPECT_TRUE(HeroAt(5));
}

TEST_F(MapEditorScreen, StartPointFromTheMenuMovesTheStartMapOnly) {
    const std::string otherMap = MapJson(10, 10);
    Write("data/map1.json", otherMap);
    Open(MapJson(10, 10));
    editor->ClickEventElement(2, 47);
    editor->PopMenuCLick(MapEditorUIController::kMenuStart);
    EXPECT_EQ(editor->systemdata->Data().StartMapID, kMapId);
    EXPECT_EQ(editor->systemdata->Data().StartPos, 47);
    EXPECT_TRUE(HeroAt(47));
    // Again on this map: the marker moves.
    editor->ClickEventElement(2, 48);
    editor->PopMenuCLick(MapEditorUIController::kMenuStart);
    EXPECT_TRUE(HeroAt(48));
    EXPECT_FALSE(HasIcon(47));
    editor->ClickReturn();
    Step(12);
    EXPECT_EQ(Read("data/map1.json"), otherMap);
    EXPECT_NE(Read("data/system.json").find("\"StartMapID\":2"), std::string::npos);
    EXPECT_NE(Read("data/system.json").find("\"StartPos\":48"), std::string::npos);
}

TEST_F(MapEditorScreen, NoFreeIdRefusesTheNewEvent) {
    std::vector<std::tuple<int, int, std::string>> full;
    for (int i = 1; i < 4; ++i) full.emplace_back(i, i, "");
    Open(MapJson(2, 2, full));  // ids 1..3 of a 4-cell map: none left
    editor->ClickEventElement(1, 0);
    Step(2);
    EXPECT_TRUE(toasts->Shown(MapEditorUIController::kNoFreeId));
    EXPECT_TRUE(EventEditorUIController::opened.empty());
}

// ---------------------------------------------------------------- saving

TEST_F(MapEditorScreen, TestPlaySavesAllThreeAndOpensTheTitle) {
    Open(MapJson(10, 10));
    ShowWholeMap();
    editor->mapmanager->SetBrush(1, 0, 1, 0);
    qtest::Tap(Cell(0, 0));
    editor->systemdata->Data().StartPos = 9;
    fs::remove(Config::MapListPath());
    qtest::Tap(editor->view->m_top->m_runBtn->LocalToGlobal({36, 36}));
    Step(4);
    EXPECT_EQ(GameTittleUICtrl::opened, 1);
    EXPECT_TRUE(GameTittleUICtrl::debugAtOpen);
    EXPECT_FALSE(GameTittleUICtrl::soundAtOpen);
    EXPECT_EQ(JsonMapper::FromJson<MapInfoModel>(Read("data/map2.json")).MapTileList[0][0], 1);
    EXPECT_NE(Read("data/system.json").find("\"StartPos\":9"), std::string::npos);
    EXPECT_TRUE(fs::exists(Config::MapListPath()));
    // The editor is found again by its class name.
    EXPECT_EQ(StateManager::Instance()->NavTo("MapEditorUIController"), editor);
}

TEST_F(MapEditorScreen, SettingsSaveTheMapBeforeOpening) {
    Open(MapJson(10, 10));
    ShowWholeMap();
    editor->mapmanager->SetBrush(2, 0, 2, 0);
    qtest::Tap(Cell(1, 0));
    eng::LogCapture log;
    qtest::Tap(editor->view->m_top->m_settingBtn->LocalToGlobal({36, 36}));
    Step(2);
    EXPECT_EQ(JsonMapper::FromJson<MapInfoModel>(Read("data/map2.json")).MapTileList[0][1], 2);
    // The tileset editor is not registered in this test: its name is logged.
    EXPECT_TRUE(log.Contains("no screen registered as TilesetUIController"));
}

TEST_F(MapEditorScreen, PauseSavesTheMapAndTheSystem) {
    Open(MapJson(10, 10));
    ShowWholeMap();
    editor->mapmanager->SetBrush(3, 0, 3, 0);
    qtest::Tap(Cell(4, 0));
    editor->systemdata->Data().StartPos = 7;
    eng::Engine::Get().SetPaused(true);
    EXPECT_EQ(JsonMapper::FromJson<MapInfoModel>(Read("data/map2.json")).MapTileList[0][4], 3);
    EXPECT_NE(Read("data/system.json").find("\"StartPos\":7"), std::string::npos);
    eng::Engine::Get().SetPaused(false);
}

TEST_F(MapEditorScreen, ADamagedMapNeverOpensAndIsNeverWritten) {
    const std::string damaged = R"({"MapID":2,"Width":10,"Height":)";
    // The screen that opened the editor (the map list) comes back.
    auto* below = BaseController::CreateK<shelltest::PlainScreen>();
    StateManager::Instance()->Push(below);
    Step(4);
    ASSERT_EQ(below->enters, 1);
    Write("data/map2.json", damaged);
    MapListItemModel entry;
    entry.MapID = kMapId;
    entry.MapPath = "map2.json";
    eng::Handle<MapEditorUIController> screen(BaseController::CreateK<MapEditorUIController>(entry));
    StateManager::Instance()->Push(screen.get());
    Step();
    ASSERT_TRUE(screen.get());
    EXPECT_FALSE(screen->opened());
    EXPECT_TRUE(toasts->Shown("数据文件损坏: map2.json"));
    Step(12);
    EXPECT_FALSE(screen.get()) << "the refused screen is released";
    EXPECT_EQ(StateManager::Instance()->CurState(), below);
    EXPECT_EQ(below->enters, 2);
    eng::Engine::Get().SetPaused(true);
    StateManager::Instance()->Clear();
    Step(4);
    EXPECT_EQ(Read("data/map2.json"), damaged);
}

TEST_F(MapEditorScreen, AMissingMapOpensAsTheDefaultMap) {
    fs::remove(Config::ProjectPath + "/data/map2.json");
    Open("");
    ASSERT_TRUE(editor->opened());
    EXPECT_EQ(editor->eventdata->Data().Width, 10);
    EXPECT_EQ(editor->eventdata->Data().MapID, kMapId);
}

TEST_F(MapEditorScreen, ZoomIsKeptAcrossAPushedScreenAndNewEditorsStartAtNine) {
    Open(MapJson(10, 10));
    EXPECT_EQ(Cameras::main()->orthographicSize, 9);
    Cameras::main()->orthographicSize = 6.5f;
    editor->ClickEventElement(1, 3);  // the event editor covers it
    Step(4);
    Cameras::main()->orthographicSize = 9;
    StateManager::Instance()->Pop();
    Step(12);
    EXPECT_EQ(Cameras::main()->orthographicSize, 6.5f);
    StateManager::Instance()->Pop();
    Step(4);
    Open(MapJson(10, 10));
    EXPECT_EQ(Cameras::main()->orthographicSize, 9);
}

TEST_F(MapEditorScreen, ATilesetChangedUnderAnotherScreenShowsWhenTheEditorComesBack) {
    Open(MapJson(10, 10));
    editor->mapmanager->SetMapTile(0, 0, 9, 0, true);
    Step();
    ASSERT_EQ(editor->mapmanager->TilesetTexture()->height(), 128);
    // The tileset settings (a screen over the editor) give the tileset a
    // taller picture of 8 rows.
    auto* settings = BaseController::CreateK<shelltest::PlainScreen>();
    StateManager::Instance()->Push(settings);
    Step(4);
    auto tall = eng::Texture::Create(256, 256, "tall");
    tall->Apply();
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::TilesetLibFolder() + "tall.png", tall->EncodePNG().value_or("")));
    auto& tilesets = DataManager::Inst().Get<TilesetDataServer>(Config::TilesPath());
    tilesets.SetImage(0, "tall.png");
    tilesets.GetTileAt(0)->height = 8;
    const long long built = editor->mapmanager->_tileChunkView->rebuildCount();
    StateManager::Instance()->Pop();
    Step(12);
    // The chunks were made again from the new record, and the palette and
    // the map show the new picture.
    EXPECT_GT(editor->mapmanager->_tileChunkView->rebuildCount(), built);
    ASSERT_TRUE(editor->mapmanager->TilesetTexture());
    EXPECT_EQ(editor->mapmanager->TilesetTexture()->height(), 256);
    EXPECT_EQ(editor->view->m_tileset->m_icon->height(), 8 * 90);
    EXPECT_EQ(editor->tileset(), tilesets.GetTileAt(0));
    EXPECT_EQ(Tile(0, 0), 9);
}

// ---------------------------------------------------------------- odd map files

TEST_F(MapEditorScreen, OddMapFilesOpenWithTheirFallbacksAndNothingIsWrittenPastALayer) {
    struct Case {
        const char* what;
        std::string json;
        int width, height;
    };
    const std::string row = "[" + std::string("5,") + "5]";
    const Case cases[] = {
        {"a tileset that does not exist", R"({"MapID":2,"Width":4,"Height":3,"TileID":9,"MapTileList":[[0,1,2,3,4,5,6,7,8,9,10,11]]})", 4, 3},
        {"tile ids past the tileset", R"({"MapID":2,"Width":2,"Height":2,"TileID":0,"MapTileList":[[99999,-7,31,32]]})", 2, 2},
        {"a short layer", R"({"MapID":2,"Width":5,"Height":5,"TileID":0,"MapTileList":[[1,2,3]]})", 5, 5},
        {"a long layer", R"({"MapID":2,"Width":2,"Height":2,"TileID":0,"MapTileList":[[1,2,3,4,5,6,7,8,9]]})", 2, 2},
        {"a size too large", R"({"MapID":2,"Width":5000,"Height":2,"TileID":0})", 96, 2},
        {"a size too small", R"({"MapID":2,"Width":0,"Height":-3,"TileID":0})", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.json);
        ASSERT_TRUE(editor->opened());
        const MapInfoModel& m = editor->eventdata->Data();
        EXPECT_EQ(m.Width, c.width);
        EXPECT_EQ(m.Height, c.height);
        ASSERT_EQ(m.MapTileList.size(), 3u);
        const size_t cells = static_cast<size_t>(c.width * c.height);
        // Every cell has its entry; what a layer holds past them (a long
        // layer, the default layers of a map without any) is kept as read.
        for (const auto& layer : m.MapTileList) EXPECT_GE(layer.size(), cells);
        const std::vector<std::vector<int>> before = m.MapTileList;
        // Painting every corner and beyond stays inside the map's cells.
        editor->mapmanager->SetBrush(0, 0, 7, 3);
        for (int y : {-1, 0, c.height - 1, c.height})
            for (int x : {-1, 0, c.width - 1, c.width}) editor->mapmanager->SetMapTile(x, y, 1, 0, true);
        Step(2);
        for (size_t l = 0; l < 3; ++l) {
            ASSERT_EQ(m.MapTileList[l].size(), before[l].size());
            for (size_t i = cells; i < before[l].size(); ++i) EXPECT_EQ(m.MapTileList[l][i], before[l][i]) << l << ":" << i;
        }
        StateManager::Instance()->Clear();
        Step(4);
        const MapInfoModel saved = JsonMapper::FromJson<MapInfoModel>(Read("data/map2.json"));
        EXPECT_GE(saved.MapTileList[0].size(), cells);
        EXPECT_EQ(saved.MapTileList[0][0], 1);
        EXPECT_EQ(saved.MapTileList[0][cells - 1], 1);
    }
}

}  // namespace
