/*
 * Drives the settings screen frame by frame and checks its rows, backup switch, cache clearing and
 * update check through what a user would see. The base fixture registers the UI package, loaders
 * and controller, and captures toasts; the derived one serves version records and packages from a
 * local HTTP server and swaps the installer for a shell command. A test opens the screen, clicks a
 * row, steps frames until a toast or dialog shows, then inspects the config, the files or the
 * server's hit count. Each fixture sets up its base first and tears it down last.
 */
#include "engine/log.h"
#include "projects/screens/SettingUIController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "device/AppOption.h"
#include "device/FileOperate.h"
#include "device/Spawn.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/prefs.h"
#include "shell/media/DownloadManager.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/DialogManager.h"
#include "shell/utils/Encrypt.h"
#include "support/http_server.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/controller.h"
#include "ui/factory.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_LongButton.h"
#include "ui_bindings/editor/UI_NormalSwitch.h"
#include "ui_bindings/editor/UI_SettingPanel.h"

namespace fs = std::filesystem;
using State1_0::StateManager;
using State1_0::UState;

namespace {

class SettingScreenTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        UState::RegisterType<SettingUIController>();
        eng::Prefs::SetString("SiteURL", "");
    }
    // Workers are joined before anything else, so no background file job is still running while
    // the registrations, the toast capture and the base fixture go away.
    void TearDown() override {
        FileOperate::JoinWorkers();
        ui::ObjectFactory::ClearRegistrations();
        toasts.reset();
        ShellTest::TearDown();
    }
    // Pushes a new screen and steps 12 frames, so that its view and list rows exist before a test
    // reads them. The tests use the raw pointer but never delete it.
    SettingUIController* Open() {
        auto* s = BaseController::CreateK<SettingUIController>();
        StateManager::Instance()->Push(s);
        Step(12);
        return s;
    }
    // A list's child position need not equal its item number, so each child is asked which item it
    // shows. Null means that item i has no child at the moment or that the child is not a long
    // button.
    EventEditor::UI_LongButton* Row(SettingUIController* s, int i) {
        ui::List* l = s->view->m_btns;
        for (int c = 0; c < l->numChildren(); ++c)
            if (l->ChildIndexToItemIndex(c) == i) return dynamic_cast<EventEditor::UI_LongButton*>(l->GetChildAt(c));
        return nullptr;
    }

    // Held by pointer so that a test can replace the capture and forget the toasts seen so far.
    std::unique_ptr<qtest::ToastCapture> toasts;
};

TEST_F(SettingScreenTest, TheRowsSeparatorsAndTheBackupSwitch) {
    // Stored before the screen opens, because the switch is expected to start from the saved
    // value.
    Config::SetBackup(1);
    SettingUIController* s = Open();
    EXPECT_EQ(s->view->m_name->text(), Config::AppName);
    EXPECT_NE(s->view->m_version->text().find(Config::Version), std::string::npos);
    EXPECT_EQ(s->view->m_btns->numItems(), SettingUIController::kRows);
    for (int i = 0; i < SettingUIController::kRows; ++i) {
        EventEditor::UI_LongButton* r = Row(s, i);
        ASSERT_NE(r, nullptr) << i;
        // Separators use page 1 of the row's controller. The m_n12 part is hidden on them and on
        // the backup row.
        const bool separator = i == 0 || i == 5 || i == 8;
        EXPECT_EQ(r->m_c1->selectedIndex(), separator ? 1 : 0) << i;
        EXPECT_EQ(r->m_n12->visible(), !separator && i != SettingUIController::kBackupRow) << i;
    }
    EXPECT_EQ(Row(s, 1)->title(), "检查更新");
    EXPECT_EQ(Row(s, 11)->title(), "裁剪工具");
    EventEditor::UI_NormalSwitch* sw = s->backupSwitch();
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->selected());
    EXPECT_FLOAT_EQ(sw->scaleX(), 0.8f);
    // A tap on the switch turns the stored setting off, and on again.
    eng::Vec2 p = sw->LocalToGlobal({sw->width() / 2, sw->height() / 2});
    // One point serves both taps. Two frames after each let the input be handled before the switch
    // and the setting are read.
    qtest::Tap(p);
    Step(2);
    EXPECT_FALSE(sw->selected());
    EXPECT_EQ(Config::Backup(), 0);
    qtest::Tap(p);
    Step(2);
    EXPECT_EQ(Config::Backup(), 1);
}

TEST_F(SettingScreenTest, WithoutASiteTheCheckFailsAtOnceAndTheToolsAreOpenedByName) {
    SettingUIController* s = Open();
    s->ClickBtns(1);
    // No frame is stepped after the click, so the failure has to be reported inside ClickBtns
    // itself.
    EXPECT_TRUE(toasts->Shown("检测失败"));
    EXPECT_FALSE(DialogManager::isWait());
    eng::LogCapture log;
    for (int row : {9, 10, 11}) {
        s->ClickBtns(row);
        Step(2);
    }
    for (const char* tool : {"DrawUIController", "MergeUIController", "ClippingUIController"})
        EXPECT_TRUE(log.Contains(tool)) << tool;
    EXPECT_TRUE(s->isRunning());
}

TEST_F(SettingScreenTest, ClearingTheCacheAsksWithItsSizeThenDeletesIt) {
    SettingUIController* s = Open();
    s->ClearCache();
    EXPECT_TRUE(toasts->Shown("没有缓存需要清理"));
    // 2048 bytes are 2 x 1024, which is the "2K" in the question below.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::CacheFolder() + "png/a.data", std::string(2048, 'x')));
    s->ClearCache();
    Step(2);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "2K 缓存,确定需要清理吗?");
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    // Deleting ends some frames after the confirmation, so the test steps up to 300 frames for the
    // toast.
    ASSERT_TRUE(qtest::StepUntil([&] { return toasts->Shown("清理完成"); }, 300, "the clean-up"));
    EXPECT_FALSE(fs::exists(Config::CacheFolder()));
    EXPECT_FALSE(DialogManager::isWait());
}

class UpdateTest : public SettingScreenTest {
public:
    void SetUp() override {
        SettingScreenTest::SetUp();
        ASSERT_TRUE(server.ok());
        // Must follow the base SetUp, which writes the same preference and would otherwise replace
        // the server's address.
        eng::Prefs::SetString("SiteURL", server.Url(""));
        // The installer writes what it was given, so the test sees it ran.
        installed = tmp_ / "installed.txt";
        // With "sh -c", the first argument after the script becomes $0, so the script copies the
        // package whose path is appended to the command. The target path sits in single quotes and
        // must not contain one.
        AppOption::SetInstallerCommand({"sh", "-c", "cat \"$0\" > '" + installed + "'"});
    }
    void TearDown() override {
        AppOption::SetInstallerCommand({});
        SettingScreenTest::TearDown();
    }
    // Publishes a version record. The JSON is joined without escaping, so arguments must not hold
    // quotes or backslashes. A force of "y" marks an update that may not be declined.
    void Version(const std::string& version, const std::string& md5, const std::string& force = "n") {
        const std::string rec = "{\"version\":\"" + version + "\",\"url\":\"" + server.Url("/pkg/game.apk") +
                                "\",\"content\":\"有新版本\",\"force\":\"" + force + "\",\"md5\":\"" + md5 + "\"}";
        server.Set("/quillora/version", {200, rec, "application/json"});
    }
    bool WaitInstalled() {
        return qtest::StepUntil(
            [&] {
                // Three things must hold: an installer was started, it exited with 0, and its
                // output file exists.
                return AppOption::lastPid() > 0 && device::WaitProgram(AppOption::lastPid()) == 0 &&
                       eng::files::Exists(installed);
            },
            300, "the installer");
    }
    qtest::HttpServer server;
    std::string installed;
    const std::string body = "the new package";
};

TEST_F(UpdateTest, TheAnswersOfTheVersionRecord) {
    SettingUIController* s = Open();
    // The last case carries a higher version in a 500 reply, so the status has to count before the
    // body does.
    struct Case {
        const char* what;
        qtest::HttpServer::Response answer;
        const char* toast;
    } cases[] = {
        {"the same version", {200, "{\"version\":\"" + Config::Version + "\"}", "application/json"}, "已经是最新的"},
        {"an older version", {200, R"({"version":"0.0.1"})", "application/json"}, "已经是最新的"},
        {"not a record", {200, "not json", "application/json"}, "检测失败"},
        {"a server error", {500, R"({"version":"9.9.9"})", "application/json"}, "检测失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset first; a direct assignment would build the new capture while the old one was still
        // alive.
        toasts.reset();
        toasts = std::make_unique<qtest::ToastCapture>();
        server.Set("/quillora/version", c.answer);
        s->ClickBtns(1);
        EXPECT_TRUE(DialogManager::isWait());
        ASSERT_TRUE(qtest::StepUntil([&] { return toasts->Shown(c.toast); }, 300, c.toast));
        EXPECT_FALSE(DialogManager::isWait());
        EXPECT_EQ(qtest::DialogCapture::Open(), nullptr);
    }
}

TEST_F(UpdateTest, CancellingARequiredUpdateQuitsAndAnOptionalOneDoesNot) {
    SettingUIController* s = Open();
    // The order matters: nothing here clears a quit request, so the optional update has to be
    // tried before the required one.
    for (const char* force : {"n", "y"}) {
        Version("99.0.0", "00", force);
        s->ClickBtns(1);
        ASSERT_TRUE(qtest::StepUntil([] { return qtest::DialogCapture::Open() != nullptr; }, 300, "the dialog"));
        EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "有新版本");
        ASSERT_TRUE(qtest::DialogCapture::Cancel());
        Step(2);
        EXPECT_EQ(eng::Engine::Get().quitRequested(), std::string(force) == "y") << force;
    }
}

TEST_F(UpdateTest, ADownloadMatchingItsUpperCaseMd5IsInstalledAndKeptForTheNextTime) {
    server.Set("/pkg/game.apk", {200, body});
    std::string md5 = Encrypt::MD5Encrypt(body);
    // std::toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Version("99.0.0", md5);
    SettingUIController* s = Open();
    s->ClickBtns(1);
    ASSERT_TRUE(qtest::StepUntil([] { return qtest::DialogCapture::Open() != nullptr; }, 300, "the dialog"));
    ASSERT_TRUE(qtest::DialogCapture::Confirm());
    ASSERT_TRUE(WaitInstalled());
    EXPECT_EQ(eng::files::ReadFile(installed).value_or(""), body);
    EXPECT_FALSE(DialogManager::isProcess());
    EXPECT_EQ(server.Hits("/pkg/game.apk"), 1);
    // Again: the cached package is installed without a second download.
    fs::remove(installed);
    // The output file was removed first, so its return proves a second install, while the
    // unchanged hit count proves the cache was used.
    s->DownloadApp(server.Url("/pkg/game.apk"), md5);
    ASSERT_TRUE(WaitInstalled());
    EXPECT_EQ(server.Hits("/pkg/game.apk"), 1);
}

TEST_F(UpdateTest, ADownloadWithAnotherMd5IsDeletedAndNotInstalled) {
    server.Set("/pkg/game.apk", {200, body});
    SettingUIController* s = Open();
    // Calling DownloadApp directly skips the version check and the dialog. The digest belongs to
    // another text, so the served body cannot match it.
    s->DownloadApp(server.Url("/pkg/game.apk"), Encrypt::MD5Encrypt("something else"));
    EXPECT_TRUE(DialogManager::isProcess());
    // The back key does nothing while the download runs.
    qtest::BackKey();
    Step(1);
    EXPECT_TRUE(s->isRunning());
    ASSERT_TRUE(qtest::StepUntil([&] { return toasts->Shown("更新失败"); }, 300, "the refusal"));
    EXPECT_FALSE(DialogManager::isProcess());
    // The rejected package must leave the cache too, or a later attempt could pick it up again.
    EXPECT_FALSE(fs::exists(DownloadManager::GetCachePath(server.Url("/pkg/game.apk"))));
    EXPECT_FALSE(fs::exists(installed));
    s->DownloadApp("", "");
    EXPECT_TRUE(toasts->Shown("更新失败"));
}

}  // namespace
