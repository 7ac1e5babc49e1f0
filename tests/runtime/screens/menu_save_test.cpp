// The game menu, the six save slots and the value inspector, driven as a
// player drives them, on a project and a save folder in a temporary folder.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "data/core/data_manager.h"
#include "data/core/codec.h"
#include "data/records/archive.h"
#include "data/records/map_records.h"
#include "data/servers/archive_servers.h"
#include "data/servers/map_info_data_server.h"
#include "game_fixture.h"
#include "runtime/screens/GameMenuList.h"
#include "runtime/screens/GameMenuUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameSaveUICtrl.h"
#include "runtime/screens/GameValueUICtrl.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/game/UI_MenuPanel.h"
#include "ui_bindings/game/UI_SaveItem.h"
#include "ui_bindings/game/UI_SavePanel.h"
#include "ui_bindings/game/UI_Switch.h"
#include "ui_bindings/game/UI_ValuePanel.h"
#include "ui_bindings/game/UI_ValuePop.h"
#include "ui_bindings/game/UI_VarBtn.h"

using gametest::GameTest;
using gametest::LogScreen;

namespace {

// The map screen the save screen returns to, by its name.
class GameRunUICtrl : public LogScreen {};

std::optional<std::string> Read(const std::string& p) { return eng::files::ReadFile(p); }

// Each test starts with a project on disk that has one map, number 1, and a running game on that
// map with 321 gold. Tests push screens on the navigator and then look at three things: what the
// screen shows, what toasts came, and what the files in the save folder hold.
class MenuSaveTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        AddPackage();
        // The data manager and the open archive are static and outlive a test, so they are emptied
        // here as well as in TearDown. Otherwise a test could see the game or the map list of the
        // one before it.
        DataManager::Inst().ResetForTest();
        SingleData::archve.reset();
        // A project with one readable map, for the load checks.
        MapListModel list;
        MapListItemModel e;
        e.MapID = 1;
        e.MapName = "村";
        e.MapPath = MapListItemModel::FileNameFor(1);
        list.MapList.push_back(e);
        ASSERT_TRUE(DataManager::SaveData(Config::MapListPath(), list));
        // The map goes under the very name its list entry holds, so a lookup through the list
        // finds it. It is an empty MapInfoModel: the map can be read but has no events, which the
        // refused-load test relies on.
        ASSERT_TRUE(DataManager::SaveDataByVerel(Config::DataLibFolder() + e.MapPath, MapInfoModel{}));
        // The server is given the path of the list, so the list is written before this call.
        DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
        // The running game.
        ASSERT_NE(SingleData::OpenArchive(""), nullptr);
        // Map 1 is the one written above. A save made from this archive therefore passes the map
        // check on loading, while one changed to map 7 is refused.
        SingleData::archve->mapID = 1;
        SingleData::archve->gold = 321;
    }
    void TearDown() override {
        DataManager::Inst().ResetForTest();
        SingleData::archve.reset();
        GameTest::TearDown();
    }
    GameRunUICtrl* MapScreen() {
        auto* r = GameBaseUICtrl::CreateK<GameRunUICtrl>();
        Nav()->Push(r);
        Step();
        return r;
    }
    // The mode is the save screen's argument, "存档" to write a slot or "读档" to load one. It is
    // wrapped as a std::string, because std::any matches the exact type and a bare literal would
    // be held as a const char*.
    GameSaveUICtrl* SaveScreen(const std::string& mode) {
        auto* s = GameBaseUICtrl::CreateK<GameSaveUICtrl>(std::any(mode));
        Nav()->Push(s);
        Step();
        return s;
    }
    // Slots count from 0 here, while the screen numbers them from 1. The result is null if the row
    // is of another type, and callers use it unchecked.
    static RunUI::UI_SaveItem* Slot(GameSaveUICtrl* s, int i) {
        return dynamic_cast<RunUI::UI_SaveItem*>(s->view->m_list->GetRowAt(i));
    }
    // The captions are read from the file on each call, not from a screen, so they show what was
    // really written. A missing file gives an empty list, which is why callers check the size
    // before indexing.
    std::vector<std::string> Captions() {
        auto text = Read(Config::SavePath());
        return text ? JsonUtil::FromJson<SaveListModel>(*text).timelist : std::vector<std::string>{};
    }
};

TEST_F(MenuSaveTest, MenuEntriesFollowTheSwitches) {
    struct Case {
        std::vector<bool> sw;
        std::vector<std::string> entries;
    };
    // The menu's order is not the order of the switches. Switch 0 gives "物品", switch 2 gives "装备",
    // and switch 1 gives the pair "存档" and "读档" after them. With {false, true, true} the result is
    // "装备", "存档", "读档", "退出"; the last entry stands even with every switch off.
    const std::vector<Case> cases = {
        {{false, false, false, false, false, false}, {"退出"}},
        {{true, false, false, false, false, false}, {"物品", "退出"}},
        {{false, true, false, false, false, false}, {"存档", "读档", "退出"}},
        {{true, true, true, false, false, false}, {"物品", "装备", "存档", "读档", "退出"}},
        {{false, true, true, false, false, false}, {"装备", "存档", "读档", "退出"}},
        // A short list from a damaged file counts the missing switches off.
        {{true}, {"物品", "退出"}},
    };
    for (const Case& c : cases) {
        SystemModel s;
        s.menuSwitch = c.sw;
        EXPECT_EQ(GameMenuUICtrl::Entries(s), c.entries);
    }
}

TEST_F(MenuSaveTest, TheMenuShowsItsEntriesAndOpensTheSaveScreenInItsMode) {
    // The menu opens the save screen by its registered name, so the type must be known before the
    // tap.
    State1_0::UState::RegisterType<GameSaveUICtrl>();
    system->menuSwitch = {false, true, false, false, false, false};
    MapScreen();
    auto* m = GameBaseUICtrl::CreateK<GameMenuUICtrl>();
    Nav()->Push(m);
    Step();
    ASSERT_NE(m->view, nullptr);
    ui::List* list = m->view->m_list;
    ASSERT_EQ(list->numItems(), 3);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(dynamic_cast<ui::Button*>(list->GetRowAt(i))->title());
    EXPECT_EQ(shown, (std::vector<std::string>{"存档", "读档", "退出"}));
    // A row counts for at least 70 units even if the package's row is lower. Three entries make
    // the list at least 210 high, and the background 40 more, so at least 250.
    EXPECT_FLOAT_EQ(list->height(), 3 * std::max(70.f, list->rowSize().y));
    EXPECT_FLOAT_EQ(m->view->m_bg->height(), list->height() + 40);

    // With only switch 1 on, row 1 is "读档"; row 0 would open the same screen for saving.
    Tap(Centre(list->GetRowAt(1)));
    Step();
    ASSERT_EQ(TopName(), "GameSaveUICtrl");
    auto* s = dynamic_cast<GameSaveUICtrl*>(Nav()->CurState());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, "读档");
    EXPECT_EQ(s->view->m_tittle->text(), "读档");
    // Closing the save screen enters the menu again.
    s->MenuClick();
    Step();
    EXPECT_EQ(TopName(), "GameMenuUICtrl");
}

TEST_F(MenuSaveTest, SavingIntoSlotThreeWritesSave21AndItsCaptionAndReturnsToTheMap) {
    MapScreen();
    GameSaveUICtrl* s = SaveScreen("存档");
    ASSERT_EQ(s->view->m_list->numItems(), 6);
    // A save folder never used: six empty slots.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Slot(s, i)->m_title->text(), "存档" + std::to_string(i + 1));
        EXPECT_EQ(Slot(s, i)->m_time->text(), "空");
    }
    // Slot index 2 is labelled "存档3" and is stored as save21: the index, followed by a 1.
    Tap(Centre(Slot(s, 2)));
    Step();
    EXPECT_EQ(TopName(), "GameRunUICtrl");
    EXPECT_TRUE(toasts->Shown("已存档"));

    const std::string slot = Config::SaveLibFolder() + "save21";
    auto text = Read(slot);
    ASSERT_TRUE(text);
    ArchiveModel back = JsonUtil::FromJson<ArchiveModel>(*text);
    EXPECT_EQ(back.gold, 321);
    std::vector<std::string> caps = Captions();
    // Saving one slot writes a caption for all six, with "空" for those not used.
    ASSERT_EQ(caps.size(), 6u);
    EXPECT_EQ(caps[0], "空");
    EXPECT_NE(caps[2], "空");
    // The caption holds the time of the save, which the test can't know, so only its length is
    // compared: 10 characters of date, a space and 5 of time make 16.
    EXPECT_EQ(caps[2].size(), std::string("12/27/2026 10:58").size());
    // The other slots are untouched, and a new save screen shows the caption.
    for (const char* other : {"save01", "save11", "save31", "save41", "save51"})
        EXPECT_FALSE(eng::files::Exists(Config::SaveLibFolder() + other)) << other;
    GameSaveUICtrl* again = SaveScreen("读档");
    EXPECT_EQ(Slot(again, 2)->m_time->text(), caps[2]);
}

TEST_F(MenuSaveTest, AFailedWriteToastsAndKeepsTheOldSlotAndCaptions) {
    // An earlier play's slot 3 and captions.
    SaveListModel earlier;
    earlier.timelist = {"空", "空", "01/02/2020 08:00", "空", "空", "空"};
    ASSERT_TRUE(DataManager::SaveData(Config::SavePath(), earlier));
    // A copy is changed, so the old slot holds 5 gold while the running game keeps its own value.
    // The two can then be told apart after the failed save.
    ArchiveModel old = *SingleData::archve;
    old.gold = 5;
    ASSERT_TRUE(DataManager::SaveData(ArchiveDataServer::SlotPath(2), old));
    MapScreen();
    const std::string slot = Config::SaveLibFolder() + "save21";
    const auto oldSlot = Read(slot);
    const auto oldCaptions = Read(Config::SavePath());
    ASSERT_TRUE(oldSlot && oldCaptions);

    // A game much larger than the file-size limit.
    SingleData::archve->gold = 999;
    // 20000 values of six digits are at least 120000 bytes as text, far beyond the 4096 bytes
    // allowed below.
    SingleData::archve->variables.assign(20000, 123456);
    // The screen is opened before the limit is lowered, so only the save itself runs under it.
    GameSaveUICtrl* s = SaveScreen("存档");
    const size_t toastsBefore = toasts->texts().size();
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error the save code can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, since without privileges a process can't
    // raise that again.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Act is called directly instead of tapping, so no frame is run under the limit. No ASSERT may
    // stand between lowering and restoring it: a failing one would leave the test and keep the
    // limit for the whole process.
    s->Act(2);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    Step();

    // Only the toasts added since the count was taken are compared, so the failure must be told
    // exactly once and no success message may come with it.
    EXPECT_EQ(std::vector<std::string>(toasts->texts().begin() + static_cast<long>(toastsBefore), toasts->texts().end()),
              std::vector<std::string>{"存档失败"});
    EXPECT_EQ(TopName(), "GameSaveUICtrl");
    EXPECT_EQ(Read(slot), oldSlot);
    EXPECT_EQ(Read(Config::SavePath()), oldCaptions);
    EXPECT_EQ(Slot(s, 2)->m_time->text(), "01/02/2020 08:00");
    EXPECT_EQ(JsonUtil::FromJson<ArchiveModel>(Read(slot).value_or("")).gold, 5);
    // No half-written file is left in the save folder.
    for (const auto& f : std::filesystem::directory_iterator(Config::SaveLibFolder()))
        EXPECT_EQ(f.path().string().find(".tmp"), std::string::npos) << f.path();
}

TEST_F(MenuSaveTest, LoadingFromTheMenuHandsTheSlotToTheSameMapScreen) {
    GameRunUICtrl* run = MapScreen();
    ASSERT_TRUE(GameSaveUICtrl::SaveSlot(1));
    auto* menu = GameBaseUICtrl::CreateK<GameMenuUICtrl>();
    Nav()->Push(menu);
    Step();
    GameSaveUICtrl* s = SaveScreen("读档");
    // The map screen has been entered before, so the test counts from here and expects exactly one
    // more entry.
    int entersBefore = run->enters;
    // An empty slot does nothing and says nothing.
    s->Act(4);
    Step();
    EXPECT_EQ(TopName(), "GameSaveUICtrl");
    EXPECT_TRUE(toasts->texts().empty());

    // The hero's own record (id 0) is in every saved game and is no event.
    ArchiveModel withHero = JsonUtil::FromJson<ArchiveModel>(Read(ArchiveDataServer::SlotPath(1)).value_or(""));
    withHero.GetEvent(1, 0).pos = 3;
    ASSERT_TRUE(DataManager::SaveData(ArchiveDataServer::SlotPath(1), withHero));
    s->Act(1);
    // The argument is set before the map screen is entered again.
    auto* info = std::any_cast<GameRunInfo>(&run->data);
    // The pointer form of any_cast gives null if no GameRunInfo was handed over, where the other
    // form would throw.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->savapath, Config::SaveLibFolder() + "save11");
    Step();
    EXPECT_EQ(TopName(), "GameRunUICtrl");
    // The stack was map, menu, save screen. Loading must take off the upper two and come back to
    // the same map object, not push a second one.
    EXPECT_EQ(Nav()->CurState(), run);
    EXPECT_EQ(run->enters, entersBefore + 1);
}

TEST_F(MenuSaveTest, RefusedLoadsToastAndStayOnTheSaveScreen) {
    MapScreen();
    struct Case {
        const char* what;
        std::function<void(ArchiveModel&)> change;
        bool truncate;
    };
    const std::vector<Case> cases = {
        {"missing map", [](ArchiveModel& a) { a.mapID = 7; }, false},
        {"removed role", [](ArchiveModel& a) { a.roleID = 5; }, false},
        {"removed event",
         [](ArchiveModel& a) {
             ArchiveModel::EventModel ev;
             // The id comes to 9219. Map 1 was written without events, so the project has nothing
             // to match this record.
             ev.id = 1 * 9216 + 3;
             a.eventlist.push_back(ev);
         },
         false},
        {"truncated slot", [](ArchiveModel&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveModel a = *SingleData::archve;
        c.change(a);
        std::string text = JsonUtil::ToJson(a);
        // Half of the JSON text has no closing brackets, so it can't be parsed.
        if (c.truncate) text = text.substr(0, text.size() / 2);
        // The text is written as it stands, because the truncated case is no longer a model that
        // could be saved.
        ASSERT_TRUE(DataManager::WriteText(ArchiveDataServer::SlotPath(0), text));
        GameSaveUICtrl* s = SaveScreen("读档");
        const size_t before = toasts->texts().size();
        s->Act(0);
        Step();
        // Toasts pile up over the cases, so a check that the message was shown at some time would
        // pass from the second case on. The count must grow by one in each.
        ASSERT_EQ(toasts->texts().size(), before + 1);
        EXPECT_EQ(toasts->texts().back(), "读档失败");
        EXPECT_EQ(Nav()->CurState(), s);
        // A refused load leaves the save screen open; closing it lets the next case start from the
        // map screen again.
        s->MenuClick();
        Step();
    }
}

TEST_F(MenuSaveTest, TheStickStepsTheSlotsOncePerGuardAndStopsAtTheEnds) {
    struct Case {
        int at, count;
        InputType dir;
        int want;
    };
    const std::vector<Case> cases = {
        {0, 6, InputType::DOWN, 1}, {0, 6, InputType::RIGHT, 1}, {5, 6, InputType::DOWN, 5},
        {0, 6, InputType::UP, 0},   {3, 6, InputType::LEFT, 2},  {3, 6, InputType::NONE, 3},
    };
    // The step is a plain function of position, count and direction. It clamps and does not wrap:
    // 5 of 6 with DOWN stays 5, and 0 with UP stays 0.
    for (const Case& c : cases) EXPECT_EQ(gamelist::Step(c.at, c.count, c.dir), c.want);

    GameSaveUICtrl* s = SaveScreen("读档");
    ui::List* list = s->view->m_list;
    // A hold: NONE closes the guard, so the first DOWN right after it is ignored.
    s->MoveInput(InputType::NONE);
    s->MoveInput(InputType::DOWN);
    EXPECT_EQ(list->selectedIndex(), 0);
    // Ten frames of 0.03125 s are 0.3125 s, long enough for the guard to open again.
    for (int i = 0; i < 10; ++i) Step();
    s->MoveInput(InputType::DOWN);
    EXPECT_EQ(list->selectedIndex(), 1);
    // From slot 1, eight more steps would lead to 9. The selection reaches 5 after four of them,
    // and the other four must leave it there.
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 10; ++i) Step();
        s->MoveInput(InputType::DOWN);
    }
    EXPECT_EQ(list->selectedIndex(), 5);
}

// ---------------------------------------------------------------- inspector

TEST_F(MenuSaveTest, InspectorRowsShowNumberNameAndValue) {
    *SingleData::switches = {"门", "灯", "宝箱"};
    *SingleData::variables = {"金", "步数"};
    ArchiveModel& a = *SingleData::archve;
    // There are more values than names, five switches for three names and three variables for two,
    // so the rows past the names are covered as well. The 2 checks that a switch is on only when
    // it equals 1.
    a.switches = {0, 1, 1, 2, 1};
    a.variables = {5, -3, 7};
    struct Case {
        int tab, index;
        std::string title, value;
    };
    const std::vector<Case> cases = {
        {0, 2, "03:宝箱", "ON"},
        {0, 0, "01:门", "OFF"},
        // Only 1 is on.
        {0, 3, "04:", "OFF"},
        // Beyond the name list: an empty name.
        {0, 4, "05:", "ON"},
        {1, 1, "02:步数", "-3"},
        {1, 2, "03:", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameValueUICtrl::RowTitle(c.tab, c.index), c.title);
        EXPECT_EQ(GameValueUICtrl::RowValue(a, c.tab, c.index), c.value);
    }
    // The rows are counted from the archive's values, not from the names. Without an archive there
    // are none.
    EXPECT_EQ(GameValueUICtrl::RowCount(&a, 0), 5);
    EXPECT_EQ(GameValueUICtrl::RowCount(&a, 1), 3);
    EXPECT_EQ(GameValueUICtrl::RowCount(nullptr, 1), 0);
}

TEST_F(MenuSaveTest, InspectorEditsValuesThroughItsPopupAndTogglesOpen) {
    State1_0::UState::RegisterType<GameValueUICtrl>();
    *SingleData::switches = {"门"};
    *SingleData::variables = {"金"};
    system->Switches = {"门"};
    system->Variables = {"金"};
    SingleData::archve->switches = {0};
    SingleData::archve->variables = {5};
    MapScreen();
    // Show is a toggle: this call opens the inspector over the map screen, and the same call at
    // the end of the test closes it.
    GameValueUICtrl::Show();
    Step();
    auto* v = dynamic_cast<GameValueUICtrl*>(Nav()->CurState());
    ASSERT_NE(v, nullptr);
    ui::List* list = v->view->m_list;
    ASSERT_EQ(list->numItems(), 1);
    auto* row = dynamic_cast<RunUI::UI_VarBtn*>(list->GetRowAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_value->text(), "OFF");

    // The switch: turned on in the popup, the row reads ON after it closes.
    Tap(Centre(row));
    Step();
    // The popup is a child of the inspector, not a screen on the navigator's stack.
    ASSERT_EQ(v->children().size(), 1u);
    auto* pop = dynamic_cast<GameVPopUICtrl*>(v->children()[0]);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->view->m_title->text(), "门");
    EXPECT_EQ(pop->view->m_c1->selectedIndex(), 0);
    pop->view->m_switch->SetSelected(true);
    EXPECT_TRUE(pop->Confirm());
    Step();
    EXPECT_EQ(SingleData::archve->switches[0], 1);
    // The row is fetched anew instead of using the earlier pointer, since the list may have put
    // another object in its place when it refreshed.
    EXPECT_EQ(dynamic_cast<RunUI::UI_VarBtn*>(list->GetRowAt(0))->m_value->text(), "ON");

    // The variable tab: a bad number toasts and keeps the popup; a negative one is taken.
    v->view->m_c1->SetSelectedIndex(1);
    Step();
    v->OpenRow(0);
    Step();
    ASSERT_EQ(v->children().size(), 1u);
    pop = dynamic_cast<GameVPopUICtrl*>(v->children()[0]);
    EXPECT_EQ(pop->view->m_value->text(), "5");
    pop->view->m_value->SetText("12a");
    // "12a" begins with a valid number, so reading only the leading digits would store 12. The
    // whole text has to be a number; otherwise Confirm returns false and the old 5 stays.
    EXPECT_FALSE(pop->Confirm());
    EXPECT_TRUE(toasts->Shown("请输入正确数值"));
    EXPECT_EQ(SingleData::archve->variables[0], 5);
    pop->view->m_value->SetText("-40");
    // The popup refused before is still open and takes the corrected text.
    EXPECT_TRUE(pop->Confirm());
    Step();
    EXPECT_EQ(SingleData::archve->variables[0], -40);
    EXPECT_EQ(dynamic_cast<RunUI::UI_VarBtn*>(list->GetRowAt(0))->m_value->text(), "-40");

    // The button again closes the inspector.
    GameValueUICtrl::Show();
    Step();
    EXPECT_EQ(TopName(), "GameRunUICtrl");
    EXPECT_EQ(GameValueUICtrl::Open(), nullptr);
}

}  // namespace
