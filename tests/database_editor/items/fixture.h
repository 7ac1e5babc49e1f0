#pragma once
// The item sections' tests: a headless editor with its package, a project in
// a temporary folder whose database files the test writes and the store
// loads, a home screen under the sections, captured toasts and dialogs, and
// stand-ins for the icon and sound pickers that answer what the test says.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "database_editor/items/ItemScreens.h"
#include "engine/files.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace itemtest {

// A picker that keeps the request it was opened with and answers when told.
class FakePicker : public shelltest::PlainScreen {
public:
    static inline eng::Handle<FakePicker> last;
    static inline std::any request;
    void OnInit() override {
        last = eng::Handle<FakePicker>(this);
        request = data;
        PlainScreen::OnInit();
    }
    // The picker's result (empty: closed without a choice), then it leaves.
    void Answer(std::any result) {
        data = std::move(result);
        UState::RemoveFromParent();
    }
};

inline void RegisterFakePicker(const std::string& name) {
    State1_0::StateType t = State1_0::StateType::Of<FakePicker>();
    t.fullName = t.shortName = name;
    State1_0::UState::RegisterTypeInfo(t);
}

template <class T>
T Named(int id, const std::string& name) {
    T r;
    r.id = id;
    r.name = name;
    return r;
}

class ItemsTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "Fixture";
        std::filesystem::create_directories(Config::DataLibFolder());
        RegisterItemScreens();
        RegisterFakePicker("SelectIconUIController");
        RegisterFakePicker("SelectAudioUIController");
        toasts = std::make_unique<qtest::ToastCapture>();
        home = BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "Home");
        State1_0::StateManager::Instance()->Push(home);
        Step(2);
    }
    void TearDown() override {
        toasts.reset();
        State1_0::StateManager::Instance()->Clear();
        Step(2);
        FakePicker::last.reset();
        FakePicker::request.reset();
        ui::ObjectFactory::ClearRegistrations();
        DataManager::Inst().ResetForTest();
        SingleData::ResetForTest();
        Config::ProjectPath.clear();
        Config::isGame = true;
        ShellTest::TearDown();
    }

    // Writes a list file as the editor writes it.
    template <class Root>
    static void Write(const std::string& path, const Root& root) {
        ASSERT_TRUE(DataManager::SaveDataByVerel(path, root));
    }
    // Loads the project as the map list does.
    void Load() {
        ProjectLoadResult r = SingleData::Load();
        ASSERT_TRUE(r.ok) << r.message;
    }
    // The list file as it is on disk now.
    template <class Server>
    static Server Reread(const std::string& path) {
        Server s;
        s.InitData(path);
        EXPECT_FALSE(s.Status().failed()) << path;
        return s;
    }

    template <class S>
    S* Open() {
        S* s = BaseController::CreateK<S>();
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }
    // The top bar's back button, as a person leaves the section.
    void Leave(BaseController* s) {
        s->ClickComfirm();
        Step(8);
    }
    State1_0::UState* Top() const { return State1_0::StateManager::Instance()->CurState(); }

    std::unique_ptr<qtest::ToastCapture> toasts;
    shelltest::PlainScreen* home = nullptr;
};

}  // namespace itemtest
