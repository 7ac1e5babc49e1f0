// The map list's items as the preview tool draws them, checked by pixel
// probes: the page with its bar and empty-list hint, the long-press menu over
// its mask, a row with its start mark in both states, and the creation form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

using qtest::Count;
using qtest::Inked;
using qtest::Near;

class MapListPreview : public qtest::PreviewTest {};

int White(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.GetPixel(x, y).R8() > 200 && img.GetPixel(x, y).B8() > 200;
    return n;
}

TEST_F(MapListPreview, ThePageHasItsBarWithPlusAndGearAndTheEmptyHint) {
    auto img = Render("MapListPanel", "'text:top.title=勇者的冒险'", "list.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(300, 8), 0x2D, 0x31, 0x42));    // the bar
    EXPECT_TRUE(Near(img->GetPixel(360, 900), 0xF4, 0xF5, 0xF7));  // the page
    EXPECT_GT(White(*img, 200, 20, 520, 78), 150);                  // the title
    EXPECT_GT(White(*img, 24, 25, 72, 73), 40);                     // back
    EXPECT_GT(White(*img, 568, 25, 616, 73), 40);                   // plus
    EXPECT_GT(White(*img, 648, 25, 696, 73), 40);                   // gear
    // The two lines of the hint in the middle of the page.
    EXPECT_GT(Count(*img, 24, 448, 696, 490, 0x6B, 0x72, 0x80, 40), 100);
    EXPECT_GT(Count(*img, 24, 494, 696, 536, 0x6B, 0x72, 0x80, 40), 100);
    // No menu and no mask on the normal page.
    EXPECT_TRUE(Near(img->GetPixel(210, 600), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(img->GetPixel(360, 300), 0xF4, 0xF5, 0xF7));
}

TEST_F(MapListPreview, TheMenuPageShowsCopyDeleteAndSettingsOverTheMask) {
    auto img = Render("MapListPanel", "c1=menu", "menu.png");
    ASSERT_TRUE(img);
    eng::Color masked = img->GetPixel(360, 300);
    EXPECT_LT(masked.R8(), 180);
    EXPECT_GT(masked.R8(), 100);
    // A white card with three entries, each with its text, and dividers.
    EXPECT_TRUE(Near(img->GetPixel(206, 504), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(514, 776), 0xFF, 0xFF, 0xFF));
    for (int row = 0; row < 3; ++row) EXPECT_GT(Inked(*img, 244, 536 + 80 * row, 480, 584 + 80 * row), 100) << row;
    EXPECT_TRUE(Near(img->GetPixel(360, 599), 0xE1, 0xE4, 0xE8, 8));
    EXPECT_TRUE(Near(img->GetPixel(360, 679), 0xE1, 0xE4, 0xE8, 8));
    // The empty-list hint stays under the mask, not over it.
    EXPECT_EQ(Count(*img, 170, 456, 560, 492, 0x6B, 0x72, 0x80, 20), 0);
}

TEST_F(MapListPreview, ARowShowsItsTitleTheStartFlagAndItsPressedLook) {
    auto up = Render("MapInfoItem", "'text:=1 新手村'", "row.png");
    auto down = Render("MapInfoItem", "'text:=1 新手村' button=down", "row_down.png");
    ASSERT_TRUE(up && down);
    ASSERT_EQ(up->width, 720);
    ASSERT_EQ(up->height, 88);
    EXPECT_TRUE(Near(up->GetPixel(600, 6), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(down->GetPixel(600, 6), 0xFF, 0xE8, 0xD6, 6));
    EXPECT_TRUE(Near(up->GetPixel(300, 87), 0xE1, 0xE4, 0xE8, 8));  // the divider
    EXPECT_GT(Inked(*up, 24, 20, 300, 68), 150);                       // the title, dark and large
    // The orange flag of the start map at the right.
    EXPECT_GT(Count(*up, 648, 20, 696, 68, 0xFF, 0x8A, 0x3D, 40), 60);
}

TEST_F(MapListPreview, TheFormHasNameTilesetSizeParallaxAndTheCreateButton) {
    auto img = Render("CreatePanel",
                      "'text:top.title=创建地图' 'text:sceneName=Map3' 'text:id=ID:2' 'text:bgName=01:草地' "
                      "'text:width=20' 'text:heigh=15' 'text:far=sky.png'",
                      "form.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(300, 8), 0x2D, 0x31, 0x42));
    EXPECT_GT(White(*img, 200, 20, 520, 78), 150);  // the title
    // Captions of the five parts, grey and bold.
    for (int y : {122, 266, 410, 554})
        EXPECT_GT(Count(*img, 24, y, 200, y + 40, 0x6B, 0x72, 0x80, 40), 40) << y;
    EXPECT_GT(Count(*img, 396, 410, 560, 450, 0x6B, 0x72, 0x80, 40), 40);
    // White inputs with their grey border and the texts typed in them.
    for (int y : {170, 314, 458, 602}) {
        EXPECT_TRUE(Near(img->GetPixel(100, y + 10), 0xFF, 0xFF, 0xFF, 6)) << y;
        EXPECT_TRUE(Near(img->GetPixel(25, y + 36), 0xD0, 0xD5, 0xDD, 24)) << y;
    }
    EXPECT_GT(Inked(*img, 40, 180, 300, 232), 60);   // Map3
    EXPECT_GT(Inked(*img, 40, 324, 260, 376), 60);   // the tileset
    EXPECT_GT(Inked(*img, 130, 470, 220, 520), 30);  // 20
    EXPECT_GT(Inked(*img, 500, 470, 590, 520), 30);  // 15
    EXPECT_GT(Inked(*img, 40, 612, 300, 664), 60);   // sky.png
    EXPECT_GT(Count(*img, 520, 190, 696, 222, 0x6B, 0x72, 0x80, 40), 40);  // ID:2
    // The orange create button with its white text.
    EXPECT_TRUE(Near(img->GetPixel(250, 750), 0xFF, 0x8A, 0x3D, 20));
    EXPECT_GT(White(*img, 320, 750, 400, 800), 60);
}

}  // namespace
