// Whole frames compared pixel for pixel with stored pictures: the editor's
// home screen as the program shows it, and the shared editor items as the
// preview tool renders them. They hold the drawing paths still while those
// paths are made cheaper: a faster frame must look exactly the same.
//
// After a deliberate change of look, write new pictures with
//   QUILLORA_RECORD_GOLDEN=1 ctest -R GoldenFrames
// and look at every changed picture before committing it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/image.h"
#include "support/harness.h"

namespace {

bool Recording() {
    const char* r = std::getenv("QUILLORA_RECORD_GOLDEN");
    return r && *r && std::string(r) != "0";
}

std::string GoldenPath(const std::string& name) { return qtest::FixturePath("golden/" + name + ".png"); }

// Compares a picture with its stored golden (or stores it when recording).
void ExpectGolden(const std::string& png, const std::string& name) {
    auto got = eng::Image::Load(png);
    ASSERT_TRUE(got) << name << ": no picture was written";
    if (Recording()) {
        std::filesystem::create_directories(std::filesystem::path(GoldenPath(name)).parent_path());
        ASSERT_TRUE(got->SavePNG(GoldenPath(name))) << name;
        return;
    }
    auto want = eng::Image::Load(GoldenPath(name));
    ASSERT_TRUE(want) << name << ": no golden picture at " << GoldenPath(name);
    ASSERT_EQ(got->width, want->width) << name;
    ASSERT_EQ(got->height, want->height) << name;
    long differing = 0;
    int firstX = -1, firstY = -1, worst = 0;
    for (int y = 0; y < want->height; ++y)
        for (int x = 0; x < want->width; ++x) {
            const uint8_t* a = got->PixelPtr(x, y);
            const uint8_t* b = want->PixelPtr(x, y);
            int d = 0;
            for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a[k] - b[k]));
            if (d == 0) continue;
            if (differing++ == 0) firstX = x, firstY = y;
            worst = std::max(worst, d);
        }
    if (differing) {
        if (const char* dir = std::getenv("QUILLORA_TEST_DUMP")) got->SavePNG(std::string(dir) + "/golden_" + name + ".png");
        ADD_FAILURE() << name << ": " << differing << " pixels differ (first at " << firstX << "," << firstY
                      << ", largest channel difference " << worst << ")";
    }
}

int RunCommand(const std::string& cmd) {
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(GoldenFrames, EditorHomeScreen) {
    qtest::TempDir tmp;
    std::string png = tmp / "home.png";
    std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " " + QUILLORA_BINARY +
                      " --headless --frames 30 --quiet --screenshot " + png + " >/dev/null 2>&1";
    ASSERT_EQ(RunCommand(cmd), 0);
    ExpectGolden(png, "editor_home");
}

struct ItemCase {
    const char* package;  // built-in name, or "fixture:" + fixture package
    const char* item;
    const char* pages;    // CONTROLLER=PAGE arguments
    const char* golden;
};

// Bars, dialogs, pop-ups, inputs, buttons in their states, rows, and the
// fixture items with nine-slices, tints and texts.
const ItemCase kItems[] = {
    {"EventEditor", "TopBar", "", "ee_TopBar"},
    {"EventEditor", "EditorBar", "", "ee_EditorBar"},
    {"EventEditor", "FirstBar", "", "ee_FirstBar"},
    {"EventEditor", "SimpleBar", "", "ee_SimpleBar"},
    {"EventEditor", "DialogPopup", "", "ee_DialogPopup"},
    {"EventEditor", "InputDialog", "", "ee_InputDialog"},
    {"EventEditor", "BBSPopup", "", "ee_BBSPopup"},
    {"EventEditor", "Popup", "", "ee_Popup"},
    {"EventEditor", "WaitPopup", "", "ee_WaitPopup"},
    {"EventEditor", "ProgressPopup", "", "ee_ProgressPopup"},
    {"EventEditor", "DropdownList", "", "ee_DropdownList"},
    {"EventEditor", "DropdownList", "button=1", "ee_DropdownList_down"},
    {"EventEditor", "BGList_popup", "", "ee_BGList_popup"},
    {"EventEditor", "SliderInput", "", "ee_SliderInput"},
    {"EventEditor", "AddSubInput", "", "ee_AddSubInput"},
    {"EventEditor", "Input", "", "ee_Input"},
    {"EventEditor", "textBGBtn", "", "ee_textBGBtn"},
    {"EventEditor", "OrangeBtn", "", "ee_OrangeBtn"},
    {"EventEditor", "OrangeBtn", "button=1", "ee_OrangeBtn_down"},
    {"EventEditor", "WhiteBGBtn", "button=1", "ee_WhiteBGBtn_down"},
    {"EventEditor", "CheckBtn", "button=1", "ee_CheckBtn_on"},
    {"EventEditor", "RadioBtn", "", "ee_RadioBtn"},
    {"EventEditor", "NormalSwitch", "button=1", "ee_NormalSwitch_on"},
    {"EventEditor", "CommandItem", "", "ee_CommandItem"},
    {"EventEditor", "CommandItem", "c1=1", "ee_CommandItem_c1"},
    {"EventEditor", "ProjectListItem", "", "ee_ProjectListItem"},
    {"EventEditor", "EnemyPanel", "", "ee_EnemyPanel"},
    {"fixture:ui/Fixture", "Golden", "", "fx_Golden"},
    {"fixture:ui/Fixture", "Panel", "c1=1", "fx_Panel_b"},
};

TEST(GoldenFrames, SharedItemsAsPreviewed) {
    qtest::TempDir tmp;
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE(c.golden);
        std::string pkg = c.package;
        if (pkg.rfind("fixture:", 0) == 0) pkg = qtest::FixturePath(pkg.substr(8));
        std::string png = tmp / (std::string(c.golden) + ".png");
        std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " " + QUILLORA_PREVIEW_BINARY + " " + pkg +
                          " " + c.item + " " + c.pages + " " + png + " >/dev/null 2>&1";
        ASSERT_EQ(RunCommand(cmd), 0) << cmd;
        ExpectGolden(png, c.golden);
    }
}

}  // namespace
