// The game menu, the save slots, the value inspector and its edit popup as
// the preview tool draws them, portrait and landscape, checked by pixel
// probes: the window and its frame, the inspector's two tabs with their
// captions (the first one chosen), and the popup's switch page and number
// page each showing only its own control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/preview_run.h"

namespace {

class GameMenuPreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        std::string png = tmp_ / (item + args + ".png");
        EXPECT_TRUE(qtest::RunPreview(tmp_, "RunUI", item, args, png)) << item;
        return eng::Image::Load(png);
    }
    qtest::TempDir tmp_;
};

using qtest::Lit;
using qtest::Near;
using qtest::Rgb;

constexpr Rgb kWindow{0x34, 0x3C, 0x54};  // a window's fill
constexpr Rgb kFrame{0xBE, 0xCB, 0xF4};   // the light frame of windows and buttons

TEST_F(GameMenuPreview, TheMenuIsAWindowInTheMiddleInBothOrientations) {
    struct Case {
        const char* item;
        int x, y;  // the window's top-left corner
    } cases[] = {{"MenuPanel", 220, 320}, {"MenuPanel_Land", 500, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto img = Render(c.item);
        ASSERT_TRUE(img);
        EXPECT_TRUE(Near(img->GetPixel(c.x + 140, c.y + 200), kWindow));
        EXPECT_TRUE(Near(img->GetPixel(c.x, c.y + 200), kFrame, 40));
        // Outside the window: not the window.
        EXPECT_FALSE(Near(img->GetPixel(c.x - 40, c.y + 200), kWindow));
    }
}

TEST_F(GameMenuPreview, TheSaveAndValueScreensFillTheScreenWithAWindow) {
    struct Case {
        const char* item;
        int w, h;
    } cases[] = {{"SavePanel", 720, 1280}, {"SavePanel_Land", 1280, 720}, {"ValuePanel", 720, 1280},
                 {"ValuePanel_Land", 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto img = Render(c.item);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, c.w);
        EXPECT_TRUE(Near(img->GetPixel(c.w / 2, c.h - 60), kWindow));
        EXPECT_TRUE(Near(img->GetPixel(0, c.h / 2), kFrame, 40));
    }
}

TEST_F(GameMenuPreview, TheInspectorShowsBothTabsWithTheSwitchesChosen) {
    // Portrait keeps clear of the touch controls along the top.
    struct Case {
        const char* item;
        int y;  // the tabs' top
    } cases[] = {{"ValuePanel", 160}, {"ValuePanel_Land", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto img = Render(c.item);
        ASSERT_TRUE(img);
        // Both captions, in their buttons.
        EXPECT_GT(Lit(*img, 34, c.y + 10, 214, c.y + 62), 30);
        EXPECT_GT(Lit(*img, 244, c.y + 10, 424, c.y + 62), 30);
        // The chosen tab's frame is not the other tab's.
        eng::Color a = img->GetPixel(25, c.y + 36), b = img->GetPixel(235, c.y + 36);
        EXPECT_NE(a.R8(), b.R8());
    }
    auto turned = Render("ValuePanel", "c1=1");
    ASSERT_TRUE(turned);
    auto plain = Render("ValuePanel");
    EXPECT_TRUE(Near(turned->GetPixel(235, 196), {plain->GetPixel(25, 196).R8(), plain->GetPixel(25, 196).G8(),
                                         plain->GetPixel(25, 196).B8()}, 4));
}

TEST_F(GameMenuPreview, ThePopupShowsTheSwitchOrTheNumberFieldByPage) {
    auto sw = Render("ValuePop", "c1=0");
    auto num = Render("ValuePop", "c1=1");
    ASSERT_TRUE(sw && num);
    // The switch page: the toggle's white knob and its "OFF", no field.
    EXPECT_GT(Lit(*sw, 36, 136, 84, 176), 100);
    EXPECT_GT(Lit(*sw, 140, 140, 200, 172), 20);
    EXPECT_TRUE(Near(sw->GetPixel(400, 156), kWindow));
    // The number page: the dark field with its frame across the popup, no toggle.
    EXPECT_TRUE(Near(num->GetPixel(400, 156), {0x12, 0x17, 0x33}, 16));
    EXPECT_TRUE(Near(num->GetPixel(25, 156), kFrame, 40));
    EXPECT_EQ(Lit(*num, 36, 136, 84, 176), 0);
    // Confirm on both.
    for (const auto* img : {&*sw, &*num}) EXPECT_GT(Lit(*img, 540, 310, 660, 350), 30);
}

}  // namespace
