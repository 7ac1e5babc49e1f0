// The merging tool's items as the preview tool draws them, checked by pixel
// probes: the slot page with its bar and merge button, the size page over a
// dark backdrop with its captions, inputs and buttons, and a slot card.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/pixel_probes.h"

namespace {

class MergePreview : public qtest::PreviewTest {};

using qtest::Count;
using qtest::Inked;
using qtest::Lit;
using qtest::Near;

TEST_F(MergePreview, TheSlotPageHasItsBarAndButton) {
    auto img = Render("MergePanel", "'text:top.title=融合工具'", "slots.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(200, 8), qtest::kBar));
    EXPECT_GT(Lit(*img, 290, 25, 430, 73), 150);
    EXPECT_TRUE(Near(img->GetPixel(360, 600), qtest::kPage, 3));      // the slots come from the screen
    EXPECT_TRUE(Near(img->GetPixel(280, 1190), qtest::kGreen, 20));
    EXPECT_GT(Lit(*img, 300, 1192, 420, 1232), 60);                // 合成
    // The size page is not shown.
    EXPECT_TRUE(Near(img->GetPixel(360, 420), qtest::kPage, 3));
}

TEST_F(MergePreview, TheSizePageAsksForWidthAndHeight) {
    auto img = Render("MergePanel", "'text:top.title=融合工具' c1=1 focus:width", "size.png");
    ASSERT_TRUE(img);
    EXPECT_LT(img->GetPixel(360, 200).R8(), 140);                 // the dark backdrop
    EXPECT_LT(img->GetPixel(360, 1000).R8(), 140);
    EXPECT_TRUE(Near(img->GetPixel(80, 400), qtest::kWhite, 3));      // the card
    EXPECT_TRUE(Near(img->GetPixel(640, 880), qtest::kWhite, 3));
    EXPECT_GT(Inked(*img, 280, 404, 440, 452), 150);               // 合成尺寸
    EXPECT_TRUE(Near(img->GetPixel(360, 468), qtest::kDivider, 10));
    for (int y : {510, 642}) EXPECT_GT(Count(*img, 96, y - 20, 220, y + 20, 0x6B, 0x72, 0x80, 40), 40) << y;
    // Both inputs framed; the focused one in orange.
    EXPECT_TRUE(Near(img->GetPixel(360, 537), qtest::kOrange, 40));
    EXPECT_TRUE(Near(img->GetPixel(360, 669), qtest::kBorder, 30));
    EXPECT_TRUE(Near(img->GetPixel(360, 704), qtest::kWhite, 3));
    EXPECT_GT(Count(*img, 112, 680, 300, 728, 0xB0, 0xB7, 0xC3, 30), 20);  // the prompt
    // Cancel plain, confirm orange, each with its caption.
    EXPECT_TRUE(Near(img->GetPixel(120, 812), qtest::kWhite, 3));
    EXPECT_GT(Inked(*img, 190, 812, 260, 852), 80);
    EXPECT_TRUE(Near(img->GetPixel(400, 812), qtest::kOrange, 20));
    EXPECT_GT(Lit(*img, 460, 812, 540, 852), 80);
}

TEST_F(MergePreview, ASlotCard) {
    auto img = Render("ImgItem", "'text:title=向下 1'", "slot.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 156);
    ASSERT_EQ(img->height, 196);
    EXPECT_TRUE(Near(img->GetPixel(78, 80), qtest::kWhite, 3));
    EXPECT_TRUE(Near(img->GetPixel(0, 98), qtest::kBorder, 30));
    EXPECT_TRUE(Near(img->GetPixel(155, 98), qtest::kBorder, 30));
    EXPECT_GT(Inked(*img, 40, 156, 116, 192), 60);
    EXPECT_EQ(Inked(*img, 8, 8, 148, 148), 0);
}

}  // namespace
