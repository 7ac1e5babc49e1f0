#pragma once
// The pickers' tests: a headless editor with its package and the program's
// loader class, a project folder in the temporary storage root, a home
// screen that keeps every result the pickers hand back, and the device
// picker answered by a path the test chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "device/GetGallery.h"
#include "engine/files.h"
#include "engine/image.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "support/ui_capture.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace pickertest {

namespace fs = std::filesystem;

class HomeScreen : public shelltest::PlainScreen {
public:
    std::vector<std::any> results;
};

class PickerTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        // The editor reads project files from the file system, not the assets.
        Config::isGame = false;
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        dialogs = std::make_unique<qtest::DialogCapture>();
        Config::ProjectPath = Config::RootPath() + "游戏";
        fs::create_directories(Config::ProjectPath);
        // The device picker "picks" whatever the test put in `picked`.
        GetGallery::SetPathAsker([this](const std::string&, std::function<void(const std::string&)> answer) {
            ++asked;
            if (deferAnswer)
                pending = std::move(answer);  // answered later by the test
            else
                answer(picked);
        });
        home = BaseController::CreateK<HomeScreen>({}, nullptr, "Home");
        State1_0::StateManager::Instance()->Push(home);
        Step(2);
    }
    void TearDown() override {
        dialogs.reset();
        toasts.reset();
        Config::ProjectPath.clear();
        Config::isGame = true;
        ui::ObjectFactory::SetLoaderClass(nullptr);
        ui::ObjectFactory::ClearRegistrations();
        ShellTest::TearDown();
    }

    // Pushes a picker the way an editor does, keeping its results.
    template <class T>
    T* Open(std::any request) {
        HomeScreen* h = home;
        T* s = BaseController::CreateK<T>(std::move(request), [h](const std::any& r) { h->results.push_back(r); });
        State1_0::StateManager::Instance()->Push(s);
        Step(8);
        return s;
    }

    static bool Write(const std::string& path, const std::string& bytes) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        return static_cast<bool>(eng::files::WriteFileAtomic(path, bytes));
    }
    static std::string Read(const std::string& path) { return eng::files::ReadFile(path).value_or(""); }
    // A real PNG of w x h pixels in one colour.
    static bool WritePng(const std::string& path, int w, int h, eng::Color c = {0.2f, 0.6f, 0.9f, 1}) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        return eng::Image(w, h, c).SavePNG(path);
    }
    // The bare names of the files in a folder, sorted.
    static std::vector<std::string> Files(const std::string& dir) {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string LastResultText() const {
        if (home->results.empty()) return "<none>";
        const auto* s = std::any_cast<std::string>(&home->results.back());
        return s ? *s : "<not a name>";
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::unique_ptr<qtest::DialogCapture> dialogs;
    HomeScreen* home = nullptr;
    std::string picked;
    int asked = 0;
    bool deferAnswer = false;
    std::function<void(const std::string&)> pending;
};

}  // namespace pickertest
