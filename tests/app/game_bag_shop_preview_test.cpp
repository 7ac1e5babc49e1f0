// The shop and its quantity pop-up as the preview tool draws them, portrait
// and landscape: the windows with their yellow captions, the three bag tabs
// with their captions (the first one selected), the places of the touch
// controls left free, and the pop-up's stepper buttons and confirm button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

using ShopPreview = qtest::GamePreviewTest;

constexpr qtest::Rgb kWindow{0x34, 0x3C, 0x54};  // a window's fill over the preview's ground
constexpr qtest::Rgb kYellow{0xFF, 0xD6, 0x6B};  // captions
constexpr qtest::Rgb kButton{0x29, 0x36, 0x67};  // a button's fill

struct Box {
    int x0, y0, x1, y1;
};

struct Pt {
    int x, y;
};

struct PanelCase {
    const char* item;
    int w, h;
    Box wares;             // the wares' caption
    std::optional<Box> bag;  // the bag's caption (portrait only: the tabs name it in landscape)
    int tabX, tabY, tabStep;  // the first tab's top left, one every tabStep
    int windowX, windowY;  // a point inside a window, clear of any text
    std::vector<Pt> controls;  // where the touch controls and the test-play buttons lie
};

TEST_F(ShopPreview, TheShopShowsBothWindowsTheirCaptionsAndTheBagTabsInBothOrientations) {
    const PanelCase cases[] = {
        {"ShopPanel", 720, 1280, {16, 24, 280, 80}, Box{300, 544, 420, 592}, 32, 600, 228, 360, 400,
         {{636, 84}, {356, 84}, {496, 84}, {150, 1120}, {620, 1130}, {480, 1180}, {640, 980}}},
        {"ShopPanel_Land", 1280, 720, {16, 24, 280, 80}, std::nullopt, 308, 448, 212, 620, 300,
         {{1196, 84}, {916, 84}, {1056, 84}, {170, 560}, {1170, 590}, {1030, 640}, {1190, 440}}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.item);
        const auto img = RenderSized(c.item, c.w, c.h);
        ASSERT_TRUE(img);
        EXPECT_TRUE(qtest::Near(img->GetPixel(c.windowX, c.windowY), kWindow, 16));
        EXPECT_GT(qtest::Count(*img, c.wares.x0, c.wares.y0, c.wares.x1, c.wares.y1, kYellow.r, kYellow.g, kYellow.b, 40), 150);
        if (c.bag) {
            EXPECT_GT(qtest::Count(*img, c.bag->x0, c.bag->y0, c.bag->x1, c.bag->y1, kYellow.r, kYellow.g, kYellow.b, 40),
                      150);
        }
        // Nothing of the shop lies under a touch control or a test-play button.
        const eng::Color ground = img->GetPixel(c.w - 2, c.h - 2);
        for (const Pt& p : c.controls)
            EXPECT_TRUE(qtest::Near(img->GetPixel(p.x, p.y), ground.R8(), ground.G8(), ground.B8(), 4))
                << "at " << p.x << "," << p.y;
        for (int i = 0; i < 3; ++i) {
            const int x = c.tabX + i * c.tabStep;
            SCOPED_TRACE(i);
            // Each tab: a filled button with its white caption in the middle.
            EXPECT_FALSE(qtest::Near(img->GetPixel(x + 20, c.tabY + 36), kWindow, 6));
            EXPECT_GT(qtest::Lit(*img, x + 50, c.tabY + 16, x + 150, c.tabY + 56), 60);
        }
        // The selected tab's frame is yellow, the others' are not.
        EXPECT_GT(qtest::Count(*img, c.tabX, c.tabY, c.tabX + 200, c.tabY + 4, kYellow.r, kYellow.g, kYellow.b, 50), 40);
        EXPECT_LT(qtest::Count(*img, c.tabX + c.tabStep, c.tabY, c.tabX + c.tabStep + 200, c.tabY + 4, kYellow.r,
                               kYellow.g, kYellow.b, 50),
                  10);
    }
}

TEST_F(ShopPreview, TheQuantityPopupShowsTheStepperAndTheConfirmButton) {
    const auto img = RenderSized("CountPop", 680, 520);
    ASSERT_TRUE(img);
    // The minus, the value box and the plus in a row, the confirm below.
    EXPECT_TRUE(qtest::Near(img->GetPixel(70, 300), kButton, 16));
    EXPECT_TRUE(qtest::Near(img->GetPixel(610, 300), kButton, 16));
    EXPECT_FALSE(qtest::Near(img->GetPixel(340, 320), kButton, 16)) << "the value box is darker";
    EXPECT_GT(qtest::Lit(*img, 120, 300, 180, 340), 8) << "minus";
    EXPECT_GT(qtest::Lit(*img, 500, 300, 560, 340), 20) << "plus";
    EXPECT_TRUE(qtest::Near(img->GetPixel(260, 440), kButton, 16));
    EXPECT_GT(qtest::Lit(*img, 300, 430, 380, 476), 100) << "确定";
    EXPECT_GT(qtest::Lit(*img, 40, 236, 100, 268), 0) << "the count's label";
}

}  // namespace
