// The pickers' panels as the preview tool draws them, checked by probes at
// the places a person looks: the bar and its glyphs, the picture card with
// its box, the sheet rows and their marks, the bottom buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

// Renders items of the event editor's panels to PNG files and probes the pixels. Near compares one
// point with a palette colour, while Inked counts the pixels of a rectangle that stand out from
// its background, which proves a glyph or text is present without fixing its shape. Render joins
// the two to the preview tool: its arguments set the title and the state to draw, and its result
// must be asserted before it is read. Coordinates run from the top left.
struct Rgb {
    int r, g, b;
};

// The tolerance is inclusive and applies to each channel by itself; alpha is ignored. Pressed
// against white differs by 0, 23 and 41, so it fails at 12 and at 40.
bool Near(eng::Color p, Rgb c, int tol = 12) {
    return std::abs(p.R8() - c.r) <= tol && std::abs(p.G8() - c.g) <= tol && std::abs(p.B8() - c.b) <= tol;
}

constexpr Rgb kBar{0x2D, 0x31, 0x42}, kPage{0xF4, 0xF5, 0xF7}, kWhite{0xFF, 0xFF, 0xFF}, kOrange{0xFF, 0x8A, 0x3D},
    kPressed{0xFF, 0xE8, 0xD6}, kDivider{0xE1, 0xE4, 0xE8};

class PickerPreview : public ::testing::Test {
public:
    // The counter keeps several renders of one item apart within a test, as SelectImgItem1.png and
    // SelectImgItem2.png. A failed run of the tool gives an empty optional.
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        std::string out = tmp_ / (item + std::to_string(++n_) + ".png");
        if (!qtest::RunPreview(tmp_, "EventEditor", item, args, out)) return std::nullopt;
        return eng::Image::Load(out);
    }
    // The right and bottom limits are excluded, so 13 to 85 covers 72 pixels. At tolerance 40 a
    // divider on white, at most 30 away, does not count as ink.
    static int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(img.GetPixel(x, y), c, 40);
        return n;
    }
    qtest::TempDir tmp_;
    int n_ = 0;
};

TEST_F(PickerPreview, TheFileBarHasBackTrashConfirmAndTheTitle) {
    auto img = Render("FileBar", "'text:title=选择角色'");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 98);
    EXPECT_TRUE(Near(img->GetPixel(150, 49), kBar));
    EXPECT_GT(Inked(*img, 176, 20, 544, 80, kBar), 200);  // the title
    // Each glyph box is 72 square and centred at y 49, half the bar's height; the centres are x
    // 49, 591 and 671.
    EXPECT_GT(Inked(*img, 13, 13, 85, 85, kBar), 60);     // back
    EXPECT_GT(Inked(*img, 555, 13, 627, 85, kBar), 60);   // trash
    EXPECT_GT(Inked(*img, 635, 13, 707, 85, kBar), 60);   // confirm
}

TEST_F(PickerPreview, TheCharacterPanelHasTheCardTheListAndTheButtons) {
    // The bar is nested in this panel, so its title is addressed as top.title; the title probe
    // below is the same as for the bar alone.
    auto img = Render("CharacterPanel", "'text:top.title=选择角色'");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(*img, 176, 20, 544, 80, kBar), 200);
    // The white picture card in the middle, on the page colour.
    EXPECT_TRUE(Near(img->GetPixel(60, 400), kPage));
    EXPECT_TRUE(Near(img->GetPixel(500, 600), kWhite));
    EXPECT_TRUE(Near(img->GetPixel(660, 400), kPage));
    // The cell box at the picture's corner: an orange frame.
    EXPECT_TRUE(Near(img->GetPixel(121, 150), kOrange, 30));
    // The two probes take the frame's left side and its top side, so a box shifted either way
    // fails.
    EXPECT_TRUE(Near(img->GetPixel(150, 115), kOrange, 30));
    // The list under the card, the divider over the buttons.
    EXPECT_TRUE(Near(img->GetPixel(360, 900), kPage));
    EXPECT_TRUE(Near(img->GetPixel(360, 1168), kDivider, 8));
    EXPECT_TRUE(Near(img->GetPixel(470, 1208), kOrange));
    // The background here is the button's orange, so the count is of the label's pixels.
    EXPECT_GT(Inked(*img, 520, 1190, 640, 1250, kOrange), 60);  // 导入
}

TEST_F(PickerPreview, TheIconPanelGivesTheSheetThePageBelowTheBar) {
    auto img = Render("SelectIconPanel", "'text:top.title=选择图标'");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    // This title area is wider than the file bar's but still centred at x 360.
    EXPECT_GT(Inked(*img, 96, 20, 624, 80, kBar), 200);
    EXPECT_TRUE(Near(img->GetPixel(360, 700), kWhite));
    // Close to the bottom right corner, which shows that no button strip cuts the sheet's area
    // short.
    EXPECT_TRUE(Near(img->GetPixel(700, 1270), kWhite));
    EXPECT_TRUE(Near(img->GetPixel(2, 100), kOrange, 30));  // the box at icon 0
}

TEST_F(PickerPreview, ASheetRowShowsItsNamePressedLookAndMarks) {
    // With no c1 the row has no mark; 1 draws the unmarked box and 2 the marked one.
    auto up = Render("SelectFileItemS", "'text:title=勇者.png'");
    auto down = Render("SelectFileItemS", "button=1 'text:title=勇者.png'");
    auto marked = Render("SelectFileItemS", "c1=2 'text:title=勇者.png'");
    auto unmarked = Render("SelectFileItemS", "c1=1 'text:title=勇者.png'");
    ASSERT_TRUE(up && down && marked && unmarked);
    EXPECT_EQ(up->width, 720);
    EXPECT_EQ(up->height, 88);
    EXPECT_TRUE(Near(up->GetPixel(400, 10), kWhite));
    EXPECT_GT(Inked(*up, 24, 20, 240, 68, kWhite), 150);
    // The divider is the last line of the 88 pixel row.
    EXPECT_TRUE(Near(up->GetPixel(360, 87), kDivider, 8));
    EXPECT_TRUE(Near(down->GetPixel(400, 10), kPressed));
    EXPECT_EQ(Inked(*up, 648, 20, 696, 68, kWhite), 0);
    EXPECT_GT(Inked(*marked, 648, 20, 696, 68, kWhite), 100);
    EXPECT_GT(Inked(*unmarked, 648, 20, 696, 68, kWhite), 30);
    // Both marks pass a minimum count, so only the differing counts show that they are two
    // different glyphs.
    EXPECT_NE(Inked(*marked, 648, 20, 696, 68, kWhite), Inked(*unmarked, 648, 20, 696, 68, kWhite));
}

TEST_F(PickerPreview, TheImagePanelHasTheListTheTipThePreviewAndTheButtons) {
    auto img = Render("SelectImagePanel", "'text:top.title=选择图片'");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(150, 49), kBar));
    EXPECT_GT(Inked(*img, 176, 20, 544, 80, kBar), 200);   // 选择图片
    EXPECT_GT(Inked(*img, 555, 13, 627, 85, kBar), 60);    // trash
    EXPECT_TRUE(Near(img->GetPixel(360, 300), kPage));      // the empty list
    EXPECT_GT(Inked(*img, 100, 455, 620, 505, kPage), 200); // the tip
    EXPECT_GT(Inked(*img, 24, 960, 200, 996, kPage), 40);   // the preview's caption
    EXPECT_TRUE(Near(img->GetPixel(144, 1124), kPage));     // no preview yet
    // The paint button: white, a grey frame, a dark pencil.
    EXPECT_TRUE(Near(img->GetPixel(376, 1180), kWhite));
    EXPECT_TRUE(Near(img->GetPixel(369, 1208), {0xD0, 0xD5, 0xDD}, 12));
    // The area starts at x 380, inside the frame probed at 369; the frame's grey is 47 from white
    // in red and would otherwise count as ink.
    EXPECT_GT(Inked(*img, 380, 1184, 428, 1232, kWhite), 60);
    EXPECT_TRUE(Near(img->GetPixel(470, 1208), kOrange));
    EXPECT_GT(Inked(*img, 520, 1190, 640, 1230, kOrange), 60);  // 导入
}

TEST_F(PickerPreview, AFileRowShowsItsNamePressedLookAndMarks) {
    auto up = Render("SelectImgItem", "'text:title=夕阳.png'");
    auto down = Render("SelectImgItem", "button=1 'text:title=夕阳.png'");
    auto marked = Render("SelectImgItem", "c1=2 'text:title=夕阳.png'");
    auto unmarked = Render("SelectImgItem", "c1=1 'text:title=夕阳.png'");
    ASSERT_TRUE(up && down && marked && unmarked);
    EXPECT_EQ(up->width, 720);
    EXPECT_EQ(up->height, 88);
    EXPECT_TRUE(Near(up->GetPixel(400, 10), kWhite));
    EXPECT_GT(Inked(*up, 24, 20, 240, 68, kWhite), 150);
    EXPECT_TRUE(Near(up->GetPixel(360, 87), kDivider, 8));
    EXPECT_TRUE(Near(down->GetPixel(400, 10), kPressed));
    EXPECT_EQ(Inked(*up, 648, 20, 696, 68, kWhite), 0);
    // The probe sits near the left edge of the mark's area, halfway down the row, where the ticked
    // box is filled and the unticked one is not.
    EXPECT_TRUE(Near(marked->GetPixel(652, 44), kOrange, 30));  // the ticked box is orange
    EXPECT_FALSE(Near(unmarked->GetPixel(652, 44), kOrange, 30));
    EXPECT_GT(Inked(*unmarked, 648, 20, 696, 68, kWhite), 30);
}

TEST_F(PickerPreview, TheSheetCardIsWhiteWithTheCellBoxAtItsCorner) {
    auto img = Render("SelectChar");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 480);
    ASSERT_EQ(img->height, 560);
    EXPECT_TRUE(Near(img->GetPixel(300, 400), kWhite));
    // The left, right and bottom sides at x 1, x 62 and y 94 pin the box to the card's corner and
    // fix its size.
    EXPECT_TRUE(Near(img->GetPixel(1, 50), kOrange, 30));   // the frame
    EXPECT_TRUE(Near(img->GetPixel(62, 50), kOrange, 30));
    EXPECT_TRUE(Near(img->GetPixel(30, 94), kOrange, 30));
    // Inside it a light orange tint, not a dark fill.
    EXPECT_TRUE(Near(img->GetPixel(30, 50), {0xFF, 0xE8, 0xD8}, 16));
    // Just past the box's right side the card is white again; the tint is 39 below white in blue,
    // so tolerance 16 tells them apart.
    EXPECT_TRUE(Near(img->GetPixel(100, 50), kWhite));
}

}  // namespace
