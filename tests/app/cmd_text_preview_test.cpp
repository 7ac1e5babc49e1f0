// The panels of the text, choice, audio, system and more-command screens, the
// name list and the shortcut pop-up as the preview tool draws them, in each
// page of their controllers, checked by probes where a person looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/preview_run.h"

namespace {

using namespace qtest;

class CmdTextPreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        std::string out = tmp_ / (item + std::to_string(++n_) + ".png");
        if (!qtest::RunPreview(tmp_, "EventEditor", item, args, out)) return std::nullopt;
        return eng::Image::Load(out);
    }
    qtest::TempDir tmp_;
    int n_ = 0;
};

// A point that must have a colour, or a rectangle that must hold ink (text,
// glyphs) on a ground, or none.
struct Probe {
    int x, y;
    Rgb c;
    int x1 = -1, y1 = -1, minInk = 0;
    int tol = 12;
};
Probe At(int x, int y, Rgb c, int tol = 12) { return {x, y, c, -1, -1, 0, tol}; }
Probe Ink(int x0, int y0, int x1, int y1, Rgb ground, int minInk) { return {x0, y0, ground, x1, y1, minInk}; }
Probe Blank(int x0, int y0, int x1, int y1, Rgb ground) { return {x0, y0, ground, x1, y1, -1}; }

struct Case {
    const char* item;
    std::string args;
    int w, h;
    std::vector<Probe> probes;
};

void Check(const eng::Image& img, const Case& c) {
    ASSERT_EQ(img.width, c.w);
    ASSERT_EQ(img.height, c.h);
    for (const Probe& p : c.probes) {
        if (p.x1 < 0) {
            EXPECT_TRUE(Near(img.GetPixel(p.x, p.y), p.c, p.tol)) << "at " << p.x << "," << p.y;
        } else if (p.minInk < 0) {
            EXPECT_EQ(Inked(img, p.x, p.y, p.x1, p.y1, p.c), 0) << "blank " << p.x << "," << p.y;
        } else {
            EXPECT_GT(Inked(img, p.x, p.y, p.x1, p.y1, p.c), p.minInk) << "ink " << p.x << "," << p.y;
        }
    }
}

TEST_F(CmdTextPreview, EveryPanelInEveryPage) {
    const std::vector<Case> cases = {
        // The text screen: window page (position combo, background check) and bubble page (event combo).
        {"DialogPanel", "c1=0 'text:top.title=文字'", 720, 1280,
         {At(360, 10, kBar), Ink(260, 20, 460, 80, kBar, 100), At(300, 140, kWhite), At(640, 150, kBorder),
          Ink(24, 230, 200, 300, kPage, 150), At(500, 232, kWhite), At(396, 260, kBorder, 40), At(48, 350, kWhite),
          Ink(84, 330, 200, 370, kPage, 100), Ink(24, 404, 140, 440, kPage, 60), At(200, 540, kWhite),
          At(620, 540, kPage)}},
        {"DialogPanel", "c1=1", 720, 1280,
         {Ink(24, 230, 200, 300, kPage, 150), At(500, 232, kWhite), Blank(24, 320, 300, 380, kPage),
          At(200, 540, kWhite)}},
        {"DialogSwitch", "button=0", 672, 88, {At(10, 44, kWhite), Ink(24, 20, 160, 68, kWhite, 150),
                                               At(640, 30, kBorder), Ink(556, 24, 596, 64, kBorder, 20)}},
        {"DialogSwitch", "button=1", 672, 88, {At(570, 30, kOrange), Ink(604, 24, 644, 64, kOrange, 20)}},
        // The choice screen's rows: the title, the field with its frame and prompt, the divider.
        {"OptionPanel", "'text:n14=填写要显示的选项'", 720, 1280,
         {At(360, 10, kBar), At(360, 106, kPage), Ink(24, 658, 400, 698, kPage, 100), At(360, 900, kPage)}},
        {"OptionItem", "'text:title=选项0'", 720, 88,
         {At(10, 44, kWhite), Ink(24, 20, 130, 68, kWhite, 100), At(137, 44, kBorder, 30),
          Ink(150, 24, 260, 64, kWhite, 100), At(360, 87, kDivider, 8)}},
        // The audio screen on each channel: tabs, file, play, stop.
        {"AudioPanel", "c1=0", 720, 1280,
         {At(360, 10, kBar), Ink(120, 122, 600, 194, kWhite, 300), At(140, 130, kWhite), At(60, 270, kWhite),
          Ink(268, 238, 332, 302, kWhite, 60), At(500, 250, kGreen), Ink(540, 250, 620, 290, kGreen, 60),
          At(360, 331, kDivider, 8), At(360, 700, kPage)}},
        {"AudioPanel", "c1=1", 720, 1280, {At(500, 250, kGreen), At(60, 270, kWhite)}},
        {"AudioPanel", "c1=2", 720, 1280, {At(500, 250, kGreen), At(60, 270, kWhite)}},
        // The system screen: eight rows of operations, back only.
        {"SysEvnPanel", "'text:top.title=系统'", 720, 1280,
         {At(360, 10, kBar), Blank(560, 13, 707, 85, kBar), Ink(13, 13, 85, 85, kBar, 60),
          Ink(24, 134, 160, 182, kWhite, 100), Ink(24, 750, 160, 798, kWhite, 100), At(360, 201, kDivider, 8),
          At(600, 158, kWhite), At(600, 774, kWhite), At(360, 900, kPage)}},
        // The more screen: six tabs, the caption and the widgets of each kind.
        {"SleepPanel", "c1=0", 720, 1280,
         {At(40, 130, kPressed, 16), At(296, 130, kWhite), Ink(24, 306, 300, 346, kPage, 100),
          At(60, 390, kWhite), Blank(24, 442, 696, 600, kPage)}},
        {"SleepPanel", "c1=1", 720, 1280, {At(296, 130, kPressed, 16), At(40, 130, kWhite), At(60, 390, kWhite),
                                           Ink(284, 378, 308, 402, kWhite, 20), Blank(24, 442, 696, 600, kPage)}},
        {"SleepPanel", "c1=2", 720, 1280, {At(552, 130, kPressed, 16), At(60, 390, kWhite),
                                           Ink(24, 442, 200, 482, kPage, 60), At(60, 526, kWhite)}},
        {"SleepPanel", "c1=3", 720, 1280, {At(40, 218, kPressed, 16), Ink(24, 306, 500, 346, kPage, 200),
                                           Blank(24, 360, 696, 600, kPage)}},
        {"SleepPanel", "c1=4", 720, 1280, {At(296, 218, kPressed, 16), At(60, 390, kWhite), At(400, 390, kWhite),
                                           Blank(24, 442, 696, 600, kPage)}},
        {"SleepPanel", "c1=5", 720, 1280, {At(552, 218, kPressed, 16), Ink(24, 360, 150, 420, kPage, 80),
                                           At(60, 478, kWhite)}},
        // The subject group: a number, a variable button, or nothing to fill.
        {"Component3", "c1=0", 720, 176, {Ink(24, 10, 150, 62, kWhite, 60), At(60, 124, kWhite), Ink(28, 104, 64, 144, kWhite, 20)}},
        {"Component3", "c1=1", 720, 176, {At(60, 124, kWhite), At(400, 124, kWhite)}},
        {"Component3", "c1=2", 720, 176, {Ink(24, 10, 150, 62, kWhite, 60), Blank(24, 88, 696, 160, kWhite)}},
        // The name list: rows, the chosen one marked, the two buttons.
        {"ValuePanel", "'text:top.title=选择变量' 'text:changeBtn.title=修改' 'text:addBtn.title=添加'", 720, 1280,
         {At(360, 10, kBar), Ink(260, 20, 460, 80, kBar, 100), At(360, 600, kPage), At(150, 1200, kGreen),
          Ink(200, 1190, 270, 1250, kGreen, 60), At(400, 1200, kGreen), Ink(450, 1190, 520, 1250, kGreen, 60)}},
        {"ValueItem", "button=0 'text:title=01:金币数'", 720, 88,
         {At(600, 44, kWhite), Ink(24, 20, 200, 68, kWhite, 100), At(360, 87, kDivider, 8)}},
        {"ValueItem", "button=1 'text:title=02:步数'", 720, 88, {At(600, 44, kPressed), Ink(24, 20, 200, 68, kPressed, 100)}},
        // The shortcut pop-up card and the shortcut button, free and locked.
        {"ShortCutPop", "", 720, 592,
         {At(360, 10, kWhite), Ink(200, 24, 520, 80, kWhite, 150), At(48, 420, kWhite), Ink(84, 396, 260, 444, kWhite, 100),
          At(280, 500, kOrange), Ink(320, 490, 400, 540, kOrange, 60)}},
        {"ShortCutBtn", "c1=0 'text:title=武器'", 240, 72,
         {Ink(72, 16, 176, 56, kWhite, 80), Blank(184, 16, 224, 56, kWhite), At(120, 4, kWhite)}},
        {"ShortCutBtn", "c1=1 'text:title=武器'", 240, 72, {Ink(184, 16, 224, 56, kWhite, 80)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.args);
        auto img = Render(c.item, c.args);
        ASSERT_TRUE(img);
        Check(*img, c);
    }
}

}  // namespace
