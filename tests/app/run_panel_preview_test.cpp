// The heads-up display of the map screen as the preview tool draws it, in
// portrait and landscape, checked by pixel probes: the hero line (level,
// name, HP bar) and the countdown over the transparent page, and each pane
// of the panel's controller (choices, bubble, window, number input) at its
// designed place with its frame and text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

class RunPanelPreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args, const std::string& out) {
        std::string png = tmp_ / out;
        EXPECT_TRUE(qtest::RunPreview(tmp_, "RunUI", item, args, png)) << item << " " << args;
        return eng::Image::Load(png);
    }
    qtest::TempDir tmp_;
};

bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
// The preview's light backdrop, seen where the panel draws nothing.
bool Empty(eng::Color c) { return Near(c, 0xF0, 0xF0, 0xF0, 4); }
// The window fill #1B2440 at alpha 0.88 over the backdrop.
bool WindowFill(eng::Color c) { return Near(c, 53, 60, 85, 14); }
int Count(const eng::Image& img, int x0, int y0, int x1, int y1, bool (*pred)(eng::Color)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(img.GetPixel(x, y));
    return n;
}
bool White(eng::Color c) { return c.R8() > 220 && c.G8() > 220 && c.B8() > 220 && !Empty(c); }
bool Outline(eng::Color c) { return c.R8() < 90 && c.G8() < 90 && c.B8() < 120; }

struct Orientation {
    const char* item;
    int w, h;
    // Where the panes sit in this orientation (design pixels).
    int miniX, miniY, dialogX, dialogY, optionX, optionY, inputX, inputY, timerX;
};
const Orientation kPortrait{"RunPanel", 720, 1280, 180, 480, 24, 750, 160, 420, 120, 520, 456};
const Orientation kLandscape{"RunPanel_Land", 1280, 720, 460, 240, 304, 400, 440, 140, 400, 300, 1016};

class RunPanelBoth : public RunPanelPreview, public ::testing::WithParamInterface<Orientation> {};

const std::string kHero = "'text:level=lv.12' 'text:name=艾琳' 'text:timer=120 秒'";

TEST_P(RunPanelBoth, WithoutAPaneOnlyTheHeroLineAndTheTimerShow) {
    const Orientation& o = GetParam();
    auto img = Render(o.item, "c1=none " + kHero, std::string(o.item) + "_none.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, o.w);
    ASSERT_EQ(img->height, o.h);
    // The HP bar, full: red over its whole width.
    EXPECT_TRUE(Near(img->GetPixel(30, 74), 0xE5, 0x48, 0x4D));
    EXPECT_TRUE(Near(img->GetPixel(218, 74), 0xE5, 0x48, 0x4D));
    EXPECT_TRUE(Empty(img->GetPixel(230, 74)));
    // Level and name: white strokes with a dark outline, legible on any map.
    EXPECT_GT(Count(*img, 24, 20, 112, 56, White), 40);
    EXPECT_GT(Count(*img, 24, 20, 112, 56, Outline), 40);
    EXPECT_GT(Count(*img, 112, 20, 432, 56, White), 40);
    // The countdown, right-aligned in the top-right corner.
    EXPECT_GT(Count(*img, o.timerX + 120, 20, o.timerX + 240, 56, White), 40);
    EXPECT_EQ(Count(*img, o.timerX, 20, o.timerX + 60, 56, White), 0);
    // No pane anywhere: the middle of the screen shows the page behind.
    for (int y = 120; y < o.h; y += 40)
        for (int x = 0; x < o.w; x += 40) ASSERT_TRUE(Empty(img->GetPixel(x, y))) << x << "," << y;
}

TEST_P(RunPanelBoth, TheWindowShowsItsTextOnTheFrame) {
    const Orientation& o = GetParam();
    auto img = Render(o.item, "c1=window 'text:dialog.title=村长：勇者啊，北方的森林里出现了魔物，请你去看看吧。'",
                      std::string(o.item) + "_window.png");
    ASSERT_TRUE(img);
    // The frame's border and fill, over its full 672 x 240.
    EXPECT_TRUE(WindowFill(img->GetPixel(o.dialogX + 10, o.dialogY + 200)));
    EXPECT_TRUE(WindowFill(img->GetPixel(o.dialogX + 660, o.dialogY + 200)));
    EXPECT_TRUE(Near(img->GetPixel(o.dialogX + 336, o.dialogY), 0xC9, 0xD6, 0xFF, 30));
    EXPECT_TRUE(Empty(img->GetPixel(o.dialogX + 336, o.dialogY - 6)));
    EXPECT_TRUE(Empty(img->GetPixel(o.dialogX + 336, o.dialogY + 246)));
    // Two lines of white text from its top-left corner.
    EXPECT_GT(Count(*img, o.dialogX + 28, o.dialogY + 20, o.dialogX + 644, o.dialogY + 56, White), 300);
    EXPECT_GT(Count(*img, o.dialogX + 28, o.dialogY + 56, o.dialogX + 644, o.dialogY + 100, White), 60);
    // The other panes are hidden.
    EXPECT_TRUE(Empty(img->GetPixel(o.inputX + 240, o.inputY + 52)));
}

TEST_P(RunPanelBoth, TheBubbleShowsTwoLinesAndItsTail) {
    const Orientation& o = GetParam();
    auto img = Render(o.item, "c1=bubble 'text:mini.title=今天天气真好，\n我们去湖边走走吧'",
                      std::string(o.item) + "_bubble.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(WindowFill(img->GetPixel(o.miniX + 8, o.miniY + 50)));
    EXPECT_TRUE(WindowFill(img->GetPixel(o.miniX + 352, o.miniY + 50)));
    EXPECT_GT(Count(*img, o.miniX + 16, o.miniY + 10, o.miniX + 344, o.miniY + 50, White), 150);
    EXPECT_GT(Count(*img, o.miniX + 16, o.miniY + 50, o.miniX + 344, o.miniY + 90, White), 150);
    // The tail hangs below the bubble's left end, pointing at the speaker.
    int tail = 0;
    for (int y = o.miniY + 100; y < o.miniY + 118; ++y)
        for (int x = o.miniX; x < o.miniX + 24; ++x) tail += !Empty(img->GetPixel(x, y));
    EXPECT_GT(tail, 60);
    EXPECT_TRUE(Empty(img->GetPixel(o.miniX + 200, o.miniY + 110)));
    EXPECT_TRUE(Empty(img->GetPixel(o.dialogX + 336, o.dialogY + 120)));
}

TEST_P(RunPanelBoth, TheChoicesAndTheNumberInputHaveTheirFrames) {
    const Orientation& o = GetParam();
    auto img = Render(o.item, "c1=choices", std::string(o.item) + "_choices.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(WindowFill(img->GetPixel(o.optionX + 10, o.optionY + 140)));
    EXPECT_TRUE(WindowFill(img->GetPixel(o.optionX + 390, o.optionY + 140)));
    EXPECT_TRUE(Empty(img->GetPixel(o.optionX - 6, o.optionY + 140)));

    // A choice row: its text on the window colour.
    auto row = Render("OptionItem", "'text:title=去北方的森林'", std::string(o.item) + "_choice_row.png");
    ASSERT_TRUE(row);
    EXPECT_GT(Count(*row, 0, 0, row->width, row->height, White), 150);

    // The number pane: the grey prompt while empty, the typed number in white.
    auto num = Render(o.item, "c1=number", std::string(o.item) + "_number.png");
    ASSERT_TRUE(num);
    EXPECT_TRUE(WindowFill(num->GetPixel(o.inputX + 8, o.inputY + 52)));
    EXPECT_TRUE(WindowFill(num->GetPixel(o.inputX + 470, o.inputY + 52)));
    auto prompt = [](eng::Color c) { return Near(c, 0x8A, 0x96, 0xC0, 30) && !WindowFill(c); };
    const int promptInk = Count(*num, o.inputX + 24, o.inputY + 16, o.inputX + 160, o.inputY + 88, prompt);
    EXPECT_GT(promptInk, 80);
    EXPECT_EQ(Count(*num, o.inputX + 24, o.inputY + 16, o.inputX + 456, o.inputY + 88, White), 0);
    auto typed = Render(o.item, "c1=number 'text:input.title=-25'", std::string(o.item) + "_typed.png");
    ASSERT_TRUE(typed);
    EXPECT_GT(Count(*typed, o.inputX + 24, o.inputY + 16, o.inputX + 160, o.inputY + 88, White), 60);
    // The prompt is gone (only the edges of the white digits come near its colour).
    EXPECT_LT(Count(*typed, o.inputX + 24, o.inputY + 16, o.inputX + 160, o.inputY + 88, prompt), promptInk / 3);
    // Only the number pane shows.
    EXPECT_TRUE(Empty(num->GetPixel(o.dialogX + 336, o.dialogY + 200)));
}

INSTANTIATE_TEST_SUITE_P(Orientations, RunPanelBoth, ::testing::Values(kPortrait, kLandscape),
                         [](const auto& info) { return std::string(info.param.w > info.param.h ? "Landscape" : "Portrait"); });

}  // namespace
