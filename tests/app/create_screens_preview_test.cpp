// The creation screen, its bar and the folder picker as drawn by the preview
// tool: probes at the places a person looks (bar, fields, buttons, rows).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace {

struct Rgb {
    int r, g, b;
};

bool Near(eng::Color p, Rgb c, int tol = 12) {
    return std::abs(p.R8() - c.r) <= tol && std::abs(p.G8() - c.g) <= tol && std::abs(p.B8() - c.b) <= tol;
}

constexpr Rgb kBar{0x2D, 0x31, 0x42}, kPage{0xF4, 0xF5, 0xF7}, kWhite{0xFF, 0xFF, 0xFF}, kOrange{0xFF, 0x8A, 0x3D},
    kPressed{0xFF, 0xE8, 0xD6};

class CreateScreensPreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args = "") {
        std::string out = tmp_ / (item + ".png");
        if (!qtest::RunPreview(tmp_, "EventEditor", item, args, out)) return std::nullopt;
        return eng::Image::Load(out);
    }
    // Pixels in a box that differ clearly from the colour c (text, glyphs).
    static int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !Near(img.GetPixel(x, y), c, 40);
        return n;
    }
    qtest::TempDir tmp_;
};

TEST_F(CreateScreensPreview, TheCreationScreenShowsItsFieldsTextsAndThreeButtons) {
    auto img = Render("CreateProject", "'text:top.title=创建项目' 'text:path=/mnt/sdcard/Quillora/我的游戏'");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(*img, 176, 20, 544, 80, kBar), 300);   // the title
    EXPECT_TRUE(Near(img->GetPixel(360, 1000), kPage));
    EXPECT_GT(Inked(*img, 120, 130, 400, 170, kPage), 80);  // "项目名称"
    EXPECT_TRUE(Near(img->GetPixel(360, 214), kWhite));    // the name input
    EXPECT_GT(Inked(*img, 120, 258, 600, 322, kPage), 200); // the folder path
    EXPECT_GT(Inked(*img, 120, 330, 600, 370, kPage), 200); // the template hint
    // Create under the field; open and import share a row below the divider.
    EXPECT_TRUE(Near(img->GetPixel(260, 422), kOrange));
    EXPECT_TRUE(Near(img->GetPixel(460, 422), kOrange));
    EXPECT_TRUE(Near(img->GetPixel(100, 422), kPage));
    EXPECT_GT(Inked(*img, 300, 396, 420, 448, kOrange), 100);  // "创建"
    EXPECT_FALSE(Near(img->GetPixel(360, 490), kPage, 4));     // the divider
    EXPECT_GT(Inked(*img, 120, 514, 600, 586, kPage), 300);     // the open/import hint
    EXPECT_TRUE(Near(img->GetPixel(160, 638), kOrange));
    EXPECT_TRUE(Near(img->GetPixel(560, 638), kOrange));
    EXPECT_TRUE(Near(img->GetPixel(360, 638), kPage));         // the gap between them
    EXPECT_GT(Inked(*img, 190, 612, 290, 664, kOrange), 80);   // "打开"
    EXPECT_GT(Inked(*img, 430, 612, 530, 664, kOrange), 80);   // "导入"
}

TEST_F(CreateScreensPreview, TheCreateBarHasItsTitleBetweenBackPlusAndSettings) {
    auto img = Render("CreateBar", "'text:title=地图列表'");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 720);
    EXPECT_EQ(img->height, 98);
    EXPECT_TRUE(Near(img->GetPixel(150, 49), kBar));
    EXPECT_GT(Inked(*img, 176, 20, 544, 80, kBar), 200);  // the title
    EXPECT_GT(Inked(*img, 12, 13, 84, 85, kBar), 60);     // back arrow
    EXPECT_GT(Inked(*img, 556, 13, 628, 85, kBar), 60);   // plus
    EXPECT_GT(Inked(*img, 636, 13, 708, 85, kBar), 60);   // gear
    // The title's box ends before the plus button.
    EXPECT_EQ(Inked(*img, 544, 0, 556, 98, kBar), 0);
}

TEST_F(CreateScreensPreview, ThePickerPanelShowsItsListTipPreviewAndButtons) {
    auto img = Render("SelectImagePanel", "'text:top.title=打开现有项目'");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(*img, 176, 20, 544, 80, kBar), 300);   // title
    EXPECT_GT(Inked(*img, 635, 13, 707, 85, kBar), 60);    // confirm
    EXPECT_GT(Inked(*img, 555, 13, 627, 85, kBar), 60);    // trash
    EXPECT_GT(Inked(*img, 24, 440, 696, 520, kPage), 150); // the empty-list hint
    EXPECT_TRUE(Near(img->GetPixel(360, 300), kPage));
    EXPECT_GT(Inked(*img, 24, 956, 200, 996, kPage), 50);  // "预览"
    EXPECT_TRUE(Near(img->GetPixel(470, 1208), kOrange));  // import
    EXPECT_GT(Inked(*img, 520, 1180, 640, 1236, kOrange), 60);
}

TEST_F(CreateScreensPreview, APickerRowShowsItsNameAndItsPressedAndMarkedLooks) {
    auto up = Render("SelectImgItem", "'text:title=我的游戏'");
    auto down = Render("SelectImgItem", "button=1 'text:title=我的游戏'");
    auto marked = Render("SelectImgItem", "c1=2 'text:title=我的游戏'");
    auto unmarked = Render("SelectImgItem", "c1=1 'text:title=我的游戏'");
    ASSERT_TRUE(up && down && marked && unmarked);
    EXPECT_EQ(up->height, 88);
    EXPECT_TRUE(Near(up->GetPixel(400, 10), kWhite));
    EXPECT_GT(Inked(*up, 24, 20, 200, 68, kWhite), 150);  // the name
    EXPECT_FALSE(Near(up->GetPixel(360, 87), kWhite, 4)); // the divider
    EXPECT_TRUE(Near(down->GetPixel(400, 10), kPressed));
    // No mark on the plain row; the two marks differ from each other.
    EXPECT_EQ(Inked(*up, 648, 20, 696, 68, kWhite), 0);
    EXPECT_GT(Inked(*marked, 648, 20, 696, 68, kWhite), 100);
    EXPECT_GT(Inked(*unmarked, 648, 20, 696, 68, kWhite), 30);
    int differ = 0;
    for (int y = 20; y < 68; ++y)
        for (int x = 648; x < 696; ++x) differ += !Near(marked->GetPixel(x, y), {unmarked->GetPixel(x, y).R8(), unmarked->GetPixel(x, y).G8(), unmarked->GetPixel(x, y).B8()}, 20);
    EXPECT_GT(differ, 50);
}

}  // namespace
