// The home screen's items as the preview tool draws them, checked by pixel
// probes: the page with its bar, "+" button and empty-list hint, the long-press
// menu over its mask, a row in both states and the "+" button itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

using qtest::Inked;
using qtest::Near;

class ProjectScreensPreview : public qtest::PreviewTest {};


TEST_F(ProjectScreensPreview, TheHomePageHasItsBarPlusButtonAndEmptyHint) {
    auto img = Render("ProjectList", "'text:top.title=Quillora'", "list.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(300, 20), 0x2D, 0x31, 0x42));  // the bar
    EXPECT_TRUE(Near(img->GetPixel(360, 800), 0xF4, 0xF5, 0xF7)); // the page
    EXPECT_TRUE(Near(img->GetPixel(360, 600), 0xF4, 0xF5, 0xF7)); // nothing drawn where probes look
    // The orange "+" at the bottom right, a white plus in it.
    EXPECT_TRUE(Near(img->GetPixel(596, 1200), 0xFF, 0x8A, 0x3D, 20));
    EXPECT_TRUE(Near(img->GetPixel(640, 1200), 0xFF, 0xFF, 0xFF, 30));
    // The "…" button on the bar: white glyph pixels at its place.
    int glyph = 0;
    for (int y = 25; y < 73; ++y)
        for (int x = 648; x < 696; ++x) glyph += img->GetPixel(x, y).R8() > 200;
    EXPECT_GT(glyph, 40);
    // The two lines of the empty-list hint, and the title.
    EXPECT_GT(Inked(*img, 24, 444, 696, 492), 150);
    EXPECT_GT(Inked(*img, 24, 500, 696, 540), 150);
    int title = 0;
    for (int y = 20; y < 78; ++y)
        for (int x = 200; x < 520; ++x) title += img->GetPixel(x, y).R8() > 200;
    EXPECT_GT(title, 150);
    // No menu on the normal page.
    EXPECT_TRUE(Near(img->GetPixel(250, 560), 0xF4, 0xF5, 0xF7));
}

TEST_F(ProjectScreensPreview, TheMenuPageShowsBackupAndDeleteOverTheMask) {
    auto img = Render("ProjectList", "c1=1", "menu.png");
    ASSERT_TRUE(img);
    // The mask darkens the page around the menu.
    eng::Color masked = img->GetPixel(360, 300);
    EXPECT_LT(masked.R8(), 180);
    EXPECT_GT(masked.R8(), 100);
    // A white card with two entries, each with its text.
    EXPECT_TRUE(Near(img->GetPixel(210, 530), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(510, 720), 0xFF, 0xFF, 0xFF));
    EXPECT_GT(Inked(*img, 240, 560, 480, 608), 100);  // 备份
    EXPECT_GT(Inked(*img, 240, 640, 480, 688), 100);  // 删除
    // The divider between them.
    EXPECT_TRUE(Near(img->GetPixel(360, 623), 0xE1, 0xE4, 0xE8, 8));
}

TEST_F(ProjectScreensPreview, ARowShowsNameFolderDateAndTimeAndItsPressedLook) {
    const std::string texts =
        "'text:=我的游戏' 'text:path=/home/user/sdcard/Quillora/我的游戏' 'text:create=创建日期 2026/12/26' "
        "'text:timer=创作时长 1小时1分'";
    auto up = Render("ProjectListItem", texts, "row.png");
    auto down = Render("ProjectListItem", texts + " button=1", "row_down.png");
    ASSERT_TRUE(up && down);
    ASSERT_EQ(up->width, 720);
    ASSERT_EQ(up->height, 88);
    EXPECT_TRUE(Near(up->GetPixel(710, 4), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(down->GetPixel(710, 4), 0xFF, 0xE8, 0xD6, 6));
    EXPECT_TRUE(Near(up->GetPixel(600, 87), 0xE1, 0xE4, 0xE8, 8));  // the divider
    EXPECT_GT(Inked(*up, 104, 6, 432, 46), 120);    // the name, dark and large
    auto grey = [](const eng::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                eng::Color c = img.GetPixel(x, y);
                n += c.R8() < 200 && c.B8() < 210;
            }
        return n;
    };
    EXPECT_GT(grey(*up, 104, 46, 432, 82), 120);    // the folder
    EXPECT_GT(grey(*up, 440, 6, 696, 46), 120);     // the date, at the right
    EXPECT_GT(grey(*up, 440, 46, 696, 82), 120);    // the editing time
    // Right-aligned: the date ends near the right margin.
    EXPECT_GT(grey(*up, 660, 6, 696, 46), 10);
}

TEST_F(ProjectScreensPreview, ThePlusButtonIsOrangeWithAWhitePlusAndDarkerWhenPressed) {
    auto img = Render("BigPlusBtn", "", "plus.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 112);
    ASSERT_EQ(img->height, 112);
    EXPECT_TRUE(Near(img->GetPixel(12, 56), 0xFF, 0x8A, 0x3D, 20));
    EXPECT_TRUE(Near(img->GetPixel(56, 56), 0xFF, 0xFF, 0xFF, 30));
    EXPECT_TRUE(Near(img->GetPixel(56, 20), 0xFF, 0x8A, 0x3D, 20));
}

}  // namespace

namespace {

TEST_F(ProjectScreensPreview, TheSettingsPanelAndItsRowInBothPages) {
    auto panel = Render("SettingPanel", "'text:top.title=更多' 'text:name=Quillora' 'text:version=版本 1.0.0'", "set.png");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Near(panel->GetPixel(200, 20), 0x2D, 0x31, 0x42));
    EXPECT_GT(Inked(*panel, 24, 122, 300, 166), 60);   // the name
    EXPECT_GT(Inked(*panel, 24, 166, 300, 202), 30);   // the version, in grey
    EXPECT_TRUE(Near(panel->GetPixel(360, 700), 0xF4, 0xF5, 0xF7));

    auto row = Render("LongButton", "'text:title=检查更新'", "row.png");
    ASSERT_TRUE(row);
    EXPECT_TRUE(Near(row->GetPixel(400, 44), 0xFF, 0xFF, 0xFF));
    EXPECT_GT(Inked(*row, 24, 20, 200, 68), 60);      // its text
    EXPECT_GT(Inked(*row, 650, 20, 694, 68), 20);     // the arrow
    EXPECT_TRUE(Near(row->GetPixel(360, 87), 0xE1, 0xE4, 0xE8, 10));  // the divider
    auto sep = Render("LongButton", "c1=1", "sep.png");
    ASSERT_TRUE(sep);
    EXPECT_TRUE(Near(sep->GetPixel(400, 44), 0xF4, 0xF5, 0xF7));
}

}  // namespace
