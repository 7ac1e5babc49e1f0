// The painting tool's panels as the preview tool draws them, probed where a
// person looks: the bar's four glyphs, the white canvas, the tool panel with
// its sliders and their dot captions, the palette row, the tool buttons with
// the chosen one in orange, and the pages that show the canvas alone and the
// brush preview.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

using qtest::kBar;
using qtest::kBorder;
using qtest::kDivider;
using qtest::kOrange;
using qtest::kPage;
using qtest::kWhite;
using qtest::Near;

class PaintPreview : public qtest::PreviewTest {};

TEST_F(PaintPreview, TheNormalPageShowsTheBarTheCanvasAndTheToolPanel) {
    auto img = Render("DrawPanel", "c1=0", "normal.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    // The bar with back at the left, then insert, clear and save at the right.
    EXPECT_TRUE(Near(img->GetPixel(300, 49), kBar));
    for (int x0 : {12, 476, 556, 636}) EXPECT_GT(qtest::Lit(*img, x0 + 12, 25, x0 + 60, 73), 40) << x0;
    EXPECT_EQ(qtest::Lit(*img, 150, 25, 450, 73), 0);
    // The canvas, white to the tool panel.
    EXPECT_TRUE(Near(img->GetPixel(360, 120), kWhite));
    EXPECT_TRUE(Near(img->GetPixel(360, 1000), kWhite));
    EXPECT_TRUE(Near(img->GetPixel(360, 1020), kBar));
    // The width slider at a fifth, the transparency slider full: orange bars
    // up to their grips, the empty track in grey.
    EXPECT_TRUE(Near(img->GetPixel(56 + 40, 1064), kOrange, 20));
    EXPECT_TRUE(Near(img->GetPixel(56 + 180, 1064), kDivider, 10));
    EXPECT_TRUE(Near(img->GetPixel(408 + 60, 1064), kOrange, 20));
    EXPECT_TRUE(Near(img->GetPixel(612, 1064), kWhite, 10));  // its grip at the end
    EXPECT_TRUE(Near(img->GetPixel(56 + 36 + 34, 1064), kWhite, 10));  // the width grip
    // The captions: a small and a large dot, a faint and a solid dot.
    EXPECT_GT(qtest::Lit(*img, 24, 1056, 40, 1072), 20);
    EXPECT_GT(qtest::Lit(*img, 304, 1044, 344, 1084), 600);
    EXPECT_EQ(qtest::Lit(*img, 368, 1050, 396, 1078), 0);  // faint: not white on the bar
    EXPECT_GT(qtest::Inked(*img, 368, 1050, 396, 1078, kBar), 200);
    EXPECT_GT(qtest::Lit(*img, 660, 1050, 688, 1078), 300);
    // The pen is chosen (orange glyph); eraser and eye are white.
    EXPECT_GT(qtest::Count(*img, 36, 1208, 84, 1256, 0xFF, 0x8A, 0x3D, 30), 60);
    EXPECT_EQ(qtest::Count(*img, 124, 1208, 172, 1256, 0xFF, 0x8A, 0x3D, 30), 0);
    EXPECT_GT(qtest::Lit(*img, 124, 1208, 172, 1256), 60);
    EXPECT_GT(qtest::Lit(*img, 212, 1208, 260, 1256), 60);
    // The current colour: a framed swatch at the right.
    EXPECT_TRUE(Near(img->GetPixel(670, 1232), 255, 0, 0, 4));
    EXPECT_TRUE(Near(img->GetPixel(650, 1232), kWhite, 30));
    // No brush preview and no picture on this page.
    EXPECT_TRUE(Near(img->GetPixel(360, 520), kWhite));
}

TEST_F(PaintPreview, TheEraserPageTurnsTheEraserOrange) {
    auto img = Render("DrawPanel", "paint.c1=1", "eraser.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(qtest::Count(*img, 36, 1208, 84, 1256, 0xFF, 0x8A, 0x3D, 30), 0);
    EXPECT_GT(qtest::Count(*img, 124, 1208, 172, 1256, 0xFF, 0x8A, 0x3D, 30), 60);
}

TEST_F(PaintPreview, PageOneShowsTheCanvasAloneAndPageTwoTheBrushPreview) {
    auto alone = Render("DrawPanel", "c1=1", "alone.png");
    ASSERT_TRUE(alone);
    EXPECT_TRUE(Near(alone->GetPixel(300, 49), kWhite));
    EXPECT_TRUE(Near(alone->GetPixel(360, 1050), kWhite));
    EXPECT_TRUE(Near(alone->GetPixel(360, 1200), kPage));
    EXPECT_EQ(qtest::Inked(*alone, 0, 0, 720, 1100, kWhite), 0);

    auto held = Render("DrawPanel", "c1=2", "held.png");
    ASSERT_TRUE(held);
    EXPECT_TRUE(Near(held->GetPixel(300, 49), kBar));
    EXPECT_TRUE(Near(held->GetPixel(360, 1020), kBar));
    // A white card with a grey frame, the brush disc in its middle.
    EXPECT_TRUE(Near(held->GetPixel(260, 420), kWhite));
    EXPECT_TRUE(Near(held->GetPixel(241, 520), kBorder, 12));
    EXPECT_TRUE(Near(held->GetPixel(360, 520), 255, 0, 0, 30));
    EXPECT_TRUE(Near(held->GetPixel(360, 600), kWhite));
}

TEST_F(PaintPreview, ThePictureControlsSitAtItsCornersOnDarkKeys) {
    auto img = Render("InsertImageCom", "", "insert.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 240);
    ASSERT_EQ(img->height, 240);
    // Full screen at the top left, close at the top right, scale at the
    // bottom right, each a white glyph on the bar colour.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{168, 0}, std::pair{168, 168}}) {
        EXPECT_TRUE(Near(img->GetPixel(x + 6, y + 36), kBar, 20)) << x << "," << y;
        EXPECT_GT(qtest::Lit(*img, x + 12, y + 12, x + 60, y + 60), 40) << x << "," << y;
    }
    EXPECT_EQ(qtest::Count(*img, 80, 80, 160, 160, kBar.r, kBar.g, kBar.b, 20), 0);  // the picture's place
}

TEST_F(PaintPreview, ASwatchIsAFramedColourAndTurnsOrangeWhenChosen) {
    auto up = Render("ColorButton", "", "swatch.png");
    auto chosen = Render("ColorButton", "button=1", "swatch_down.png");
    ASSERT_TRUE(up && chosen);
    ASSERT_EQ(up->width, 51);
    ASSERT_EQ(up->height, 72);
    EXPECT_TRUE(Near(up->GetPixel(25, 36), 255, 0, 0, 4));
    EXPECT_TRUE(Near(up->GetPixel(5, 36), kBorder, 40) || Near(up->GetPixel(5, 36), kWhite, 20));
    EXPECT_EQ(qtest::Count(*up, 0, 0, 51, 14, 0xFF, 0x8A, 0x3D, 30), 0);
    EXPECT_TRUE(Near(chosen->GetPixel(25, 36), 255, 0, 0, 4));
    EXPECT_GT(qtest::Count(*chosen, 0, 0, 51, 14, 0xFF, 0x8A, 0x3D, 30), 40);
}

}  // namespace
