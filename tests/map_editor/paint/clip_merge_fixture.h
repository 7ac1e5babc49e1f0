#pragma once
// The ground both image tools' screen tests stand on: a headless 720 x 1280
// screen with the editor package, the tools registered, toasts recorded, and
// the device picker's headless path question answered with `picked`; the
// pictures the tests pick lie in `album`.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "device/GetGallery.h"
#include "map_editor/paint/ImageToolScreens.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "support/ui_capture.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"

namespace cliptest {

class ImageToolTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_NE(ui::Packages::Add("UI/EventEditor"), nullptr);
        EventEditor::EventEditorBinder::BindAll();
        RegisterImageToolScreens();
        toasts = std::make_unique<qtest::ToastCapture>();
        GetGallery::SetPathAsker([this](const std::string&, std::function<void(const std::string&)> answer) {
            ++asked;
            answer(picked);
        });
        album = tmp_.path() + "/album/";
        std::filesystem::create_directories(album);
    }
    void TearDown() override {
        GetGallery::SetPathAsker(nullptr);
        State1_0::StateManager::Instance()->Clear();
        Step(4);
        toasts.reset();
        ShellTest::TearDown();
    }

    std::unique_ptr<qtest::ToastCapture> toasts;
    std::string album, picked;
    int asked = 0;
};

}  // namespace cliptest
