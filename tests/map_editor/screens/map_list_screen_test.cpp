// The map list and the map form driven as a person drives them (taps, long
// presses, drags, dialogs answered), on a real project folder in a temporary
// storage root. The screens they open (map editor, backup, image picker,
// tileset editor) are stand-ins that record what they were given.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/core/json.h"
#include "data/records/map_records.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "device/SelectFile.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "map_editor/screens/MapCreateUIController.h"
#include "map_editor/screens/MapListScreens.h"
#include "map_editor/screens/MapListUIController.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/factory.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui/text.h"
#include "ui/timers.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_ChainButton.h"
#include "ui_bindings/editor/UI_CreateBar.h"
#include "ui_bindings/editor/UI_CreatePanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MapInfoItem.h"
#include "ui_bindings/editor/UI_MapListPanel.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_SetButton.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/payloads/ReleaseInfo.h"

namespace fs = std::filesystem;
using State1_0::StateManager;
using State1_0::UState;

namespace {

// Stand-in for the map editor: records the entries it was opened with.
class MapEditorUIController : public shelltest::PlainScreen {
public:
    // Static, so a test can read it without a pointer to the screen and after the screen has gone.
    // It outlives a test for the same reason, and SetUp clears it.
    static inline std::vector<MapListItemModel> opened;
    void OnInit() override {
        // The pointer form of any_cast gives null for another type instead of throwing, so opening
        // the screen with anything but a map entry records nothing and a test's size check fails.
        if (auto* e = std::any_cast<MapListItemModel>(&data)) opened.push_back(*e);
        PlainScreen::OnInit();
    }
};

// Stand-in for the backup: records its request and answers `result` at once.
class ReleaseUIController : public shelltest::PlainScreen {
public:
    static inline std::vector<ReleaseInfo> asked;
    // SetUp puts "ok" here before each test; empty plays a failed backup.
    static inline std::string result;
    void OnInit() override {
        uiType = UIType::Fix;
        if (auto* i = std::any_cast<ReleaseInfo>(&data)) asked.push_back(*i);
        PlainScreen::OnInit();
    }
    void OnEnter() override {
        PlainScreen::OnEnter();
        // The callback runs 0.1 s later, when the screen may already have been removed. The handle
        // then yields null and the callback returns, where a captured raw `this` would dangle.
        eng::Handle<ReleaseUIController> self(this);
        // Done a moment later, as the real one is.
        ui::Timers::Get().CallLater(0.1f, [self] {
            ReleaseUIController* s = self.get();
            if (!s) return;
            // With an empty result, data keeps the ReleaseInfo the screen was opened with, so the
            // map list finds no answer string. The answer has to be in place before the screen is
            // removed on the next line.
            if (!result.empty()) s->data = result;
            s->RemoveFromParent(true);
        });
    }
};

// Stand-in for the image picker: records its request; the test sets the answer.
class SelectImgUIController : public shelltest::PlainScreen {
public:
    static inline std::vector<SelectFile::Info> asked;
    void OnInit() override {
        if (auto* i = std::any_cast<SelectFile::Info>(&data)) asked.push_back(*i);
        PlainScreen::OnInit();
    }
};

// Each test works on its own copy of the fixture project and talks to the screens through touches,
// dialogs and the back key, then checks the widgets, the files on disk and what the recording
// screens noted.
class MapListScreenTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        // Set after the base SetUp and before any screen exists, so the paths and screens that
        // follow see the same mode throughout the test.
        Config::isGame = false;
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        // Binding comes before a screen is built: Row() casts list rows to UI_MapInfoItem and the
        // tests read fields of the bound classes, which plain unbound objects would not have.
        EventEditor::EventEditorBinder::BindAll();
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        RegisterMapListScreens();
        // These three are found by type name when the map list or the form opens them.
        // TilesetUIController is deliberately not among them, because the gear test expects its
        // name in the log.
        UState::RegisterType<MapEditorUIController>();
        UState::RegisterType<ReleaseUIController>();
        UState::RegisterType<SelectImgUIController>();
        // The static records and the data singletons below survive from one test to the next, so
        // they are emptied here; otherwise a size check such as "exactly one map opened" would
        // count earlier tests too.
        MapEditorUIController::opened.clear();
        ReleaseUIController::asked.clear();
        ReleaseUIController::result = "ok";
        SelectImgUIController::asked.clear();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        // Time in the project is measured with this clock, so a test moves it by adding to `now`
        // and never waits. The lambda holds `this`, which is why TearDown takes it away again.
        MapListUIController::clock = [this] { return now; };
        // The folder name differs on purpose from the project's display name used in Open(), so a
        // test can tell which of the two a screen passed on.
        project = Config::RootPath() + "勇者";
        fs::create_directories(project);
        fs::copy(qtest::FixturePath("data/project"), project, fs::copy_options::recursive);
    }
    void TearDown() override {
        // The clock captured this fixture, which is about to be destroyed; a later call through it
        // would read freed memory.
        MapListUIController::clock = nullptr;
        ui::ObjectFactory::ClearRegistrations();
        toasts.reset();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::ProjectPath.clear();
        ShellTest::TearDown();
    }

    std::string Data(const std::string& name) const { return project + "/data/" + name; }
    std::string Read(const std::string& path) const { return eng::files::ReadFile(path).value_or("<none>"); }
    void Write(const std::string& path, const std::string& text) {
        // A failed ASSERT in a helper returns from the helper, not from the test: the failure is
        // recorded, but the calling test runs on.
        ASSERT_TRUE(eng::files::WriteFileAtomic(path, text));
    }
    // The map list file with these {id, name} entries, and a map file for each.
    void Maps(const std::vector<std::pair<int, std::string>>& maps) {
        MapListModel list;
        for (const auto& [id, name] : maps) {
            // The file name follows from the id alone, so id 2 gives "map2.json". The delete and
            // copy tests rely on this pairing.
            list.MapList.push_back(MapListItemModel{0, id, name, MapListItemModel::FileNameFor(id)});
            MapInfoModel m(10, 10, 0, id, "");
            ASSERT_TRUE(DataManager::SaveDataByVerel(Data(MapListItemModel::FileNameFor(id)), m));
        }
        ASSERT_TRUE(DataManager::SaveData(Data("mapinfos.json"), list));
    }
    // The entries of mapinfos.json on disk, as {id, name, file}.
    std::vector<std::string> ListOnDisk() const {
        std::vector<std::string> out;
        MapListModel m;
        try {
            // The list is decoded with Codec::Util, while the tests read map files with
            // Codec::Mapper. A list that does not decode becomes one marker entry, so the
            // comparison fails with readable text and an empty result really means an empty list.
            m = FromText<MapListModel>(Read(Data("mapinfos.json")), Codec::Util);
        } catch (const DecodeError&) {
            out.push_back("<undecodable>");
            return out;
        }
        // One string per entry keeps comparisons short: id 2, name "Map3" and its file become "2
        // Map3 map2.json". The order is that of the file, so a test also checks where an entry was
        // put.
        for (const auto& e : m.MapList)
            out.push_back(std::to_string(e.MapID) + " " + e.MapName + " " + e.MapPath);
        return out;
    }

    // The name becomes the screen's title and the name in the statistics, while the path is the
    // folder the screen works in. Call it after preparing the files, since opening reads them.
    MapListUIController* Open(const std::string& name = "勇者的冒险") {
        ProjectListItemModel entry;
        entry.Name = name;
        entry.Path = project;
        auto* s = BaseController::CreateK<MapListUIController>(std::any(entry));
        StateManager::Instance()->Push(s);
        Step(12);  // in, and the slide finished
        return s;
    }
    // Null when the stack is empty or its top is not a BaseController, so a cast result should be
    // asserted before use.
    BaseController* Top() const { return dynamic_cast<BaseController*>(StateManager::Instance()->CurState()); }
    EventEditor::UI_MapInfoItem* Row(MapListUIController* s, int i) {
        return dynamic_cast<EventEditor::UI_MapInfoItem*>(s->view->m_mapList->GetRowAt(i));
    }
    // Rows are 88 px high and start at y 98: row 2 has its centre at 98 + 176 + 44 = 318. This
    // holds only while the list is scrolled to its top.
    static eng::Vec2 RowCenter(int i) { return {300, 98 + 88.f * i + 44}; }
    // The controller's page tells the menu's state: 0 is closed, 1 is open.
    int Menu(MapListUIController* s) { return s->view->m_c1->selectedIndex(); }
    // Long press on a row, then the menu entry with that text.
    void Choose(MapListUIController* s, int row, const std::string& text) {
        // 0.6 s is just past the half second after which a held touch counts as a long press.
        qtest::LongPress(RowCenter(row), 0.6f);
        ASSERT_EQ(Menu(s), 1);
        ui::List* menu = s->view->m_optionPop;
        for (int i = 0; i < menu->numChildren(); ++i) {
            ui::Object* item = menu->GetChildAt(i);
            if (item->text() != text) continue;
            // Touches are given in global coordinates, so the item's centre is converted from its
            // own. Going through a real touch also checks that the item can be hit where it is
            // drawn.
            qtest::Tap(item->LocalToGlobal({item->width() / 2, item->height() / 2}));
            Step(2);
            return;
        }
        FAIL() << "no menu entry " << text;
    }
    // Needs an object that is on screen and not covered, because the touch goes to whatever lies
    // at that point. Two steps let the click be handled; a test that opens another screen adds its
    // own steps for the slide.
    void TapOn(ui::Object* o) {
        ASSERT_NE(o, nullptr);
        qtest::Tap(o->LocalToGlobal({o->width() / 2, o->height() / 2}));
        Step(2);
    }
    // Leaves the top screen by the back key and lets the stack settle.
    void Back() {
        Step(8);  // past the stack's pause between two back keys
        qtest::BackKey();
        Step(12);
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::string project;
    double now = 1000;
};

TEST_F(MapListScreenTest, RowsShowNumberNameAndTheStartMark) {
    MapListUIController* s = Open();
    EXPECT_EQ(s->title(), "勇者的冒险");
    EXPECT_EQ(Config::ProjectPath, project);
    // The fixture carries the current version, so no question is asked and the maps load at once.
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "");
    ASSERT_TRUE(s->loaded);
    ASSERT_EQ(s->view->m_mapList->numItems(), 2);
    EXPECT_FALSE(s->view->m_tip->visible());
    EXPECT_EQ(Row(s, 0)->text(), "1 小镇");
    EXPECT_EQ(Row(s, 1)->text(), "2 Field");
    // The fixture starts on map 0.
    EXPECT_TRUE(Row(s, 0)->m_start->visible());
    EXPECT_FALSE(Row(s, 1)->m_start->visible());
}

TEST_F(MapListScreenTest, AProjectWithoutMapsShowsTheHint) {
    Write(Data("mapinfos.json"), R"({"MapList":[]})");
    MapListUIController* s = Open();
    EXPECT_EQ(s->view->m_mapList->numItems(), 0);
    EXPECT_TRUE(s->view->m_tip->visible());
}

// The question asked for each data version; a version that does not parse
// counts as lower. Declining leaves the screen and writes nothing.
TEST_F(MapListScreenTest, TheVersionGateAsksForAnyVersionButTheCurrentOne) {
    const char* lower = MapListUIController::kAskLower;
    const char* higher = MapListUIController::kAskHigher;
    // Versions compare part by part as numbers: 1.10 is higher than 1.3 because 10 > 3, and 1.3.0
    // equals 1.3. An empty question means that no dialog is expected.
    struct Case {
        const char* file;  // nullptr: no version.json
        const char* question;
    } cases[] = {
        {R"({"version":"1.3"})", ""},        {R"({"version":"1.3.0"})", ""}, {nullptr, lower},
        {R"({"version":"0.0"})", lower},     {R"({"version":"1.2"})", lower}, {R"({"version":"abc"})", lower},
        {R"({"version":"1..3"})", lower},    {R"({"version":""})", lower},   {R"({"version":"2.0"})", higher},
        {R"({"version":"1.10"})", higher},   {"not json", lower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(missing)");
        if (c.file) Write(Data("version.json"), c.file);
        else fs::remove(Data("version.json"));
        std::string list = Read(Data("mapinfos.json")), version = Read(Data("version.json"));
        MapListUIController* s = Open();
        EXPECT_EQ(qtest::DialogCapture::OpenMessage(), c.question);
        // Loading must wait for the answer: the project is loaded at this point exactly when
        // nothing was asked.
        EXPECT_EQ(s->loaded, *c.question == '\0');
        if (*c.question) {
            EXPECT_EQ(s->view->m_mapList->numItems(), 0);
            ASSERT_TRUE(qtest::DialogCapture::Cancel());
        } else {
            Back();
        }
        Step(12);
        EXPECT_EQ(StateManager::Instance()->stack()->count(), 0);
        if (*c.question) {
            // Declined: nothing written, nothing left for the project list.
            EXPECT_EQ(Read(Data("mapinfos.json")), list);
            EXPECT_EQ(Read(Data("version.json")), version);
            EXPECT_FALSE(eng::files::Exists(Config::StatisticsPath()));
        }
        // The rounds that load leave a statistics file behind. Without this removal the check
        // above would find it in the next declined round.
        fs::remove(Config::StatisticsPath());
        EXPECT_TRUE(ReleaseUIController::asked.empty());
    }
}

TEST_F(MapListScreenTest, AMissingVersionIsUpgradedAfterABackupAndSavedAsCurrentOnLeaving) {
    fs::remove(Data("version.json"));
    MapListUIController* s = Open();
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), MapListUIController::kAskLower);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    // Long enough for the backup's answer after 0.1 s; the map list loads only once that has come.
    Step(4);
    ASSERT_EQ(ReleaseUIController::asked.size(), 1u);
    // The backup is asked for by the folder's name, not by the title shown on the screen.
    EXPECT_EQ(ReleaseUIController::asked[0].appname, "勇者");
    EXPECT_EQ(ReleaseUIController::asked[0].type, ReleaseInfo::kBackup);
    ASSERT_TRUE(s->loaded);
    EXPECT_EQ(s->view->m_mapList->numItems(), 2);
    // Upgrading by itself does not write the version. The file appears when the screen is left, so
    // it is still missing here and is checked again after Back().
    EXPECT_FALSE(eng::files::Exists(Data("version.json")));
    Back();
    EXPECT_EQ(Read(Data("version.json")), R"({"version":"1.3"})");
}

TEST_F(MapListScreenTest, AFailedBackupLeavesWithoutLoading) {
    Write(Data("version.json"), R"({"version":"1.0"})");
    // Set before the dialog is confirmed, since the answer is taken from here shortly after the
    // backup screen enters.
    ReleaseUIController::result = "";
    MapListUIController* s = Open();
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(12);
    EXPECT_EQ(ReleaseUIController::asked.size(), 1u);
    EXPECT_TRUE(toasts->Shown(MapListUIController::kBackupFailed));
    EXPECT_EQ(StateManager::Instance()->stack()->count(), 0);
    (void)s;
    // The old version stays on disk, so the next opening asks again.
    EXPECT_EQ(Read(Data("version.json")), R"({"version":"1.0"})");
    EXPECT_FALSE(eng::files::Exists(Config::StatisticsPath()));
}

TEST_F(MapListScreenTest, WithBackupOffTheUpgradeLoadsDirectly) {
    Write(Data("version.json"), R"({"version":"abc"})");
    // The setting is read when the upgrade is confirmed or earlier, so it has to be in place
    // before Open(). The question is still asked; just the backup is skipped.
    eng::Prefs::SetInt("Backup", 0);
    MapListUIController* s = Open();
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), MapListUIController::kAskLower);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_TRUE(ReleaseUIController::asked.empty());
    EXPECT_TRUE(s->loaded);
    EXPECT_EQ(s->view->m_mapList->numItems(), 2);
}

TEST_F(MapListScreenTest, AHeldTouchOpensTheMenuATapOpensTheMapAScrollNeither) {
    std::vector<std::pair<int, std::string>> many;
    // Twenty rows take 20 × 88 = 1760 px, enough for the list to scroll in the drag below.
    for (int i = 0; i < 20; ++i) many.push_back({i, "m" + std::to_string(i)});
    Maps(many);
    MapListUIController* s = Open();
    qtest::LongPress(RowCenter(1), 0.6f);
    Step(2);
    EXPECT_EQ(Menu(s), 1);
    EXPECT_TRUE(MapEditorUIController::opened.empty());
    // The backdrop closes the menu; so does the back key.
    qtest::Tap(360, 1200);
    Step(2);
    EXPECT_EQ(Menu(s), 0);
    qtest::LongPress(RowCenter(1), 0.6f);
    Back();
    EXPECT_EQ(Menu(s), 0);
    EXPECT_EQ(Top(), s);

    eng::Vec2 from = RowCenter(4);
    // The last argument keeps the finger down after the 120 px drag. The touch then rests longer
    // than a long press needs, and must still open no menu because it has already scrolled;
    // TouchUp ends it, and must not count as a tap either.
    qtest::Drag(from, {from.x, from.y - 120}, 4, false);
    qtest::StepFrames(24);  // held past half a second, after the scroll
    qtest::TouchUp({from.x, from.y - 120});
    Step(3);
    EXPECT_GT(s->view->m_mapList->scrollPane()->posY(), 0);
    EXPECT_EQ(Menu(s), 0);
    EXPECT_TRUE(MapEditorUIController::opened.empty());

    // RowCenter assumes an unscrolled list, so without this the tap would land on a different row
    // than 2.
    s->view->m_mapList->scrollPane()->ScrollTop();
    Step(2);
    qtest::Tap(RowCenter(2));
    Step(3);
    ASSERT_EQ(MapEditorUIController::opened.size(), 1u);
    EXPECT_EQ(MapEditorUIController::opened[0].MapID, 2);
    EXPECT_EQ(MapEditorUIController::opened[0].MapName, "m2");
}

// The tileset editor lives in another folder and is opened by its name:
// while it is not registered the gear logs its name, and the list stays.
TEST_F(MapListScreenTest, TheGearAsksForTheTilesetEditorByName) {
    MapListUIController* s = Open();
    // Must exist before the tap, as it catches what is logged during its lifetime.
    eng::LogCapture log;
    TapOn(s->view->m_top->m_moreBtn);
    Step(12);
    EXPECT_TRUE(log.Contains("TilesetUIController"));
    EXPECT_EQ(Top(), s);
    EXPECT_EQ(StateManager::Instance()->stack()->count(), 1);
}

// The new map takes the smallest free id; the form writes its file, adds and
// saves the entry, and gives way to the map editor on it.
TEST_F(MapListScreenTest, ANewMapGetsTheFirstFreeIdItsFileAndTheEditor) {
    // Ids 0, 1 and 3 leave a gap at 2, which tells the smallest free id apart from the highest
    // plus one, which would be 4.
    Maps({{0, "a"}, {1, "b"}, {3, "d"}});
    MapListUIController* s = Open();
    TapOn(s->view->m_top->GetChild("plusBtn"));
    Step(12);
    auto* form = dynamic_cast<MapCreateUIController*>(Top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->model.MapID, 2);
    EXPECT_FALSE(form->modify);
    EXPECT_EQ(form->title(), "创建地图");
    // The suggested name counts from 1 while ids count from 0, so id 2 gives "Map3" but the id
    // label still reads 2.
    EXPECT_EQ(form->view->m_sceneName->text(), "Map3");
    EXPECT_EQ(form->view->m_id->text(), "ID:2");
    EXPECT_EQ(form->view->m_bgName->items(), (std::vector<std::string>{"01:Grass"}));
    EXPECT_EQ(form->view->m_bgName->value(), "0");
    EXPECT_FALSE(form->view->m_chain_btn->visible());
    EXPECT_EQ(form->view->m_width->text(), "10");

    // Wider by a drag to the right: 0.1 per pixel after the first step,
    // which only starts the drag (7 steps of 20 px: 12 more).
    ui::Object* w = form->view->m_width;
    eng::Vec2 c = w->LocalToGlobal({w->width() / 2, w->height() / 2});
    qtest::Drag(c, {c.x + 140, c.y}, 7);
    Step(2);
    EXPECT_EQ(form->view->m_width->text(), "22");
    TapOn(form->view->m_createBtn);
    Step(12);
    ASSERT_EQ(MapEditorUIController::opened.size(), 1u);
    EXPECT_EQ(MapEditorUIController::opened[0].MapID, 2);
    EXPECT_EQ(MapEditorUIController::opened[0].MapPath, "map2.json");
    EXPECT_EQ(MapEditorUIController::opened[0].MapName, "Map3");
    // The form is gone; the map list is under the editor.
    EXPECT_EQ(StateManager::Instance()->stack()->count(), 2);
    // Map files are written in another format variant than the list, hence Codec::Mapper here.
    MapInfoModel made = FromText<MapInfoModel>(Read(Data("map2.json")), Codec::Mapper);
    EXPECT_EQ(made.MapID, 2);
    EXPECT_EQ(made.Width, 22);
    EXPECT_EQ(made.Height, 10);
    EXPECT_EQ(made.TileID, 0);
    EXPECT_TRUE(made.MapEventList.empty());
    ASSERT_EQ(made.MapTileList.size(), 3u);
    // Three layers of 22 × 10 = 220 cells, with -1 in each cell of a new map. The widened size
    // must reach the layers too, not just Width.
    for (const auto& layer : made.MapTileList) EXPECT_EQ(layer, std::vector<int>(220, -1));
    // The new entry goes to the end of the list although its id fills a gap, so list order is not
    // id order.
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 a map0.json", "1 b map1.json", "3 d map3.json", "2 Map3 map2.json"}));
}

TEST_F(MapListScreenTest, WithoutATilesetConfirmingMakesNothing) {
    Write(Data("tilesets.json"), R"({"tilesetList":[]})");
    MapListUIController* s = Open();
    // Done after Open(), which loads the project data, and before the form opens, which fills its
    // tileset box from memory.
    SingleData::tilesets->clear();
    s->AddMapClick();
    Step(12);
    auto* form = dynamic_cast<MapCreateUIController*>(Top());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->view->m_bgName->items().empty());
    EXPECT_EQ(form->view->m_bgName->title(), "");
    TapOn(form->view->m_createBtn);
    Step(4);
    EXPECT_EQ(Top(), form);
    // The fixture uses ids 0 and 1, so map2.json is the file a new map would have got.
    EXPECT_FALSE(eng::files::Exists(Data("map2.json")));
    EXPECT_EQ(ListOnDisk().size(), 2u);
}

TEST_F(MapListScreenTest, AFullListRefusesNewMapsAndCopies) {
    std::string text = R"({"MapList":[)";
    // A comma goes before each entry except the first, where id is 0. The ids 0 to 999 fill the
    // list, and an entry needs no more than its MapID to be loaded.
    for (int id = 0; id < 1000; ++id) text += (id ? "," : "") + std::string(R"({"MapID":)") + std::to_string(id) + "}";
    Write(Data("mapinfos.json"), text + "]}");
    MapListUIController* s = Open();
    ASSERT_EQ(s->view->m_mapList->numItems(), 1000);
    std::string before = Read(Data("mapinfos.json"));
    TapOn(s->view->m_top->GetChild("plusBtn"));
    Step(12);
    EXPECT_TRUE(toasts->Shown(MapListUIController::kListFull));
    EXPECT_EQ(Top(), s);
    Choose(s, 0, "复制");
    int refused = 0;
    // Shown() cannot tell one toast from two, so the texts are counted: one refusal for the plus
    // button, one for the copy.
    for (const std::string& t : toasts->texts()) refused += t == MapListUIController::kListFull;
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(Read(Data("mapinfos.json")), before);
    // This is the name an id of -1 would give; a refused copy must not go on to build a file from
    // such an id.
    EXPECT_FALSE(eng::files::Exists(Data("map-1.json")));
}

TEST_F(MapListScreenTest, ACopyGetsTheNextIdTheNameWithCopyAndACopyOfTheFile) {
    Maps({{0, "Forest"}, {1, "Cave"}});
    // A short text that a map written by the program would not have, so the check below can see
    // that the file was copied as it stands.
    Write(Data("map0.json"), R"({"MapID":0,"Width":12})");
    MapListUIController* s = Open();
    Choose(s, 0, "复制");
    EXPECT_EQ(Menu(s), 0);
    ASSERT_EQ(s->view->m_mapList->numItems(), 3);
    EXPECT_EQ(Row(s, 2)->text(), "3 Forestcopy");
    // The MapID inside the copied file is still 0, while the list entry says 2: the text is copied
    // and not decoded and saved again.
    EXPECT_EQ(Read(Data("map2.json")), R"({"MapID":0,"Width":12})");
    // Saved at once.
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 Forest map0.json", "1 Cave map1.json", "2 Forestcopy map2.json"}));
}

TEST_F(MapListScreenTest, DeletingAsksThenRemovesFileAndEntryAndSavesTheList) {
    Maps({{0, "a"}, {1, "b"}, {2, "c"}});
    MapListUIController* s = Open();
    Choose(s, 1, "删除");
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), MapListUIController::kAskDelete);
    ASSERT_TRUE(qtest::DialogCapture::Cancel());
    Step(2);
    EXPECT_TRUE(eng::files::Exists(Data("map1.json")));
    EXPECT_EQ(s->view->m_mapList->numItems(), 3);

    Choose(s, 1, "删除");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_FALSE(eng::files::Exists(Data("map1.json")));
    EXPECT_EQ(s->view->m_mapList->numItems(), 2);
    // The number in front is the row's position plus one, not the id. Map 2 moved up to row 1, so
    // it now shows "2 c".
    EXPECT_EQ(Row(s, 1)->text(), "2 c");
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 a map0.json", "2 c map2.json"}));

    // A file already gone: the entry goes all the same.
    fs::remove(Data("map2.json"));
    Choose(s, 1, "删除");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 a map0.json"}));
    Choose(s, 0, "删除");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_TRUE(s->view->m_tip->visible());
    // An undecodable file would give one marker entry, so empty also shows that a valid list was
    // saved after the last map went.
    EXPECT_TRUE(ListOnDisk().empty());
}

// A list from an imported project may name any file: copy and delete touch
// only "map<id>.json" inside the data folder.
TEST_F(MapListScreenTest, CopyAndDeleteNeverLeaveTheDataFolder) {
    // This is exactly where the first entry's path leads from the data folder: two levels up is
    // the storage root, then Other/data/map0.json. Following MapPath would therefore really copy
    // or delete it.
    const std::string victim = Config::RootPath() + "Other/data/map0.json";
    Write(victim, "precious");
    Write(Data("mapinfos.json"), R"({"MapList":[{"MapID":0,"MapName":"x","MapPath":"../../Other/data/map0.json"},
                                               {"MapID":1,"MapName":"y","MapPath":"/etc/passwd"}]})");
    // Its text differs from the other project's file, so the copy's content shows which of the two
    // was read.
    Write(Data("map0.json"), "{}");
    MapListUIController* s = Open();
    Choose(s, 0, "复制");
    EXPECT_EQ(Read(Data("map2.json")), "{}");
    Choose(s, 0, "删除");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(2);
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(eng::files::Exists(Data("map0.json")));
    // The entry that was not touched keeps its foreign path as plain text. The copy did not
    // inherit the path of its original but got the name made from its own id.
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"1 y /etc/passwd", "2 xcopy map2.json"}));
}

TEST_F(MapListScreenTest, RenamingThroughTheFormChangesTheRowAndTheFile) {
    MapListUIController* s = Open();
    Choose(s, 1, "地图设置");
    Step(12);
    auto* form = dynamic_cast<MapCreateUIController*>(Top());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->modify);
    EXPECT_EQ(form->title(), "修改地图名称");
    EXPECT_EQ(form->view->m_createBtn->text(), "修改");
    EXPECT_EQ(form->view->m_sceneName->text(), "Field");
    EXPECT_EQ(form->view->m_id->text(), "ID:1");
    // In modify mode the form changes the name and nothing else, so the size, tileset and parallax
    // fields must all be hidden. The object's name is printed to show which one failed.
    for (ui::Object* o : std::vector<ui::Object*>{form->view->m_width, form->view->m_heigh, form->view->m_bgName,
                                                  form->view->m_far, form->view->m_chain_btn, form->view->m_n15,
                                                  form->view->m_n7, form->view->m_n9, form->view->m_n19})
        EXPECT_FALSE(o->visible()) << o->name();
    form->view->m_sceneName->SetText("草原");
    TapOn(form->view->m_createBtn);
    Step(12);
    EXPECT_EQ(Top(), s);
    EXPECT_EQ(Row(s, 1)->text(), "2 草原");
    // Confirming saves the list at once, without waiting for the screen to be left.
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0 小镇 map0.json", "1 草原 map1.json"}));
    EXPECT_TRUE(MapEditorUIController::opened.empty());
    // Backing out of the form changes nothing.
    Choose(s, 0, "地图设置");
    Step(12);
    dynamic_cast<MapCreateUIController*>(Top())->view->m_sceneName->SetText("x");
    Back();
    EXPECT_EQ(Top(), s);
    EXPECT_EQ(Row(s, 0)->text(), "1 小镇");
}

// The picker's image gives the ratio; with the chain on, one side follows the other.
TEST_F(MapListScreenTest, TheChainKeepsTheParallaxImagesAspect) {
    fs::create_directories(project + "/image/parallax");
    // 64 × 32 gives a ratio of width to height of 2, so swapped sides would show up as 0.5.
    eng::Image wide(64, 32);
    ASSERT_TRUE(wide.SavePNG(project + "/image/parallax/sky.png"));
    MapListUIController* s = Open();
    s->AddMapClick();
    Step(12);
    auto* form = dynamic_cast<MapCreateUIController*>(Top());
    ASSERT_NE(form, nullptr);
    TapOn(form->view->m_far);
    Step(12);
    ASSERT_EQ(SelectImgUIController::asked.size(), 1u);
    EXPECT_EQ(SelectImgUIController::asked[0].rootpath, Config::ParallaxLibFolder());
    EXPECT_EQ(SelectImgUIController::asked[0].selectpath, "");
    // The picker answers with a file name.
    Top()->data = std::string("sky.png");
    Back();
    ASSERT_EQ(Top(), form);
    EXPECT_EQ(form->view->m_far->text(), "sky.png");
    EXPECT_FLOAT_EQ(form->ratio, 2.f);
    ASSERT_TRUE(form->view->m_chain_btn->visible());
    // Switching the chain on sets the width from the height.
    TapOn(form->view->m_chain_btn);
    EXPECT_TRUE(form->view->m_chain_btn->selected());
    // Height 10 times ratio 2; the width gives way and the height stays.
    EXPECT_EQ(form->view->m_width->text(), "20");
    // A taller map by a drag on the height (5 steps of 20 px: 8 more): the
    // width is twice as much.
    ui::Object* h = form->view->m_heigh;
    eng::Vec2 c = h->LocalToGlobal({h->width() / 2, h->height() / 2});
    qtest::Drag(c, {c.x + 100, c.y}, 5);
    Step(2);
    EXPECT_EQ(form->view->m_heigh->text(), "18");
    EXPECT_EQ(form->view->m_width->text(), "36");
    // A picture that cannot be read hides the chain.
    TapOn(form->view->m_far);
    Step(12);
    Top()->data = std::string("missing.png");
    Back();
    EXPECT_EQ(form->view->m_far->text(), "missing.png");
    EXPECT_FALSE(form->view->m_chain_btn->visible());
    TapOn(form->view->m_createBtn);
    Step(12);
    MapInfoModel made = FromText<MapInfoModel>(Read(Data("map2.json")), Codec::Mapper);
    // Losing the chain does not undo the size it led to, and the chosen file name is saved even
    // though its picture could not be read.
    EXPECT_EQ(made.Width, 36);
    EXPECT_EQ(made.Height, 18);
    EXPECT_EQ(made.FarImg, "missing.png");
}

// 60 s, pause, resume, 30 s, pause, resume, 10 s, leave: 60, 90, 100; the
// paused time is not counted.
TEST_F(MapListScreenTest, TheTimeInTheProjectIsLeftInStatisData) {
    MapListUIController* s = Open("勇者的冒险");
    (void)s;
    const std::string file = Config::StatisticsPath();
    now += 60;
    eng::Engine::Get().SetPaused(true);
    // Pausing writes the file at once, so the time is kept even if the program does not come back
    // from the pause.
    EXPECT_EQ(Read(file), R"({"name":"勇者的冒险","timer":60})");
    now += 500;  // paused
    eng::Engine::Get().SetPaused(false);
    // The fraction of a stretch is dropped before the next one is added: 60 + 30 + 10 gives 100,
    // whereas the exact sum 60 + 30.9 + 10.2 = 101.1 would give 101.
    now += 30.9;
    eng::Engine::Get().SetPaused(true);
    EXPECT_EQ(Read(file), R"({"name":"勇者的冒险","timer":90})");
    now += 7;
    eng::Engine::Get().SetPaused(false);
    now += 10.2;
    Back();
    EXPECT_EQ(Read(file), R"({"name":"勇者的冒险","timer":100})");
}

// The editor over the list does not stop the measuring: a pause while a map
// is open still leaves the time.
TEST_F(MapListScreenTest, APauseUnderTheMapEditorStillLeavesTheTime) {
    MapListUIController* s = Open("勇者的冒险");
    qtest::Tap(RowCenter(0));
    Step(12);
    ASSERT_EQ(MapEditorUIController::opened.size(), 1u);
    // Makes sure the list is really covered when the pause comes, otherwise this would repeat the
    // test above.
    ASSERT_NE(Top(), s);
    now += 20;
    eng::Engine::Get().SetPaused(true);
    EXPECT_EQ(Read(Config::StatisticsPath()), R"({"name":"勇者的冒险","timer":20})");
    // Resumes the engine so that the teardown does not run while it is paused.
    eng::Engine::Get().SetPaused(false);
}

TEST_F(MapListScreenTest, LeavingSavesTheListTheSystemAndTheVersion) {
    MapListUIController* s = Open();
    // Changed in memory behind the screen's back, so nothing has saved it yet and the new name can
    // reach the disk just by leaving.
    s->mapinfo()->MapList()[0].MapName = "改";
    SingleData::system->StartPos = 77;
    // Removed so that the StartPos found below must come from a file written on leaving.
    fs::remove(Data("system.json"));
    Write(Data("version.json"), R"({"version":"1.3"})");
    Back();
    EXPECT_EQ(ListOnDisk()[0], "0 改 map0.json");
    EXPECT_NE(Read(Data("system.json")).find("\"StartPos\":77"), std::string::npos);
    EXPECT_EQ(Read(Data("version.json")), R"({"version":"1.3"})");
}

TEST_F(MapListScreenTest, AProjectThatDoesNotLoadIsNotOpenedNorWritten) {
    // One damaged data file is enough to refuse the whole project, even though the map list itself
    // is intact.
    Write(Data("rolelist.json"), "{broken");
    std::string list = Read(Data("mapinfos.json"));
    Open();
    Step(12);
    EXPECT_TRUE(toasts->Shown("数据文件损坏: data/rolelist.json"));
    EXPECT_EQ(StateManager::Instance()->stack()->count(), 0);
    EXPECT_EQ(Read(Data("rolelist.json")), "{broken");
    // Leaving normally saves the list. After a failed load that would overwrite good data with
    // what little was loaded, so the files must be unchanged and no time recorded.
    EXPECT_EQ(Read(Data("mapinfos.json")), list);
    EXPECT_FALSE(eng::files::Exists(Config::StatisticsPath()));
}

}  // namespace
