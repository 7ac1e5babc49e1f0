/*
 * Starts the Launch component against a config.txt written into the test's assets folder and
 * checks what the launch leaves behind. The "type" in that record picks the mode, and a record
 * that is absent or cannot be used ends in Quit. An editor start then waits for a storage
 * permission answer, which the tests send by hand over the message channel. A game start goes
 * straight to loading the project and its first screen. Much of what a launch touches is global,
 * so the fixture restores it after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/platform.h"
#include "data/store/single_data.h"
#include "device/AndroidPermission.h"
#include "device/MessageChannel.h"
#include "device/Plugins.h"
#include "engine/files.h"
#include "engine/log.h"
#include "shell/launch/Launch.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui_bindings/editor/UI_DialogPopup.h"
#include "ui_bindings/editor/UI_Popup.h"
#include "ui_bindings/editor/UI_TopBar.h"
#include "ui_bindings/editor/UI_textBtn.h"
#include "ui_bindings/emojies.h"

using State1_0::StateManager;
using State1_0::UState;

namespace {

// Stand-ins for the two first screens, registered under their names.
class ProjectListUIController : public shelltest::PlainScreen {};
class GameTittleUICtrl : public UState {};

// Notes each permission request and never answers it. The tests send the answer themselves through
// Answer(), so they decide when it comes and can look at the state before it.
class RecordingPermission : public device::PermissionPlugin {
public:
    void SetCallback(const std::string&, const std::string&) override {}
    void checkPermissionForOstrel(const std::vector<std::string>& list) override { asked.push_back(list); }
    std::vector<std::vector<std::string>> asked;
};

class LaunchTest : public shelltest::ShellTest {
public:
    // The raw pointer has to be taken before the move, since the unique_ptr is empty afterwards.
    // The plugin then belongs to device::Plugins, so the pointer is good until TearDown replaces
    // it. The two screens must be registered before a launch tries to push them by name.
    void SetUp() override {
        ShellTest::SetUp();
        auto p = std::make_unique<RecordingPermission>();
        permission = p.get();
        device::Plugins::SetPermission(std::move(p));
        UState::RegisterType<ProjectListUIController>();
        UState::RegisterType<GameTittleUICtrl>();
    }
    // A launch sets the loader class, the factory registrations and the default font, all of them
    // global. They are cleared here so that the next test sees only what its own launch did. The
    // base class goes last because it tears down what the rest stands on.
    void TearDown() override {
        device::Plugins::SetPermission(nullptr);
        ui::ObjectFactory::SetLoaderClass(nullptr);
        ui::ObjectFactory::ClearRegistrations();
        ui::Config::defaultFont.clear();
        DataPlatform::Reset();
        SingleData::ResetForTest();
        Config::isGame = true;
        ShellTest::TearDown();
    }
    // ASSERT_TRUE returns from this helper only. After a failed write the test is marked as
    // failed, but its body still runs on.
    void WriteConfig(const std::string& text) { ASSERT_TRUE(eng::files::WriteFileAtomic(assets_ + "/config.txt", text)); }
    // The mode is settled while AddComponent runs, so callers can read mode() without stepping a
    // frame. Write config.txt before calling this. The appKey and channel values turn up again in
    // the statistics call that the editor tests look for.
    Launch* Start(bool showlog = true) {
        Launch::Settings s;
        s.showlog = showlog;
        s.appKey = "key";
        s.channel = "test";
        return eng::Node::Create("Start")->AddComponent<Launch>(s);
    }
    // Plays the part of the platform's permission reply: "true" means granted and "false" refused.
    // The frame that follows lets the launch act on it.
    void Answer(const std::string& text) {
        device::MessageChannel::Send(AndroidPermission::Name, "Receive", text);
        Step(1);
    }
    RecordingPermission* permission = nullptr;
};

TEST_F(LaunchTest, TheRecordChoosesTheMode) {
    struct Case {
        const char* text;  // nullptr: no file
        Launch::Mode mode;
        const char* firstScreen;
        // Compared only when the mode is not Quit, so the value in the Quit rows has no effect.
        bool game;
    };
    const Case cases[] = {
        {R"({"type":1,"version":"1.0.0"})", Launch::Mode::Editor, nullptr, false},
        {R"({"type":2,"version":"1.0.0"})", Launch::Mode::Game, "GameTittleUICtrl", true},
        {R"({"type":3,"version":"1.0.0"})", Launch::Mode::Game, "GameTittleUICtrl", true},
        {R"({"type":4,"version":"1.0.0"})", Launch::Mode::Idle, nullptr, true},
        {nullptr, Launch::Mode::Quit, nullptr, true},
        {"", Launch::Mode::Quit, nullptr, true},
        {"  \n", Launch::Mode::Quit, nullptr, true},
        {R"({"type":1,)", Launch::Mode::Quit, nullptr, true},
        {"[1]", Launch::Mode::Quit, nullptr, true},
        {R"({"type":"x"})", Launch::Mode::Quit, nullptr, true},
    };
    // All rows share one fixture, so each pass has to undo the one before: engine, screen, config
    // file and recorded requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        eng::Engine::Reset();
        UseHeadless(720, 1280);
        // The row without a file follows the type 4 row. If the old file stayed, that row would
        // read type 4 and end in Idle instead of Quit.
        eng::files::RemoveAll(assets_ + "/config.txt");
        // The plugin outlives the engine reset, so the request recorded by the type 1 row would
        // otherwise still be there when the Idle row expects none.
        permission->asked.clear();
        if (c.text) WriteConfig(c.text);
        Config::isGame = false;  // start-up reads the assets whatever the flag was
        Launch* l = Start();
        EXPECT_EQ(l->mode(), c.mode);
        EXPECT_EQ(eng::Engine::Get().quitRequested(), c.mode == Launch::Mode::Quit);
        if (c.mode != Launch::Mode::Quit) {
            EXPECT_EQ(Config::isGame.load(), c.game);
        }
        // The first screen is not current as soon as Start() returns; it is looked up after two
        // frames.
        Step(2);
        UState* cur = StateManager::Instance()->CurState();
        if (c.firstScreen) {
            ASSERT_NE(cur, nullptr);
            EXPECT_EQ(cur->name(), c.firstScreen);
        } else {
            EXPECT_EQ(cur, nullptr);
        }
        // Neither mode may do editor work, so there is no permission request and the editor's
        // package stays unloaded.
        if (c.mode == Launch::Mode::Quit || c.mode == Launch::Mode::Idle) {
            EXPECT_TRUE(permission->asked.empty());
            EXPECT_EQ(ui::Packages::Get("EventEditor"), nullptr);
        }
    }
}

TEST_F(LaunchTest, EditorStartPreparesTheEditorAndAsksForStorage) {
    WriteConfig(R"({"type":1,"version":"1.0.0"})");
    eng::LogCapture cap;
    Launch* l = Start();
    EXPECT_TRUE(cap.Contains("加载配置"));
    EXPECT_TRUE(cap.Contains("加载编辑器"));
    EXPECT_EQ(ui::Config::defaultFont, "腾祥嘉丽超细圆简");
    EXPECT_NE(ui::Packages::Get("EventEditor"), nullptr);
    EXPECT_TRUE(ui::ObjectFactory::IsRegistered(EventEditor::UI_TopBar_Gen::URL));
    EXPECT_NE(dynamic_cast<TextureLoader*>(ui::ObjectFactory::NewLoader()), nullptr);
    ASSERT_EQ(permission->asked.size(), 1u);
    EXPECT_EQ(permission->asked[0], (std::vector<std::string>{"android.permission.WRITE_EXTERNAL_STORAGE"}));
    // Still false here because nobody has answered the request, and for the same reason no screen
    // has been pushed.
    EXPECT_FALSE(l->isrequest);
    EXPECT_EQ(StateManager::Instance()->CurState(), nullptr);

    // The toast factory makes the editor's toast.
    PopupManager::ShowMessage("已保存", true);
    ASSERT_EQ(PopupManager::Inst()->popupList.size(), 1u);
    auto* toast = dynamic_cast<EventEditor::UI_Popup*>(PopupManager::Inst()->popupList[0].get());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->m_title->text(), "已保存");
    EXPECT_TRUE(cap.Contains("showpop"));
    // And the data layer's toasts come the same way.
    DataPlatform::Toast("读档失败");
    EXPECT_EQ(PopupManager::Inst()->popupList.size(), 2u);
}

// The platform may report the same grant more than once. The first answer sets isrequest, and the
// second must neither push a second screen nor repeat the statistics calls.
TEST_F(LaunchTest, TwoGrantedAnswersPushTheProjectListOnce) {
    WriteConfig(R"({"type":1,"version":"1.0.0"})");
    Launch* l = Start();
    Answer("true");
    EXPECT_TRUE(l->isrequest);
    Answer("true");
    Step(1);
    auto* stack = StateManager::Instance()->stack();
    ASSERT_EQ(stack->count(), 1);
    UState* cur = StateManager::Instance()->CurState();
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->name(), "ProjectListUIController");
    // The text joins appKey "key" and channel "test" from Start() with version "1.0.0" from
    // config.txt. The count must be 1 although two answers came.
    EXPECT_EQ(std::count(stats->calls.begin(), stats->calls.end(), "start key test 1.0.0"), 1);
    EXPECT_EQ(std::count(stats->calls.begin(), stats->calls.end(), "account stat-id"), 1);
}

TEST_F(LaunchTest, RefusalShowsTheDialogWhoseButtonsBothQuit) {
    // Pass 0 clicks confirm and pass 1 clicks cancel. The engine is reset in between because the
    // first click leaves a quit request behind, and the check before the second click expects
    // none.
    for (int button = 0; button < 2; ++button) {
        eng::Engine::Reset();
        UseHeadless(720, 1280);
        WriteConfig(R"({"type":1,"version":"1.0.0"})");
        eng::LogCapture cap;
        Launch* l = Start();
        Answer("false");
        EXPECT_TRUE(cap.Contains("request permission"));
        EXPECT_FALSE(l->isrequest);
        Step(1);
        ASSERT_EQ(DialogManager::Inst().normalList.size(), 1u);
        NormalDialogUIController* d = DialogManager::Inst().normalList[0].get();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isRunning());
        EXPECT_EQ(d->view->m_title->text(), "请开启读写权限后重新进入.");
        // The refusal alone does not quit; the request comes only from a button click.
        EXPECT_FALSE(eng::Engine::Get().quitRequested());
        Step(6);
        if (button == 0) d->view->m_confirmBtn->FireClick(false);
        else d->view->m_cancelBtn->FireClick(false);
        EXPECT_TRUE(eng::Engine::Get().quitRequested());
    }
}

// The project is read from the data folder under the assets, so the GameName written here must
// reach SingleData during Start(), with no frame stepped. Nothing of the editor may happen on the
// way: no permission request, no statistics, no editor package and no default font.
TEST_F(LaunchTest, GameStartLoadsTheProjectFromTheAssets) {
    WriteConfig(R"({"type":2,"version":"1.0.0"})");
    ASSERT_TRUE(eng::files::MakeDirs(assets_ + "/data"));
    ASSERT_TRUE(eng::files::WriteFileAtomic(assets_ + "/data/system.json", R"({"GameName":"小镇"})"));
    eng::LogCapture cap;
    Start();
    EXPECT_TRUE(cap.Contains("加载游戏"));
    EXPECT_TRUE(Config::isGame.load());
    EXPECT_TRUE(permission->asked.empty());
    EXPECT_TRUE(stats->calls.empty());
    EXPECT_NE(dynamic_cast<TextureLoader*>(ui::ObjectFactory::NewLoader()), nullptr);
    EXPECT_EQ(ui::Packages::Get("EventEditor"), nullptr);
    EXPECT_EQ(ui::Config::defaultFont, "");
    EXPECT_EQ(SingleData::system->GameName, "小镇");
}

TEST_F(LaunchTest, EmojiTableHoldsTheCodePointsThatHaveItems) {
    WriteConfig(R"({"type":4})");
    Start();
    // The range 0x1F600 to 0x1F636 includes both ends: 0x36 is 54, plus one gives 55 entries. Each
    // key maps to the package item named by its lowercase hex digits.
    EXPECT_EQ(SingleData::Emojies.size(), 55u);
    EXPECT_EQ(SingleData::Emojies.begin()->first, 0x1F600u);
    EXPECT_EQ(SingleData::Emojies.rbegin()->first, 0x1F636u);
    EXPECT_EQ(SingleData::Emojies[0x1F600], ui::Packages::GetItemURL("EmojiRes", "1f600"));
    ASSERT_TRUE(SharedEmojies::Get());
    EXPECT_EQ(SharedEmojies::Get()->size(), 55u);

    // A package with only some of them, and an item outside the range.
    eng::Engine::Reset();
    UseHeadless(720, 1280);
    ASSERT_NE(ui::Packages::AddFromText(
                  R"({"name":"EmojiRes","id":"emj0r3s1","items":[
                      {"id":"e0001","name":"1f601","kind":"image","size":[64,64]},
                      {"id":"e0002","name":"1f636","kind":"image","size":[64,64]},
                      {"id":"e0003","name":"1f637","kind":"image","size":[64,64]}]})",
                  "UI/EmojiRes"),
              nullptr);
    SingleData::Emojies[0x1F680] = "stale";
    // Of the three items, 1f601 and 1f636 lie in the range and 1f637 is one past its end, so the
    // result is 2.
    EXPECT_EQ(Launch::FillEmojies(), 2u);
    EXPECT_EQ(SingleData::Emojies.count(0x1F601), 1u);
    EXPECT_EQ(SingleData::Emojies.count(0x1F680), 0u);  // made anew
}

TEST_F(LaunchTest, ShowlogSwitchesTheLoggerAsAWhole) {
    WriteConfig(R"({"type":4})");
    Start(false);
    EXPECT_FALSE(eng::Log::Enabled());
}

}  // namespace
