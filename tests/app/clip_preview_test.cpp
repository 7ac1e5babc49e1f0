// The clipping tool's items as the preview tool draws them, checked by pixel
// probes: the page with its bar, the empty preview box with its picture
// glyph, the scale, angle and mode rows with their captions, the size
// display and the make button; and the preview box alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/pixel_probes.h"

namespace {

class ClipPreview : public qtest::PreviewTest {};

using qtest::Count;
using qtest::Inked;
using qtest::Lit;
using qtest::Near;

TEST_F(ClipPreview, ThePageHasItsPreviewInputsAndButton) {
    auto img = Render("ClippingPanel", "'text:top.title=裁剪工具'", "page.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(200, 8), qtest::kBar));
    EXPECT_GT(Lit(*img, 290, 25, 430, 73), 150);                    // the title
    EXPECT_GT(Lit(*img, 24, 25, 72, 73), 40);                       // back
    // The preview box: white, with the picture glyph in its middle.
    EXPECT_TRUE(Near(img->GetPixel(100, 200), qtest::kWhite, 3));
    EXPECT_TRUE(Near(img->GetPixel(620, 700), qtest::kWhite, 3));
    EXPECT_GT(Inked(*img, 330, 425, 390, 475), 300);
    EXPECT_TRUE(Near(img->GetPixel(12, 450), qtest::kPage, 3));       // the margin beside it
    // Captions and their fields, one row each.
    for (int y : {838, 926, 1014}) {
        EXPECT_GT(Inked(*img, 24, y - 20, 200, y + 20), 80) << y;
        EXPECT_TRUE(Near(img->GetPixel(250, y), qtest::kWhite, 3)) << y;
    }
    EXPECT_GT(Inked(*img, 490, 1004, 516, 1024), 20);               // the angle list's arrow
    EXPECT_GT(Lit(*img, 470, 866, 512, 898), 10);                   // the link between the scales (tinted by the screen)
    // The tileset mode check box and the size captions.
    EXPECT_TRUE(Near(img->GetPixel(48, 1102), qtest::kWhite, 3));
    EXPECT_TRUE(Near(img->GetPixel(29, 1102), qtest::kBorder, 30));
    EXPECT_GT(Inked(*img, 84, 1082, 200, 1122), 80);
    EXPECT_GT(Count(*img, 296, 1082, 344, 1122, 0x6B, 0x72, 0x80, 40), 20);  // 宽
    EXPECT_GT(Count(*img, 488, 1082, 536, 1122, 0x6B, 0x72, 0x80, 40), 20);  // 高
    // The make button, green with its white caption.
    EXPECT_TRUE(Near(img->GetPixel(280, 1190), qtest::kGreen, 20));
    EXPECT_GT(Lit(*img, 300, 1192, 420, 1232), 100);
    EXPECT_TRUE(Near(img->GetPixel(100, 1212), qtest::kPage, 3));
}

TEST_F(ClipPreview, ThePreviewBoxAlone) {
    auto img = Render("ClipLoader", "", "box.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 672);
    ASSERT_EQ(img->height, 672);
    EXPECT_TRUE(Near(img->GetPixel(20, 20), qtest::kWhite, 3));
    EXPECT_GT(Inked(*img, 300, 300, 372, 372), 300);
    EXPECT_EQ(Inked(*img, 0, 0, 672, 250), 0);
}

}  // namespace
