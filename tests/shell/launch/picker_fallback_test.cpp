/*
 * Checks the fallback for picking a file on a headless editor: the user types the path into an
 * input dialog instead. The fixture runs a real editor launch first, and the test then drives
 * GetGallery and answers the dialog through DialogCapture. The answer reaches the receiver in a
 * later frame, not inside the confirming or cancelling call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/platform.h"
#include "data/store/single_data.h"
#include "device/GetGallery.h"
#include "device/Plugins.h"
#include "engine/files.h"
#include "shell/launch/Launch.h"
#include "shell/support/shell_test.h"
#include "shell/ui/DialogManager.h"
#include "support/ui_capture.h"
#include "ui/factory.h"

namespace {

// Leaves the storage request of the editor launch unanswered, so no project list screen or refusal
// dialog gets in the way of the input dialog.
class SilentPermission : public device::PermissionPlugin {
public:
    void SetCallback(const std::string&, const std::string&) override {}
    void checkPermissionForOstrel(const std::vector<std::string>&) override {}
};

class PickerFallbackTest : public shelltest::ShellTest {
public:
    // Order matters: the launch asks for permission and reads config.txt while it is being
    // created, so the plugin and the file must be in place before AddComponent. Type 1 selects the
    // editor.
    void SetUp() override {
        ShellTest::SetUp();
        ::unsetenv("QUILLORA_PICKER");
        device::Plugins::SetPermission(std::make_unique<SilentPermission>());
        ASSERT_TRUE(eng::files::WriteFileAtomic(assets_ + "/config.txt", R"({"type":1,"version":"1.0.0"})"));
        eng::Node::Create("Start")->AddComponent<Launch>(Launch::Settings{});
        Step(2);
    }
    // Undoes the global settings left by the editor launch, with the base class last.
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
};

}  // namespace

TEST_F(PickerFallbackTest, HeadlessEditorAsksForThePathInTheInputDialog) {
    std::vector<std::string> got;
    GetGallery::SetCall([&](const std::string& p) { got.push_back(p); });
    GetGallery::Application();
    Step(6);
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), "请输入文件路径");
    ASSERT_TRUE(qtest::DialogCapture::ConfirmInput("/sdcard/Quillora/备份 1.zip"));
    // Confirming only closes the question; the receiver is called within the next two frames.
    EXPECT_TRUE(got.empty());
    Step(2);
    EXPECT_EQ(got, std::vector<std::string>{"/sdcard/Quillora/备份 1.zip"});

    // Cancelling picks nothing, and the receiver still hears of it.
    GetGallery::SetCall([&](const std::string& p) { got.push_back(p); });
    // Gallery() ends in the same dialog as Application().
    GetGallery::Gallery();
    Step(6);
    ASSERT_TRUE(qtest::DialogCapture::Cancel());
    Step(2);
    // A cancel arrives as an empty string, so a receiver must treat "" as nothing picked.
    EXPECT_EQ(got, (std::vector<std::string>{"/sdcard/Quillora/备份 1.zip", ""}));
}
