// The character and icon pickers: entries, cells chosen by taps (borders
// included), the tileset entry, hidden names, import and deletion.
#include <gtest/gtest.h>

#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/servers/system_servers.h"
#include "database_editor/pickers/SelectCharUIController.h"
#include "database_editor/pickers/SelectIconUIController.h"
#include "picker_fixture.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_CharacterPanel.h"
#include "ui_bindings/editor/UI_SelectChar.h"
#include "ui_bindings/editor/UI_SelectIconPanel.h"

namespace {

using namespace pickertest;
using Info = SelectCharInfo;

// Opens the character picker and the icon picker over PNG files written by the test, chooses cells
// by calls and by real taps, and checks what the home screen gets back. A request goes in through
// Open, the picker keeps its chosen number while taps move the box, and confirming or returning
// puts an answer at the end of home->results. OpenChars or OpenIcons has to run first, because the
// other helpers go through the pointer it stores. Images, and the tileset where one is used, must
// exist before the picker opens. Chosen numbers count row by row from 0.
class SheetPicker : public PickerTest {
public:
    std::string Dir() const { return Config::CharacterLibFolder(); }
    SelectCharUIController* OpenChars(const Info& request) {
        chars = Open<SelectCharUIController>(request);
        return chars;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& d : chars->FileNameList) out.push_back(d.file);
        return out;
    }
    ui::Loader* Pic() const { return chars->view()->m_selectcom->m_loader; }
    ui::Graph* Box() const { return chars->view()->m_selectcom->m_box; }
    // The box's cell on the picture.
    std::pair<int, int> BoxCell() const {
        // Dividing the box's offset from the picture by its own size gives the cell, so this also
        // holds after the picture has been dragged. Adding 0.5 before the cast rounds to the
        // nearest cell, which keeps a float such as 2.9999 from becoming 2.
        return {static_cast<int>((Box()->x() - Pic()->x()) / Box()->width() + 0.5f),
                static_cast<int>((Box()->y() - Pic()->y()) / Box()->height() + 0.5f)};
    }
    void TapEntry(int i) {
        ui::List* l = chars->view()->m_valueList;
        // The row's position is in list content coordinates, so it is converted to screen
        // coordinates for the tap, which lands 44 below the row's top edge.
        eng::Vec2 p = l->ContentToGlobal({360, l->RowRect(i).y + 44});
        Tap(p.x, p.y);
        Step(2);
    }
    // Returns the newest answer. No answer at all gives a default Info, while an answer of another
    // type gives the "<not an Info>" marker, so the two failures look different in a test's
    // output.
    Info Confirmed() {
        chars->ClickComfirm();
        Step(8);
        if (home->results.empty()) return {};
        const auto* r = std::any_cast<Info>(&home->results.back());
        return r ? *r : Info("?", "<not an Info>", -1, -1);
    }
    // A map with tileset 3, whose image is 256 x 512 (8 x 16 tiles).
    void MapWithTileset() {
        // An ASSERT in a helper leaves just the helper, so a failed write here is reported but the
        // calling test still runs on.
        ASSERT_TRUE(WritePng(Config::TilesetLibFolder() + "forest.png", 256, 512));
        auto& tilesets = DataManager::Inst().Init<TilesetDataServer>(tmp_ / "none/tilesets.json");
        TilesetsModel t;
        t.id = 3;
        t.path = "forest.png";
        t.width = 8;
        t.height = 16;
        tilesets.Data().push_back(t);
        auto& events = DataManager::Inst().Init<EventDataServer>(tmp_ / "none/map1.json");
        // The map names its tileset by id, so this number has to match t.id above for the picker
        // to find forest.png.
        events.Data().TileID = 3;
    }
    void TearDown() override {
        // Drops the tileset and map servers that MapWithTileset put into the shared manager, so
        // that the next test does not see them.
        DataManager::Inst().ResetForTest();
        PickerTest::TearDown();
    }
    SelectCharUIController* chars = nullptr;
};

TEST_F(SheetPicker, SheetsAreListedAfterTheEmptyEntryAndBracketedNamesAreHidden) {
    // Both "[地图元件].png" and "x].png" stay hidden, so a single bracket is enough. The gif is not
    // listed either, while "勇者.PNG" shows that the extension's case does not matter.
    for (const char* f : {"b.png", "A.jpg", "[地图元件].png", "x].png", "勇者.PNG", "y.gif"})
        ASSERT_TRUE(WritePng(Dir() + f, 8, 8));
    OpenChars(Info(Dir(), "勇者.PNG", 5, Info::kSheetsOnly));
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "A.jpg", "b.png", "勇者.PNG"}));
    EXPECT_EQ(chars->selectedIndex(), 3);
    EXPECT_EQ(chars->title(), SelectCharUIController::kTitle);
    // A missing folder leaves the empty entry, and the tileset entry for type 1.
    OpenChars(Info(tmp_ / "none/", "", 0, Info::kSheetsOnly));
    EXPECT_EQ(Names(), (std::vector<std::string>{""}));
    OpenChars(Info(tmp_ / "none/", "", 0, Info::kWithTileset));
    EXPECT_EQ(Names(), (std::vector<std::string>{"", Info::kTilesetEntry}));
}

TEST_F(SheetPicker, TapsOnASheetChooseItsCellsAndBorderTapsStayInside) {
    ASSERT_TRUE(WritePng(Dir() + "hero.png", 96, 128));  // cells of 24 x 32, shown at 48 x 64
    // Numbers that are no cell of a sheet start on cell 0; 15 is kept.
    for (auto [asked, cell] : {std::pair{16, 0}, {-3, 0}, {15, 15}, {20, 0}}) {
        // Each round opens a new picker with a different number. For 15 the expected box is at
        // column 15 % 4 = 3 and row 15 / 4 = 3.
        OpenChars(Info(Dir(), "hero.png", asked, Info::kSheetsOnly));
        EXPECT_EQ(chars->selectno, cell) << asked;
        EXPECT_EQ(BoxCell(), std::make_pair(cell % 4, cell / 4)) << asked;
    }
    EXPECT_FLOAT_EQ(Pic()->width(), 192);
    EXPECT_FLOAT_EQ(Pic()->height(), 256);
    EXPECT_FLOAT_EQ(Box()->width(), 48);
    EXPECT_FLOAT_EQ(Box()->height(), 64);
    struct Case {
        float x, y;
        int cell;
    } cases[] = {
        {120, 80, 6},      // third column, second row
        {0, 0, 0},
        {191.9f, 10, 3},   // the last column
        {192, 10, 3},      // the right border
        {10, 256, 12},     // the bottom border
        {192, 256, 15},    // the corner
        {250, 300, 15},    // past it
    };
    for (const Case& c : cases) {
        // ChooseCell takes a point measured from the picture's top left corner. For {120, 80}, 120
        // / 48 gives column 2 and 80 / 64 gives row 1, so the cell is 1 * 4 + 2 = 6. At x = 192
        // the division gives column 4, which does not exist, and the choice is held at column 3.
        chars->ChooseCell(c.x, c.y);
        EXPECT_EQ(chars->selectno, c.cell) << c.x << "," << c.y;
        EXPECT_EQ(BoxCell(), std::make_pair(c.cell % 4, c.cell / 4)) << c.x << "," << c.y;
    }
    // A real tap on the picture's right border, through the box.
    eng::Vec2 edge = Pic()->LocalToGlobal({191.5f, 70});
    Tap(edge.x, edge.y);
    Step(2);
    // 191.5 / 48 is column 3 and 70 / 64 is row 1, so the tap gives 1 * 4 + 3 = 7.
    EXPECT_EQ(chars->selectno, 7);
    Info r = Confirmed();
    EXPECT_EQ(r.selectpath, "hero.png");
    EXPECT_EQ(r.index, 7);
    EXPECT_EQ(r.type, 0);
    // The answer names the sheet without its folder, although the request carried Dir().
    EXPECT_EQ(r.rootpath, "");
}

TEST_F(SheetPicker, TheTilesetEntryPicksTilesInRowsOfEightUpToItsBorders) {
    MapWithTileset();
    ASSERT_TRUE(WritePng(Dir() + "hero.png", 96, 128));
    // Tile 9 in rows of eight is column 1, row 1, which the box check below expects.
    OpenChars(Info(Dir(), Info::kTilesetEntry, 9, Info::kWithTileset));
    ASSERT_TRUE(chars->tilesetSelected());
    ASSERT_TRUE(chars->ntex);
    EXPECT_EQ(chars->ntex->width(), 256);
    float w = chars->view()->m_selectcom->width();
    EXPECT_FLOAT_EQ(Pic()->width(), w);
    // The image is twice as tall as it is wide, and the picture is fitted to the card's width w,
    // hence 2 * w. One tile is then w / 8 on each side.
    EXPECT_FLOAT_EQ(Pic()->height(), 2 * w);
    EXPECT_FLOAT_EQ(Box()->width(), w / 8);
    EXPECT_EQ(BoxCell(), std::make_pair(1, 1));
    float a = w / 8;
    struct Case {
        float x, y;
        int tile;
    } cases[] = {{a * 2.5f, a * 3.5f, 26}, {w, 0, 7}, {0, 2 * w, 120}, {w, 2 * w, 127}};
    for (const Case& c : cases) {
        // {2.5a, 3.5a} is column 2, row 3, so 3 * 8 + 2 = 26. The right border would be column 8
        // and the bottom border row 16; they are held at 7 and 15, which gives 7, 120 and 127.
        chars->ChooseCell(c.x, c.y);
        EXPECT_EQ(chars->selectno, c.tile) << c.x << "," << c.y;
    }
    // The tileset is taller than the card: a drag brings its lower rows in,
    // and a tap there chooses the tile under the finger.
    qtest::Drag({360, 600}, {360, 200}, 8);
    Step(2);
    EXPECT_FLOAT_EQ(Pic()->y(), -400);
    EXPECT_EQ(chars->selectno, 127);  // a drag chooses nothing
    eng::Vec2 low = Pic()->LocalToGlobal({a * 2.5f, a * 12.5f});
    // Makes sure the drag has brought row 12 up far enough before the tap relies on it. The tile
    // there is 12 * 8 + 2 = 98.
    EXPECT_LT(low.y, 114 + 560);
    Tap(low.x, low.y);
    Step(2);
    EXPECT_EQ(chars->selectno, 98);
    EXPECT_EQ(BoxCell(), std::make_pair(2, 12));
    // An imported sheet comes after the tileset entry; on it cells are 4 to a row again.
    picked = tmp_ / "下载/村民.png";
    ASSERT_TRUE(WritePng(picked, 96, 128));
    chars->ClickImport();
    Step(4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "hero.png", Info::kTilesetEntry, "村民.png"}));
    // Importing adds a row but leaves the chosen entry alone, so the new sheet has to be tapped
    // before its cells can be chosen.
    EXPECT_TRUE(chars->tilesetSelected());
    TapEntry(3);
    chars->ChooseCell(60, 70);
    EXPECT_EQ(chars->selectno, 5);
    TapEntry(2);
    // The same kind of point is now read with eight tiles to a row: column 1, row 1 is 9, where a
    // sheet would give 5.
    chars->ChooseCell(a * 1.5f, a * 1.5f);
    EXPECT_EQ(chars->selectno, 9);
    Info r = Confirmed();
    // The answer holds the fixed entry name, not "forest.png", so whoever receives it must compare
    // with kTilesetEntry.
    EXPECT_EQ(r.selectpath, Info::kTilesetEntry);
    EXPECT_EQ(r.index, 9);
}

TEST_F(SheetPicker, TheEmptyEntryShowsNothingAndReturnsAnEmptyName) {
    ASSERT_TRUE(WritePng(Dir() + "hero.png", 96, 128));
    OpenChars(Info(Dir(), "", 0, Info::kSheetsOnly));
    EXPECT_EQ(chars->selectedIndex(), 0);
    EXPECT_TRUE(Pic()->texture().empty());
    // With no picture there is no cell to frame, so the box is hidden, and the number returned is
    // 0.
    EXPECT_FALSE(Box()->visible());
    Info r = Confirmed();
    EXPECT_EQ(r.selectpath, "");
    EXPECT_EQ(r.index, 0);
}

TEST_F(SheetPicker, ABracketedImportIsRefusedAndDeletionSparesTheFixedEntries) {
    MapWithTileset();
    for (const char* f : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(WritePng(Dir() + f, 96, 128));
    OpenChars(Info(Dir(), "c.png", 0, Info::kWithTileset));
    picked = tmp_ / "下载/[坏].png";
    ASSERT_TRUE(WritePng(picked, 8, 8));
    chars->ClickImport();
    Step(4);
    EXPECT_TRUE(toasts->Shown(SelectCharUIController::kBadName));
    // The refused file must not reach the folder, so the disk is checked as well as the toast.
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"a.png", "b.png", "c.png"}));

    // From here taps on entries mark them for deletion instead of choosing them, and the confirm
    // button asks about deleting instead of closing the picker.
    chars->ClickTrash();
    Step(1);
    TapEntry(0);
    TapEntry(4);  // the tileset entry
    EXPECT_EQ(toasts->texts().back(), SelectCharUIController::kCannotDelete);
    // Counting the toasts proves that both fixed entries were refused; looking at the last text
    // alone would miss one of them.
    EXPECT_EQ(std::count(toasts->texts().begin(), toasts->texts().end(), SelectCharUIController::kCannotDelete), 2);
    // Neither was marked nor chosen: c.png is still the chosen sheet.
    EXPECT_EQ(chars->selectedIndex(), 3);
    EXPECT_FALSE(chars->FileNameList[0].trash);
    EXPECT_FALSE(chars->FileNameList[4].trash);
    TapEntry(1);
    // Rows 1 and 3 are a.png and c.png. The second is also the chosen sheet, which sets up the
    // fallback to row 0 checked at the end.
    TapEntry(3);
    chars->ClickComfirm();
    Step(2);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "2 个文件将被删除");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"b.png"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "b.png", Info::kTilesetEntry}));
    EXPECT_FALSE(chars->deleteMode());
    // The chosen sheet went: row 0 is chosen and shown.
    EXPECT_EQ(chars->selectedIndex(), 0);
    EXPECT_FALSE(Box()->visible());
}

TEST_F(SheetPicker, AnImportIntoAMissingFolderMakesItAndALateAnswerIsDropped) {
    OpenChars(Info(Dir(), "", 0, Info::kSheetsOnly));
    // The import has to start without the folder, otherwise it would not show that the folder gets
    // made.
    ASSERT_FALSE(fs::exists(Dir()));
    picked = tmp_ / "下载/村民 2.png";
    ASSERT_TRUE(WritePng(picked, 96, 128));
    chars->ClickImport();
    Step(4);
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"村民 2.png"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"", "村民 2.png"}));
    EXPECT_EQ(chars->selectedIndex(), 0);  // the selection does not move
    // The device picker answers after the picker was left: nothing is copied.
    deferAnswer = true;
    picked = tmp_ / "下载/迟到.png";
    ASSERT_TRUE(WritePng(picked, 96, 128));
    chars->ClickImport();
    Step(2);
    // The held answer is called further down, so the test stops here if the picker never asked for
    // a file.
    ASSERT_TRUE(pending);
    chars->ClickReturn();
    Step(8);
    pending(picked);
    Step(4);
    EXPECT_EQ(Files(Dir()), (std::vector<std::string>{"村民 2.png"}));
    ASSERT_FALSE(home->results.empty());
    // Leaving by the return button still gives home an answer, but an empty one, which is how a
    // cancel differs from a choice.
    EXPECT_FALSE(home->results.back().has_value());
}

class IconPicker : public PickerTest {
public:
    SelectIconUIController* OpenIcons(int index) { return icons = Open<SelectIconUIController>(index); }
    int Confirmed() {
        icons->ClickComfirm();
        Step(8);
        // The pointer form of any_cast gives null for another type instead of throwing, so a
        // missing or wrong answer both end as -999, a number no test here expects.
        const int* r = home->results.empty() ? nullptr : std::any_cast<int>(&home->results.back());
        return r ? *r : -999;
    }
    SelectIconUIController* icons = nullptr;
};

TEST_F(IconPicker, TapsChooseIconsSixteenToARowAndBorderTapsStayOnTheSheet) {
    ASSERT_TRUE(WritePng(Config::ItemIconPath(), 512, 256));  // 16 x 8 icons of 32
    OpenIcons(18);
    ASSERT_TRUE(icons->hasSheet());
    ui::Loader* pic = icons->view()->m_selectcom->m_loader;
    ui::Graph* box = icons->view()->m_selectcom->m_box;
    // The 512 x 256 sheet is shown 1080 wide, so an icon is 1080 / 16 = 67.5 on each side and
    // eight rows make 540. Icon 18 is column 2, row 1.
    EXPECT_FLOAT_EQ(pic->width(), 1080);
    EXPECT_FLOAT_EQ(pic->height(), 540);
    EXPECT_FLOAT_EQ(box->width(), 67.5f);
    EXPECT_FLOAT_EQ(box->x(), pic->x() + 2 * 67.5f);
    EXPECT_FLOAT_EQ(box->y(), pic->y() + 67.5f);
    struct Case {
        float x, y;
        int icon;
    } cases[] = {{2.5f * 67.5f, 1.5f * 67.5f, 18}, {1080, 0, 15}, {0, 540, 112}, {1080, 540, 127}, {1079, 539, 127}};
    for (const Case& c : cases) {
        // The right border would be column 16 and the bottom border row 8. Held at 15 and 7 they
        // give 15, 7 * 16 = 112 and 112 + 15 = 127.
        icons->ChooseIcon(c.x, c.y);
        EXPECT_EQ(icons->index, c.icon) << c.x << "," << c.y;
    }
    // The sheet is wider than the screen: a drag brings its right part in,
    // and a tap there chooses the icon under the finger.
    qtest::Drag({600, 400}, {200, 400}, 8);
    Step(2);
    // The finger moves 400 but the sheet stops at 720 - 1080 = -360, where its right edge meets
    // the screen's.
    EXPECT_FLOAT_EQ(pic->x(), -360);
    eng::Vec2 p = pic->LocalToGlobal({15.5f * 67.5f, 0.5f * 67.5f});
    EXPECT_LT(p.x, 720);
    Tap(p.x, p.y);
    Step(2);
    EXPECT_EQ(icons->index, 15);
    EXPECT_EQ(Confirmed(), 15);
}

TEST_F(IconPicker, WithoutAnIconSheetTheNumberPassesThrough) {
    OpenIcons(42);
    EXPECT_FALSE(icons->hasSheet());
    EXPECT_FALSE(icons->view()->m_selectcom->m_box->visible());
    EXPECT_EQ(icons->title(), SelectIconUIController::kTitle);
    // With no sheet shown, a tap must not replace the 42 that came in with the request.
    Tap(300, 400);
    Step(2);
    EXPECT_EQ(icons->index, 42);
    EXPECT_EQ(Confirmed(), 42);
}

}  // namespace
