#pragma once
// The system settings' tests: a headless editor with its package, a project
// in a temporary folder whose system record the test writes and the screen
// loads, the real shortcut pop-up, stand-ins for the pickers and the
// publishing screen that keep their requests, and captured toasts and
// dialogs.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "database_editor/system/SystemScreens.h"
#include "database_editor/system/SystemUIController.h"
#include "database_editor/values/ValueScreens.h"
#include "device/SelectFile.h"
#include "engine/paths.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/input_helpers.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_SystemPanel.h"
#include "world/payloads/ReleaseInfo.h"

namespace systest {

// The screens this one opens by name, in the order of kOpened.
enum Opened { kImagePicker = 0, kAudioPicker = 1, kRelease = 2, kSection = 3 };
inline const char* const kOpenedNames[] = {"SelectImgUIController", "SelectAudioUIController", "ReleaseUIController",
                                           "GoodsUIController"};

// A screen that keeps the request it was opened with and answers when told.
class Recorder : public shelltest::PlainScreen {
public:
    static inline std::vector<std::pair<int, std::any>> opened;
    static inline eng::Handle<Recorder> last;
    void Answer(std::any result) {
        data = std::move(result);
        UState::RemoveFromParent();
    }

protected:
    void Keep(int kind) {
        opened.emplace_back(kind, data);
        last = eng::Handle<Recorder>(this);
    }
};

template <int K>
class RecorderOf : public Recorder {
public:
    void OnInit() override {
        Keep(K);
        PlainScreen::OnInit();
    }
};

template <int K>
void RegisterRecorder() {
    State1_0::StateType t = State1_0::StateType::Of<RecorderOf<K>>();
    t.fullName = t.shortName = kOpenedNames[K];
    State1_0::UState::RegisterTypeInfo(t);
}

inline RoleModel Role(int id, const std::string& name) {
    RoleModel r;
    r.id = id;
    r.name = name;
    return r;
}
inline GoodsModel Goods(int id, const std::string& name) {
    GoodsModel g;
    g.id = id;
    g.name = name;
    return g;
}

class SystemTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "SysFixture";
        std::filesystem::remove_all(Config::ProjectPath);
        std::filesystem::create_directories(Config::DataLibFolder());
        assets = eng::Paths::AssetsRoot();
        RegisterSystemScreens();
        RegisterValueScreens();
        RegisterRecorder<kImagePicker>();
        RegisterRecorder<kAudioPicker>();
        RegisterRecorder<kRelease>();
        RegisterRecorder<kSection>();
        Recorder::opened.clear();
        *SingleData::roles = {Role(0, "勇者"), Role(1, "法师")};
        *SingleData::items = {Goods(0, "药草"), Goods(1, "解毒草")};
        toasts = std::make_unique<qtest::ToastCapture>();
        dialogs = std::make_unique<qtest::DialogCapture>();
        home = BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "Home");
        State1_0::StateManager::Instance()->Push(home);
        Step(2);
    }
    void TearDown() override {
        dialogs.reset();
        toasts.reset();
        State1_0::StateManager::Instance()->Clear();
        Step(2);
        Recorder::opened.clear();
        Recorder::last.reset();
        ui::ObjectFactory::ClearRegistrations();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        eng::Paths::SetAssetsRoot(assets);
        std::filesystem::remove_all(Config::ProjectPath);
        Config::ProjectPath.clear();
        Config::isGame = true;
        ShellTest::TearDown();
    }

    // The record as the project holds it before the screen opens.
    static void WriteRecord(const SystemModel& m) { ASSERT_TRUE(DataManager::SaveData(Config::SystemPath(), m)); }
    // "system.json" as it is on disk now.
    static SystemModel OnDisk() {
        SystemDataServer s;
        s.InitData(Config::SystemPath());
        EXPECT_FALSE(s.Status().failed());
        return s.Data();
    }

    SystemUIController* Open() {
        auto* s = BaseController::CreateK<SystemUIController>();
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }
    void TapOn(ui::Object* o) {
        ASSERT_NE(o, nullptr);
        qtest::Tap(o->LocalToGlobal({o->width() / 2, o->height() / 2}));
        Step(4);
    }
    // The top bar's back button, as a person leaves the section.
    void Leave(BaseController* s) {
        s->ClickComfirm();
        Step(8);
    }
    State1_0::UState* Top() const { return State1_0::StateManager::Instance()->CurState(); }

    std::string assets;
    std::unique_ptr<qtest::ToastCapture> toasts;
    std::unique_ptr<qtest::DialogCapture> dialogs;
    shelltest::PlainScreen* home = nullptr;
};

}  // namespace systest
