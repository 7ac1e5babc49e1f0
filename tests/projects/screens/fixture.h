#pragma once
// The creation screen's tests: a headless editor with its package, a
// temporary storage root and template, a home screen that records what the
// creation screen hands back, and a loop that runs frames until the file
// bridge and the zip jobs (which answer on real time) are done.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/config.h"
#include "device/FileOperate.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "projects/screens/ProjectCreateUIController.h"
#include "projects/screens/ProjectListModel.h"
#include "projects/zip/ZipProxy.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/ui/DialogManager.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_CreateProject.h"
#include "ui_bindings/editor/UI_Input.h"

namespace projtest {

namespace fs = std::filesystem;

inline bool Write(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return static_cast<bool>(eng::files::WriteFileAtomic(path, bytes));
}
inline std::string Read(const std::string& path) { return eng::files::ReadFile(path).value_or(""); }

// Every entry below a folder, relative names with "/", folders ending in "/".
inline std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        out.push_back(it->is_directory() ? rel + "/" : rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The home screen under the creation screen: it keeps every result.
class HomeScreen : public shelltest::PlainScreen {
public:
    std::vector<std::any> results;
};

class CreateTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        toasts = std::make_unique<qtest::ToastCapture>();
        root = Config::RootPath();
        fs::create_directories(root);
        // A small template in the package assets.
        tpl = eng::Paths::AssetsRoot() + "/NewProject";
        Write(tpl + "/data/system.json", "{\"GameName\":\"新游戏\"}");
        Write(tpl + "/data/mapinfos.json", "{\"list\":[]}");
        Write(tpl + "/image/system/Skin.png", std::string("\x89PNG\r\n\x1a\n", 8) + "skin");
        Write(tpl + "/icon/icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + "icon");
        home = BaseController::CreateK<HomeScreen>({}, nullptr, "Home");
        State1_0::StateManager::Instance()->Push(home);
        Step(2);
    }
    void TearDown() override {
        FileOperate::JoinWorkers();
        toasts.reset();
        ui::ObjectFactory::ClearRegistrations();
        ShellTest::TearDown();
    }
    // Pushes the creation screen as the project list does.
    ProjectCreateUIController* Open() {
        HomeScreen* h = home;
        screen = BaseController::CreateK<ProjectCreateUIController>(
            {}, [h](const std::any& r) { h->results.push_back(r); });
        State1_0::StateManager::Instance()->Push(screen);
        Step(8);
        return screen;
    }
    EventEditor::UI_CreateProject* View() const { return screen ? screen->view() : nullptr; }
    // Types into the name input the way a keyboard does.
    void Type(const std::string& text) {
        ui::TextInput* in = View()->m_projectName->m_title;
        in->SetText("");
        in->InsertText(text);
    }
    // Runs frames (with real time passing for the zip poll) until pred
    // holds; false after `seconds`.
    bool RunUntil(const std::function<bool()>& pred, double seconds = 15) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Step(1);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Until no wait pop-up is shown and the bridges are idle.
    bool Settle(double seconds = 15) {
        return RunUntil(
            [] {
                return !DialogManager::isWait() && FileOperate::PendingJobs() == 0 &&
                       FileOperate::PendingActions() == 0 && ZipProxy::pendingCount() == 0;
            },
            seconds);
    }
    // The entries handed back to the home screen.
    std::vector<ProjectListItemModel> Entries() const {
        std::vector<ProjectListItemModel> out;
        for (const std::any& r : home->results)
            if (auto* e = std::any_cast<ProjectListItemModel>(&r)) out.push_back(*e);
        return out;
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::string root, tpl;
    HomeScreen* home = nullptr;
    ProjectCreateUIController* screen = nullptr;
};

}  // namespace projtest
