// The tileset editor's items as the preview tool draws them, checked by
// pixel probes: the page with its bar, buttons, mode switches and the grid's
// area, a tile button with its default icon, and the map editor's palette.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/pixel_probes.h"

namespace {

class TilesetPreview : public qtest::PreviewTest {};

using qtest::CountPixels;
using qtest::Near;
bool Ink(eng::Color c) { return c.R8() < 120 && c.G8() < 120 && c.B8() < 140; }
bool White(eng::Color c) { return c.R8() > 230 && c.G8() > 230 && c.B8() > 230; }
bool Green(eng::Color c) { return c.G8() > 150 && c.R8() < 120 && c.B8() < 160; }

TEST_F(TilesetPreview, ThePageHasItsBarFieldsButtonsAndModes) {
    auto img = Render("TileSetPanel", "'text:top.title=图块' c1=1", "page.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(300, 8), 0x2D, 0x31, 0x42));                // the bar
    EXPECT_GT(CountPixels(*img, 300, 20, 420, 78, White), 150);                       // its title
    EXPECT_GT(CountPixels(*img, 24, 25, 72, 73, White), 40);                          // back
    EXPECT_GT(CountPixels(*img, 648, 25, 696, 73, White), 30);                        // the section list's button
    EXPECT_TRUE(Near(img->GetPixel(360, 250), 0xF4, 0xF5, 0xF7));               // under the empty list
    EXPECT_GT(CountPixels(*img, 24, 300, 100, 340, Ink), 40);                         // "名称"
    EXPECT_TRUE(Near(img->GetPixel(300, 318), 0xFF, 0xFF, 0xFF));               // the name field
    EXPECT_TRUE(Near(img->GetPixel(40, 406), 0xFF, 0x8A, 0x3D));                // image button
    EXPECT_GT(CountPixels(*img, 60, 390, 190, 425, White), 120);                      // "选择图片"
    EXPECT_TRUE(Near(img->GetPixel(276, 406), 0xE5, 0x48, 0x4D));               // remove the last
    EXPECT_TRUE(Near(img->GetPixel(512, 406), 0x3D, 0xBE, 0x7A));               // add
    // The second mode is the one chosen; every mode has its caption.
    EXPECT_TRUE(Near(img->GetPixel(40, 494), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(276, 494), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(img->GetPixel(512, 494), 0xFF, 0xFF, 0xFF));
    for (int x : {124, 360, 596}) EXPECT_GT(CountPixels(*img, x - 50, 480, x + 50, 510, Ink), 40) << x;
    EXPECT_TRUE(Near(img->GetPixel(360, 900), 0xF4, 0xF5, 0xF7));               // the grid's area
}

TEST_F(TilesetPreview, ATileButtonShowsItsIconInTheMiddle) {
    auto img = Render("PassLayerItem", "", "tile.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 84);
    ASSERT_EQ(img->height, 84);
    // The open ring: green around a clear middle, nothing at the edges.
    EXPECT_GT(CountPixels(*img, 18, 18, 66, 66, Green), 100);
    EXPECT_EQ(CountPixels(*img, 38, 38, 46, 46, Green), 0);
    EXPECT_EQ(CountPixels(*img, 0, 0, 84, 10, Green), 0);
}

TEST_F(TilesetPreview, ThePaletteHasItsSelectionFrame) {
    auto img = Render("Tileset", "", "palette.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    EXPECT_TRUE(Near(img->GetPixel(44, 2), 0xFF, 0x8A, 0x3D));
    EXPECT_FALSE(Near(img->GetPixel(44, 44), 0xFF, 0x8A, 0x3D));
}

}  // namespace
