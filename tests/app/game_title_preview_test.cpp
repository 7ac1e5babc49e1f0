// The game package's title, splash, quit menu, game-over picture and touch
// controls as the preview tool draws them, portrait and landscape, checked by
// pixel probes: backgrounds and window frames, each button with its caption,
// the joystick's ring and thumb and the action buttons with their glyphs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

class GameTitlePreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item) {
        std::string png = tmp_ / (item + ".png");
        EXPECT_TRUE(qtest::RunPreview(tmp_, "RunUI", item, "", png)) << item;
        return eng::Image::Load(png);
    }
    qtest::TempDir tmp_;
};

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult Near(const eng::Image& img, int x, int y, Rgb want, int tol) {
    eng::Color c = img.GetPixel(x, y);
    if (std::abs(c.R8() - want.r) <= tol && std::abs(c.G8() - want.g) <= tol && std::abs(c.B8() - want.b) <= tol)
        return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%d,%d) is #%02X%02X%02X, not #%02X%02X%02X", x, y, c.R8(), c.G8(), c.B8(), want.r,
                  want.g, want.b);
    return ::testing::AssertionFailure() << buf;
}

// Near-white pixels of a rectangle: a caption or a glyph drawn there.
int White(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() > 250 && c.G8() > 250 && c.B8() > 250;
        }
    return n;
}

constexpr Rgb kPage{0x1B, 0x24, 0x40};    // the title's background
constexpr Rgb kButton{0x29, 0x36, 0x67};  // a button's fill
constexpr Rgb kFrame{0xBE, 0xCB, 0xF4};   // the light frame of windows and buttons

// A column of text buttons: the top-left corner of the first, one every 96.
struct Column {
    int x, y, count;
};

struct MenuCase {
    const char* item;
    int w, h;
    Column buttons;
    Rgb behind;  // the colour around the buttons
    int behindX, behindY;
};

TEST_F(GameTitlePreview, TheTitleAndTheQuitMenuShowEveryButtonWithItsCaptionInBothOrientations) {
    const MenuCase cases[] = {
        {"TittlePanel", 720, 1280, {260, 860, 3}, kPage, 360, 300},
        {"TittlePanel_Land", 1280, 720, {540, 400, 3}, kPage, 640, 200},
        // The quit menu is a window: its fill over the preview's light
        // background, its frame at the edge.
        {"OverPanel", 720, 1280, {260, 556, 2}, {0x34, 0x3C, 0x54}, 360, 200},
        {"OverPanel_Land", 1280, 720, {540, 276, 2}, {0x34, 0x3C, 0x54}, 640, 100},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.item);
        auto img = Render(c.item);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, c.w);
        ASSERT_EQ(img->height, c.h);
        EXPECT_TRUE(Near(*img, c.behindX, c.behindY, c.behind, 4));
        for (int i = 0; i < c.buttons.count; ++i) {
            int x = c.buttons.x, y = c.buttons.y + 96 * i;
            EXPECT_TRUE(Near(*img, x + 10, y + 36, kButton, 6)) << "button " << i;
            EXPECT_TRUE(Near(*img, x + 1, y + 36, kFrame, 24)) << "button " << i;
            EXPECT_TRUE(Near(*img, x + 100, y + 1, kFrame, 24)) << "button " << i;
            // Two white characters of 28 pixels or four: well over 150 pixels.
            EXPECT_GT(White(*img, x + 20, y + 12, x + 180, y + 60), 150) << "button " << i;
            // Nothing between two buttons but what lies behind them.
            if (i + 1 < c.buttons.count) {
                EXPECT_TRUE(Near(*img, x + 100, y + 84, c.behind, 4)) << "gap " << i;
            }
        }
        // Nothing below the last button.
        int below = c.buttons.y + 96 * c.buttons.count + 12;
        if (below < c.h - 8) {
            EXPECT_TRUE(Near(*img, c.buttons.x + 100, below, c.behind, 4));
        }
    }
    auto over = Render("OverPanel");
    ASSERT_TRUE(over);
    EXPECT_TRUE(Near(*over, 1, 640, kFrame, 24));
    EXPECT_TRUE(Near(*over, 360, 1278, kFrame, 24));
}

TEST_F(GameTitlePreview, TheSplashAndTheGameOverPictureFillTheScreenBehindTheirPicture) {
    struct Case {
        const char* item;
        int w, h;
        Rgb fill;
    } cases[] = {
        {"LaunchPanel", 720, 1280, {0xFF, 0xFF, 0xFF}},
        {"LaunchPanel_Land", 1280, 720, {0xFF, 0xFF, 0xFF}},
        {"FinshPanel", 720, 1280, {0, 0, 0}},
        {"FinshPanel_Land", 1280, 720, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto img = Render(c.item);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, c.w);
        ASSERT_EQ(img->height, c.h);
        for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {c.w / 2, c.h / 2}, {c.w - 3, c.h - 3}})
            EXPECT_TRUE(Near(*img, x, y, c.fill, 2));
    }
}

TEST_F(GameTitlePreview, TheControlsShowTheStickAndEveryButtonWithItsGlyphInBothOrientations) {
    // Circles of the controls: the stick's centre, then the menu, fire, quad
    // and tri buttons' centres (120 across). The two test-play buttons are
    // hidden in the design.
    struct Case {
        const char* item;
        int w, h;
        int stickX, stickY;
        std::vector<std::pair<int, int>> buttons;
        std::vector<std::pair<int, int>> hidden;
    } cases[] = {
        {"MainPanel", 720, 1280, 150, 1120, {{636, 84}, {620, 1130}, {640, 980}, {480, 1180}}, {{356, 84}, {496, 84}}},
        {"MainPanel_Land",
         1280,
         720,
         170,
         560,
         {{1196, 84}, {1170, 590}, {1190, 440}, {1030, 640}},
         {{916, 84}, {1056, 84}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        auto img = Render(c.item);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, c.w);
        ASSERT_EQ(img->height, c.h);
        eng::Color back = img->GetPixel(c.w / 2, c.h / 2);  // the preview's own background
        auto lighter = [&](int x, int y) { return img->GetPixel(x, y).R8() > back.R8() + 2; };
        // The ring lighter than the background at its rim, the 96-pixel
        // thumb lighter still in its middle, and nothing outside the ring.
        EXPECT_TRUE(lighter(c.stickX - 100, c.stickY));
        EXPECT_TRUE(lighter(c.stickX, c.stickY - 103));
        EXPECT_GT(img->GetPixel(c.stickX, c.stickY).R8(), img->GetPixel(c.stickX - 70, c.stickY).R8());
        EXPECT_FALSE(lighter(c.stickX - 114, c.stickY));
        for (auto [x, y] : c.buttons) {
            EXPECT_TRUE(lighter(x - 50, y)) << x << "," << y;
            EXPECT_TRUE(lighter(x + 50, y)) << x << "," << y;
            EXPECT_FALSE(lighter(x - 63, y)) << x << "," << y;
            EXPECT_GT(White(*img, x - 24, y - 24, x + 24, y + 24), 40) << "glyph at " << x << "," << y;
        }
        for (auto [x, y] : c.hidden) EXPECT_EQ(White(*img, x - 24, y - 24, x + 24, y + 24), 0) << x << "," << y;
    }
}

}  // namespace
