// The home screen driven as a person drives it (taps, long presses, the back
// key, dialogs answered), on real project folders in a temporary storage
// root, with the real file and package bridges.
#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>

#include <any>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/json.h"
#include "device/FileOperate.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "projects/screens/ProjectListStore.h"
#include "projects/screens/ProjectListUIController.h"
#include "projects/screens/ReleaseUIController.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/DialogManager.h"
#include "shell/utils/TimesTamp.h"
#include "support/http_server.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/controller.h"
#include "ui/factory.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui/text.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_BBSPopup.h"
#include "ui_bindings/editor/UI_FirstBar.h"
#include "ui_bindings/editor/UI_MoreBtn.h"
#include "ui_bindings/editor/UI_ProjectList.h"
#include "ui_bindings/editor/UI_ProjectListItem.h"
#include "ui_bindings/editor/UI_WaitPopup.h"
#include "ui_bindings/editor/UI_net.h"

namespace fs = std::filesystem;
using State1_0::StateManager;
using State1_0::UState;

namespace {

// Stand-in for the map list of a later issue: records the entry it was opened with.
class MapListUIController : public shelltest::PlainScreen {
public:
    // Static because the screen under test creates the instance itself. The list outlives each
    // test, so SetUp has to empty it, or a test would see the taps of the one before.
    static inline std::vector<std::string> opened;
    void OnEnter() override {
        // The pointer form of any_cast gives null for other contents, so being opened without a
        // list entry records nothing instead of throwing.
        if (auto* e = std::any_cast<ProjectListItemModel>(&data)) opened.push_back(e->Path);
        PlainScreen::OnEnter();
    }
};

// A starter of the publishing screen that keeps the result it was given.
class StarterScreen : public shelltest::PlainScreen {};

// Gives the entry names as a set, so comparisons do not depend on the order in the archive. An
// archive that cannot be opened gives an empty set.
std::set<std::string> ZipEntries(const std::string& path) {
    std::set<std::string> out;
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) out.insert(zip_get_name(z, i, 0));
    zip_close(z);
    return out;
}

// Reads one entry as text. A missing archive and a missing entry give two different markers, so a
// failed comparison tells which it was; an entry that exists but is empty gives "".
std::string ZipEntry(const std::string& path, const std::string& name) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) return "<no zip>";
    std::string out = "<no entry>";
    if (zip_file_t* f = zip_fopen(z, name.c_str(), 0)) {
        out.clear();
        char buf[4096];
        // Signed, because zip_fread returns 0 at the end of the entry and -1 on an error; both end
        // the loop.
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// Tests lay out the disk first (Project for the folders, List for the list file), then call Open,
// then act by touch through RowCenter and Choose. Project does not touch the list file, so a
// folder without a list entry, or an entry without a folder, can be set up by leaving one of them
// out.
class ProjectListScreenTest : public shelltest::ShellTest {
public:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs on a
    // half-built screen stack.
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        // Must be set before Open builds the rows: it decides which loader class the package
        // creates for icons. TearDown takes it back with ClearRegistrations.
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        // Screens are also opened by class name, as the AddChildScreen call further down does, so
        // those the tests can reach have to be registered. The map list registered here is the
        // recording one above.
        UState::RegisterType<ProjectListUIController>();
        UState::RegisterType<ReleaseUIController>();
        UState::RegisterType<MapListUIController>();
        MapListUIController::opened.clear();
        // Ends in "/", so the tests append names to it directly.
        root = Config::RootPath();
        ASSERT_TRUE(eng::files::MakeDirs(root));
        // A global that a backup sets. It is cleared here and in TearDown so that no value passes
        // from one test to the next.
        Config::ProjectPath.clear();
    }
    void TearDown() override {
        // Joined first, so that no file job is still running while the registrations, the toast
        // capture and the base fixture are taken down.
        FileOperate::JoinWorkers();
        ui::ObjectFactory::ClearRegistrations();
        toasts.reset();
        Config::ProjectPath.clear();
        ShellTest::TearDown();
    }

    // Makes a minimal project folder and returns its path without a trailing slash. The backup
    // test compares the whole content of its zip, so a file added here must be added to that
    // expected set too.
    std::string Project(const std::string& name) {
        std::string p = root + name;
        EXPECT_TRUE(eng::files::WriteFileAtomic(p + "/data/version.json", R"({"version":"1.3"})"));
        EXPECT_TRUE(eng::files::WriteFileAtomic(p + "/data/mapinfos.json", R"({"MapList":[]})"));
        return p;
    }
    // Replaces the stored list with these entries, in this order, through the same store the
    // screen uses. The screen shows them in reverse: the last entry given becomes row 0.
    void List(const std::vector<ProjectListItemModel>& entries) {
        ProjectListModel m;
        m.list = entries;
        ASSERT_TRUE(ProjectListStore::Save(m, ProjectListStore::Default().listFile));
    }
    static ProjectListItemModel Entry(std::string name, std::string path, std::string create = "1700000000",
                                      int timer = 0) {
        ProjectListItemModel m;
        m.Name = std::move(name);
        m.Path = std::move(path);
        m.Create = std::move(create);
        m.Timer = timer;
        return m;
    }
    // Returns once the screen is at rest. RowCenter uses fixed screen positions, so a tap sent
    // during the slide could miss its row.
    ProjectListUIController* Open() {
        auto* s = BaseController::CreateK<ProjectListUIController>();
        StateManager::Instance()->Push(s);
        Step(12);  // in, and the slide finished
        return s;
    }
    // Takes the index as displayed, not as stored: with n entries, row i is entry n-1-i of List,
    // so for {a, b} row 0 is b and row 1 is a. Null if the row is of another class.
    EventEditor::UI_ProjectListItem* Row(ProjectListUIController* s, int i) {
        return dynamic_cast<EventEditor::UI_ProjectListItem*>(s->view->m_projectList->GetRowAt(i));
    }
    // The centre of a row of an unscrolled list: rows start at y 98, are 88 high, and 44 is half a
    // row. Row 0 gives 142, row 1 gives 230. After scrolling, these points hit other rows.
    static eng::Vec2 RowCenter(int i) { return {360, 98 + 88.f * i + 44}; }
    // The page of the controller that shows the menu: 0 is closed, 1 is open.
    int Menu(ProjectListUIController* s) { return s->view->m_c1->selectedIndex(); }
    std::string ListFile() { return eng::files::ReadFile(ProjectListStore::Default().listFile).value_or("<none>"); }
    // Long press on a row, then the menu entry with that text.
    void Choose(ProjectListUIController* s, int row, const std::string& text) {
        // 0.6 s is just past the half second after which a held touch opens the menu.
        qtest::LongPress(RowCenter(row), 0.6f);
        ASSERT_EQ(Menu(s), 1);
        ui::List* menu = s->view->m_optionPop;
        // Found by its text, so the order of the menu entries may change without breaking the
        // tests.
        for (int i = 0; i < menu->numChildren(); ++i) {
            ui::Object* item = menu->GetChildAt(i);
            if (item->text() != text) continue;
            // Tap takes screen coordinates, so the middle of the item is converted from its own
            // space first.
            eng::Vec2 c = item->LocalToGlobal({item->width() / 2, item->height() / 2});
            qtest::Tap(c);
            Step(2);
            return;
        }
        // Like the ASSERT above, this returns from Choose only. The calling test goes on and
        // usually fails again at its next dialog check.
        FAIL() << "no menu entry " << text;
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::string root;
};

// The order comes from the position in the list file, not from the creation date: 丙 was stored
// last and is shown first, although its Create value is the smallest of the three.
TEST_F(ProjectListScreenTest, RowsShowTheNewestFirstWithDateEditingTimeAndIcon) {
    std::string a = Project("a"), b = Project("b"), c = Project("c");
    List({Entry("甲", a, "1700000000", 3700), Entry("乙", b, "1600000000", 59), Entry("丙", c, "1500000000", 90061)});
    ProjectListUIController* s = Open();
    EXPECT_EQ(s->title(), "Quillora");
    ASSERT_EQ(s->view->m_projectList->numItems(), 3);
    EXPECT_FALSE(s->view->m_n10->visible());
    struct Want {
        const char* name;
        std::string path, create;
        int timer;
    } want[] = {{"丙", c, "1500000000", 90061}, {"乙", b, "1600000000", 59}, {"甲", a, "1700000000", 3700}};
    for (int i = 0; i < 3; ++i) {
        auto* row = Row(s, i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), want[i].name);
        EXPECT_EQ(row->m_path->text(), want[i].path);
        EXPECT_EQ(row->m_create->text(), "创建日期 " + TimesTamp::GetTimeFormat(want[i].create));
        EXPECT_EQ(row->m_timer->text(), "创作时长 " + TimesTamp::parseTimeSeconds(want[i].timer, 1));
        EXPECT_EQ(row->m_icon->url(), "nocache://" + want[i].path + "/icon/icon.png");
    }
    // The loop compares with the same helper the expected text is built from, so this line pins
    // one literal result: 3700 s is 3600 + 60 + 40, one hour and one minute, with the 40 seconds
    // dropped.
    EXPECT_EQ(Row(s, 2)->m_timer->text(), "创作时长 1小时1分");
}

// List is not called, so this is the first start, where no list file exists yet, rather than a
// file holding an empty list.
TEST_F(ProjectListScreenTest, AnEmptyListShowsItsHint) {
    ProjectListUIController* s = Open();
    EXPECT_EQ(s->view->m_projectList->numItems(), 0);
    EXPECT_TRUE(s->view->m_n10->visible());
    EXPECT_EQ(Menu(s), 0);
}

TEST_F(ProjectListScreenTest, AHeldTouchShowsTheMenuAndItsReleaseOpensNothing) {
    std::string a = Project("a"), b = Project("b");
    List({Entry("a", a), Entry("b", b)});
    ProjectListUIController* s = Open();
    qtest::LongPress(RowCenter(0), 0.6f);
    Step(2);
    // The finger has been lifted by now. Without the check below, a release that also counted as a
    // tap on the row would go unnoticed.
    EXPECT_EQ(Menu(s), 1);
    EXPECT_TRUE(MapListUIController::opened.empty());
    EXPECT_EQ(StateManager::Instance()->CurState(), s);
    // A tap on the backdrop closes the menu.
    qtest::Tap(360, 1200);
    Step(2);
    EXPECT_EQ(Menu(s), 0);
    // A short tap opens the project of that row.
    qtest::Tap(RowCenter(1));
    Step(3);
    // Row 1 is the first entry stored, hence a. Comparing the whole vector also shows that neither
    // the long press nor the backdrop tap opened a project.
    EXPECT_EQ(MapListUIController::opened, (std::vector<std::string>{a}));
}

TEST_F(ProjectListScreenTest, AScrollBeforeHalfASecondShowsNoMenuAndOpensNothing) {
    std::vector<ProjectListItemModel> many;
    // Twenty rows of 88 are 1760 high, enough for the list to scroll.
    for (int i = 0; i < 20; ++i) many.push_back(Entry("p" + std::to_string(i), Project("p" + std::to_string(i))));
    List(many);
    ProjectListUIController* s = Open();
    eng::Vec2 from = RowCenter(3);
    // The final false leaves the finger down after the movement, so the frames that follow count
    // as holding; TouchUp ends the touch.
    qtest::Drag(from, {from.x, from.y - 120}, 4, false);
    qtest::StepFrames(24);  // held well past half a second, after the scroll
    qtest::TouchUp({from.x, from.y - 120});
    Step(3);
    // Proves that the drag really scrolled. If it had not, the missing menu would say nothing
    // about scrolling.
    EXPECT_GT(s->view->m_projectList->scrollPane()->posY(), 0);
    EXPECT_EQ(Menu(s), 0);
    EXPECT_TRUE(MapListUIController::opened.empty());
    // The next touch starts afresh: a long press works again.
    qtest::LongPress(RowCenter(2), 0.6f);
    EXPECT_EQ(Menu(s), 1);
}

TEST_F(ProjectListScreenTest, DeletingThroughTheMenuRemovesFolderRowAndListEntry) {
    std::string a = Project("a"), b = Project("b");
    List({Entry("a", a), Entry("b", b)});
    ProjectListUIController* s = Open();
    Choose(s, 1, "删除");  // row 1 is "a", the older one
    EXPECT_EQ(Menu(s), 0);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "确认删除该项目吗？");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    // The wait dialog is up from the confirm until the delete reports back.
    EXPECT_TRUE(DialogManager::isWait());
    // The delete runs on a worker and its result arrives in a later frame, so the test steps until
    // the toast, for at most 300 frames. The folder, row and list file are checked only after
    // that.
    ASSERT_TRUE(qtest::StepUntil([&] { return toasts->Shown("删除成功"); }, 300, "the delete"));
    EXPECT_FALSE(DialogManager::isWait());
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b + "/data/version.json"));
    EXPECT_EQ(s->view->m_projectList->numItems(), 1);
    EXPECT_EQ(Row(s, 0)->text(), "b");
    // Searched with its quotes, so that a longer path that merely begins with this one would not
    // match.
    EXPECT_EQ(ListFile().find("\"" + a + "\""), std::string::npos) << ListFile();
    EXPECT_NE(ListFile().find("\"" + b + "\""), std::string::npos);

    // The last one: the hint comes back.
    Choose(s, 0, "删除");
    // The toast of the first delete is still in the capture, so the wait below counts two of them;
    // Shown would already be true and end the wait at once.
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    // The folder goes on the worker; the row, the list file and the hint
    // follow once the main loop hears of it.
    ASSERT_TRUE(qtest::StepUntil([&] { return std::count(toasts->texts().begin(), toasts->texts().end(), "删除成功") == 2; }, 300, "the second delete"));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(s->view->m_n10->visible());
    EXPECT_EQ(ListFile(), "{\"list\":[]}");
}

// A Path from the list file is never trusted as a folder to wipe: "/", the
// root itself and folders outside it stay, and so do their entries.
TEST_F(ProjectListScreenTest, AnEntryOutsideTheRootIsNeverDeleted) {
    qtest::TempDir outside;
    ASSERT_TRUE(eng::files::WriteFileAtomic(outside / "x/data/version.json", "{}"));
    // The root without its final "/" is the same folder spelled differently, so a plain text
    // comparison with the root would not recognise it.
    std::string rootNoSlash = root.substr(0, root.size() - 1);
    List({Entry("slash", "/"), Entry("outside", outside / "x"), Entry("root", rootNoSlash)});
    ProjectListUIController* s = Open();
    ASSERT_EQ(s->view->m_projectList->numItems(), 3);
    // Read after Open, so the comparison at the end covers only what the three attempts do to the
    // file.
    std::string before = ListFile();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        Choose(s, row, "删除");
        ASSERT_TRUE(qtest::DialogCapture::Confirm());
        // A fixed number of frames, because the point is that nothing is deleted; they give a
        // wrongly started delete time to show.
        Step(30);
        EXPECT_FALSE(DialogManager::isWait());
    }
    // One refusal is expected for each entry. Shown would already hold after the first, so the
    // toasts are counted, each match adding 1.
    int refused = 0;
    for (const std::string& t : toasts->texts()) refused += t == "删除失败";
    EXPECT_EQ(refused, 3);
    EXPECT_FALSE(toasts->Shown("删除成功"));
    EXPECT_TRUE(fs::exists(outside / "x/data/version.json"));
    EXPECT_TRUE(fs::exists(root));
    EXPECT_EQ(s->view->m_projectList->numItems(), 3);
    EXPECT_EQ(ListFile(), before);
}

TEST_F(ProjectListScreenTest, TheBackKeyAsksBeforeQuitting) {
    ProjectListUIController* s = Open();
    qtest::BackKey();
    Step(2);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "确定要退出应用吗？");
    ASSERT_TRUE(qtest::DialogCapture::Cancel());
    Step(2);
    // Cancelling must leave both the application and the screen running; only the second round,
    // answered with confirm, may request the quit.
    EXPECT_FALSE(eng::Engine::Get().quitRequested());
    EXPECT_TRUE(s->isRunning());
    Step(8);  // past the stack's pause between two back keys
    qtest::BackKey();
    Step(2);
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(1);
    EXPECT_TRUE(eng::Engine::Get().quitRequested());
}

// The statistics file is written while another screen covers the list, and the Pop that uncovers
// the list makes it read the file. Only the entry named in the file gains time: a goes from 10 to
// 3610, b stays at 20.
TEST_F(ProjectListScreenTest, ReturningToTheListFoldsInTheEditingTime) {
    std::string a = Project("a"), b = Project("b");
    List({Entry("a", a, "1", 10), Entry("b", b, "1", 20)});
    ProjectListUIController* s = Open();
    auto* other = BaseController::CreateK<shelltest::PlainScreen>();
    StateManager::Instance()->Push(other);
    Step(3);
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::StatisticsPath(), R"({"name":"a","timer":3600})"));
    StateManager::Instance()->Pop();
    Step(3);
    EXPECT_TRUE(s->isRunning());
    EXPECT_EQ(Row(s, 1)->m_timer->text(), "创作时长 " + TimesTamp::parseTimeSeconds(3610, 1));
    EXPECT_EQ(Row(s, 0)->m_timer->text(), "创作时长 " + TimesTamp::parseTimeSeconds(20, 1));
    // The file has to be gone once it is counted, or the next return would add the same 3600
    // seconds again.
    EXPECT_FALSE(eng::files::Exists(Config::StatisticsPath()));
    EXPECT_NE(ListFile().find("\"Timer\":3610"), std::string::npos) << ListFile();
}

// The path decides what counts as a duplicate: the second entry has another name, date and time
// but the same path, and the stored entry stays as it was.
TEST_F(ProjectListScreenTest, TheCreationResultIsAddedOnceAndShownOnReturn) {
    std::string a = Project("a");
    ProjectListUIController* s = Open();
    s->AddItem(std::any());  // cancelled: nothing
    // An empty result must not even create the list file.
    EXPECT_FALSE(eng::files::Exists(ProjectListStore::Default().listFile));
    s->AddItem(std::any(Entry("新项目", a, "1700000000", 0)));
    std::string once = ListFile();
    EXPECT_EQ(once, "{\"list\":[{\"Name\":\"新项目\",\"Path\":\"" + a + "\",\"Create\":\"1700000000\",\"Timer\":0}]}");
    s->AddItem(std::any(Entry("again", a, "1800000000", 5)));
    EXPECT_EQ(ListFile(), once);
    // AddItem is called directly here, without a screen closing above the list, so the rows are
    // refreshed by hand.
    s->RefreshView();
    EXPECT_EQ(s->view->m_projectList->numItems(), 1);
    EXPECT_FALSE(s->view->m_n10->visible());
    EXPECT_EQ(Row(s, 0)->text(), "新项目");
}

// ---- the online checks, against a loopback server

class OnlineChecksTest : public ProjectListScreenTest {
public:
    // The address has to be stored before Open, since the screen starts its requests on its own
    // once it is opened.
    void SetUp() override {
        ProjectListScreenTest::SetUp();
        ASSERT_TRUE(server.ok());
        eng::Prefs::SetString("SiteURL", server.Url(""));
    }
    qtest::HttpServer server;
};

TEST_F(OnlineChecksTest, ANewerNoticeShowsAsPlainTextAndOnlyConfirmStoresItsDate) {
    // Carries a link tag on purpose: text from the server has to appear with its tags as plain
    // characters, not as something that can be tapped.
    const std::string content = "更新了<a href=\"https://evil.example\">点这里</a>的内容";
    Json notice = {{"date", "1.2.0"}, {"title", "公告"}, {"content", content}};
    server.Set("/quillora/notice", {200, notice.dump(), "application/json"});
    server.Set("/quillora/version", {200, R"({"version":"0.0.1"})", "application/json"});
    Open();
    ASSERT_TRUE(qtest::StepUntil([] { return DialogManager::Inst().bbsDialog.get() != nullptr &&
                                             DialogManager::Inst().bbsDialog->isRunning(); },
                                 200, "the notice"));
    auto* view = DialogManager::Inst().bbsDialog->view;
    EXPECT_EQ(view->m_top->text(), "公告");
    EXPECT_EQ(view->m_title->text(), content);
    // Equal text does not settle how it is drawn, so markup must be off and no link area may
    // exist.
    EXPECT_FALSE(view->m_title->markup());
    EXPECT_TRUE(view->m_title->LinkAreas().empty());
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    // The date is kept as the last one confirmed; the next test starts from this value and expects
    // no dialog.
    EXPECT_EQ(eng::Prefs::GetString("notice", ""), "1.2.0");
}

TEST_F(OnlineChecksTest, AnOldNoticeIsNotShownAndANewerVersionShowsTheDot) {
    // The same date the server sends: an equal date is not a newer one.
    eng::Prefs::SetString("notice", "1.2.0");
    server.Set("/quillora/notice", {200, R"({"date":"1.2.0","title":"t","content":"c"})", "application/json"});
    // The url is a number where text would be expected; the dot must appear all the same.
    server.Set("/quillora/version", {200, R"({"version":"9.0.0","url":5})", "application/json"});
    ProjectListUIController* s = Open();
    ASSERT_TRUE(qtest::StepUntil([&] { return s->view->m_top->m_moreBtn->m_n7->visible(); }, 200, "the dot"));
    // The dot only proves that the version answer arrived. The notice request is awaited too, and
    // given ten more frames for its answer, since a missing dialog means nothing before that.
    ASSERT_TRUE(qtest::StepUntil([&] { return server.Hits("/quillora/notice") == 1; }, 200, "the notice request"));
    Step(10);
    EXPECT_EQ(DialogManager::Inst().bbsDialog.get(), nullptr);
}

TEST_F(OnlineChecksTest, ErrorsAndUnreadableAnswersDoNothing) {
    // The body would be a valid and newer notice, so only the status 500 can keep it from being
    // shown.
    server.Set("/quillora/notice", {500, R"({"date":"9.9.9","title":"t","content":"c"})", "application/json"});
    server.Set("/quillora/version", {200, "not json", "application/json"});
    ProjectListUIController* s = Open();
    ASSERT_TRUE(qtest::StepUntil([&] { return server.TotalHits() >= 2; }, 200, "both requests"));
    Step(20);
    EXPECT_FALSE(s->view->m_top->m_moreBtn->m_n7->visible());
    EXPECT_EQ(DialogManager::Inst().bbsDialog.get(), nullptr);
    EXPECT_EQ(eng::Prefs::GetString("notice", "0.0.0"), "0.0.0");
}

TEST_F(ProjectListScreenTest, WithoutASiteNothingIsAsked) {
    // Must exist before Open, or the message logged during opening would be missed.
    eng::LogCapture log;
    eng::Prefs::SetString("SiteURL", "");
    ProjectListUIController* s = Open();
    Step(20);
    EXPECT_TRUE(log.Contains("no site set"));
    EXPECT_FALSE(s->view->m_top->m_moreBtn->m_n7->visible());
    EXPECT_EQ(DialogManager::Inst().bbsDialog.get(), nullptr);
}

// ---- backups (the publishing screen, type 4)

TEST_F(ProjectListScreenTest, BackingUpThroughTheMenuWritesAZipOfConfigAndProject) {
    // The folder and the list entry have different names on purpose: the zip checked below is
    // named after the folder 我的游戏, not after the entry 游戏.
    std::string a = Project("我的游戏");
    ASSERT_TRUE(eng::files::WriteFileAtomic(a + "/audio/BGM/heavy.metal.ogg", "OggS"));
    // A config.txt at the project's root must not replace the start-up record.
    ASSERT_TRUE(eng::files::WriteFileAtomic(a + "/config.txt", R"({"type":1})"));
    // What an interrupted run left behind must not reach the zip.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ReleasePath() + "assets/stale.txt", "old"));
    List({Entry("游戏", a)});
    ProjectListUIController* s = Open();
    Choose(s, 0, "备份");
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "备份过程中不可中断，是否继续？");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    Step(1);
    // The backup takes its source from this global, which the menu sets before it opens the
    // publishing screen.
    EXPECT_EQ(Config::ProjectPath, a);
    ASSERT_EQ(s->children().size(), 1u);
    auto* release = dynamic_cast<ReleaseUIController*>(s->children()[0]);
    ASSERT_NE(release, nullptr);
    EXPECT_TRUE(eng::Engine::Get().keepAwake());
    // The back key cannot interrupt it.
    qtest::BackKey();
    Step(1);
    EXPECT_TRUE(release->isRunning());
    EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);

    // The handle becomes empty when the screen is destroyed, so the wait can test it; the raw
    // pointer would dangle by then.
    eng::Handle<ReleaseUIController> alive(release);
    ASSERT_TRUE(qtest::StepUntil([&] { return !alive; }, 600, "the backup to end"));
    EXPECT_FALSE(eng::Engine::Get().keepAwake());
    std::string message = qtest::DialogCapture::OpenMessage();
    ASSERT_EQ(message.rfind("备份成功\n", 0), 0u) << message;
    // The dialog text is the success line followed by the path, so the rest of the message is the
    // zip itself.
    std::string zip = message.substr(std::string("备份成功\n").size());
    EXPECT_EQ(fs::path(zip).parent_path(), fs::path(root).parent_path());
    std::string stem = fs::path(zip).filename().string();
    EXPECT_EQ(stem.rfind("我的游戏_", 0), 0u) << stem;
    // Sizes are in bytes: four characters of three bytes and "_" make 13, then 12 for the time
    // stamp and 4 for ".zip", 29 in all.
    EXPECT_EQ(stem.size(), std::string("我的游戏_").size() + 12 + 4) << stem;
    // An exact set, so the stale file and any stray entry would fail here. The project's own
    // config.txt would share its name with the start-up record, so the content check below tells
    // the two apart.
    EXPECT_EQ(ZipEntries(zip), (std::set<std::string>{"assets/config.txt", "assets/data/version.json",
                                                      "assets/data/mapinfos.json", "assets/audio/BGM/heavy.metal.ogg"}));
    EXPECT_EQ(ZipEntry(zip, "assets/config.txt"), "{\"type\":4,\"version\":\"" + Config::Version + "\"}");
    EXPECT_EQ(ZipEntry(zip, "assets/data/version.json"), R"({"version":"1.3"})");
    // The work folder may outlive the success dialog for a while, hence a wait instead of a direct
    // check.
    ASSERT_TRUE(qtest::StepUntil([] { return !fs::exists(Config::ZipCacheFolder()); }, 300, "the clean-up"));
    EXPECT_TRUE(s->isRunning());
}

// One way for the publishing screen to end. A null toast stands for the case that succeeds;
// otherwise it is the failure text expected.
struct ReleaseCase {
    const char* label;
    int type;
    bool projectMissing;
    const char* toast;
};

class ReleaseEndingsTest : public ProjectListScreenTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Every ending removes the screen and the work folder; only a backup that
// succeeded gives "ok".
TEST_P(ReleaseEndingsTest, EveryEndingCleansUpAndOnlyASuccessGivesOk) {
    const ReleaseCase& c = GetParam();
    std::string p = Project("proj");
    // Set by hand because these cases start the screen directly, without the list's menu that
    // would otherwise set it.
    Config::ProjectPath = c.projectMissing ? root + "missing" : p;
    auto* starter = BaseController::CreateK<StarterScreen>();
    StateManager::Instance()->Push(starter);
    Step(3);
    // Results are collected because the callback may run more than once; the last one is what
    // counts. The lambda holds this vector by reference, so the screen has to be closed before the
    // test returns, which the wait below ensures.
    std::vector<std::string> results;
    ReleaseInfo info;
    info.appname = "proj";
    info.type = c.type;
    BaseController* release = starter->AddChildScreen("ReleaseUIController", info, [&](const std::any& r) {
        // Null when the result is empty or no string; the marker then keeps it apart from "ok".
        const std::string* t = std::any_cast<std::string>(&r);
        results.push_back(t ? *t : "<empty>");
    });
    ASSERT_NE(release, nullptr);
    eng::Handle<BaseController> alive(release);
    ASSERT_TRUE(qtest::StepUntil([&] { return !alive; }, 600, "the screen to close"));
    ASSERT_TRUE(qtest::StepUntil([] { return !fs::exists(Config::ZipCacheFolder()); }, 300, "the clean-up"));
    EXPECT_FALSE(eng::Engine::Get().keepAwake());
    ASSERT_FALSE(results.empty());
    // A failed run must leave no zip in the root, not even a partial one, and a success exactly
    // one.
    int zips = 0;
    for (const std::string& n : eng::files::ListDirectory(root)) zips += fs::path(n).extension() == ".zip";
    if (c.toast) {
        EXPECT_TRUE(toasts->Shown(c.toast)) << c.toast;
        EXPECT_EQ(results.back(), "<empty>");
        EXPECT_EQ(zips, 0);
    } else {
        EXPECT_EQ(results.back(), "ok");
        EXPECT_EQ(zips, 1);
    }
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Endings, ReleaseEndingsTest,
                         ::testing::Values(ReleaseCase{"Backup", 4, false, nullptr},
                                           ReleaseCase{"NoProjectFolder", 4, true, "配置失败"},
                                           ReleaseCase{"GameWithoutOwnPackage", 3, false, "读取失败"}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& i) { return std::string(i.param.label); });

TEST_F(ProjectListScreenTest, TwoBackupsInOneSecondGetNamesOfTheirOwn) {
    std::string stamp = "261226120000";
    std::string first = ReleaseUIController::BackupPath(root, "游戏", stamp);
    EXPECT_EQ(first, root + "游戏_" + stamp + ".zip");
    // BackupPath only picks a name, so the file is created here to make the first name taken; the
    // second call then has to add "_1".
    ASSERT_TRUE(eng::files::WriteFileAtomic(first, "x"));
    EXPECT_EQ(ReleaseUIController::BackupPath(root, "游戏", stamp), root + "游戏_" + stamp + "_1.zip");

    struct Case {
        std::string name, want;
    } cases[] = {
        {"plain", "plain"},
        {"../x/y", ".._x_y"},
        {"a\\b", "a_b"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there", "tab_here"},
        {std::string(250, 'x'), std::string(200, 'x')},
        // 67 three-byte characters are 201 bytes: cut before the last one.
        {[] { std::string s; for (int i = 0; i < 67; ++i) s += "中"; return s; }(),
         [] { std::string s; for (int i = 0; i < 66; ++i) s += "中"; return s; }()},
    };
    // Separators and control characters become "_", while dots stay. The limit is 200 bytes, not
    // characters: 66 characters of three bytes fill 198, and the 67th would end at 201, so it is
    // dropped whole rather than split.
    for (const Case& c : cases) EXPECT_EQ(ReleaseUIController::SafeFileName(c.name), c.want) << c.name;
    // Whatever the name, the zip lands directly in the root.
    EXPECT_EQ(fs::path(ReleaseUIController::BackupPath(root, "../../etc/x", stamp)).parent_path().string() + "/", root);
}

}  // namespace
