// The screen-effect, picture and shop panels as the preview tool draws them,
// in each page of their screens, checked by pixel probes: the operation tabs
// and each operation's fields beside them under the map's band, the picture
// panel with its preview frame, numbers and the variable buttons, the shop
// with its mode row, add button, empty hint and row menu, a goods row and
// the goods pop-up with its three kind rows.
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

class CmdPicPreview : public qtest::PreviewTest {};

// Orange pixels of a rectangle: a chosen radio or check mark.
int Orange(const eng::Image& img, int x0, int y0, int x1, int y1) {
    return qtest::Count(img, x0, y0, x1, y1, 0xFF, 0x8A, 0x3D, 30);
}
bool White(const eng::Image& img, int x, int y) { return Near(img.GetPixel(x, y), 0xFF, 0xFF, 0xFF, 4); }
bool Back(const eng::Image& img, int x, int y) { return Near(img.GetPixel(x, y), 0xF4, 0xF5, 0xF7, 4); }

// The screen command: rows 84 apart from y 755, labels at x 208, fields at 312.
constexpr int kRow[] = {755, 839, 923, 1007, 1091, 1175};

TEST_F(CmdPicPreview, TheScreenCommandShowsEachOperationsFieldsBesideItsTabs) {
    struct Case {
        const char* args;
        std::vector<int> fieldRows;  // rows with a field at x 312..612
        std::vector<int> emptyRows;  // rows with nothing there
    };
    const Case cases[] = {
        {"c1=0", {0, 4}, {1, 2, 3}},
        {"c1=1", {0, 4}, {1, 2, 3}},
        {"c1=2 c2=0", {1, 4}, {2, 3}},
        {"c1=3", {0, 1, 2, 3, 4}, {5}},
        {"c1=4", {0, 1, 2, 3, 4}, {5}},
        {"c1=5", {0, 1, 2, 4}, {3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto img = Render("PicturePanel", std::string(c.args) + " 'text:top.title=画面'", "pic.png");
        ASSERT_TRUE(img);
        ASSERT_EQ(img->height, 1280);
        EXPECT_TRUE(Near(img->GetPixel(300, 10), 0x2D, 0x31, 0x42));  // the bar
        EXPECT_TRUE(Back(*img, 700, 1260)) << "the panel under the map's band";
        // Six tabs, each a plain button with its caption.
        for (int t = 0; t < 6; ++t) {
            SCOPED_TRACE(t);
            EXPECT_GT(Inked(*img, 60, 755 + 80 * t + 16, 150, 755 + 80 * t + 56), 60);
        }
        EXPECT_TRUE(Near(img->GetPixel(193, 900), 0xE1, 0xE4, 0xE8)) << "the divider";
        for (int r : c.fieldRows) {
            SCOPED_TRACE(r);
            EXPECT_TRUE(White(*img, 460, kRow[r] + 10)) << "a field";
            EXPECT_GT(Inked(*img, 208, kRow[r] + 16, 304, kRow[r] + 56), 40) << "its label";
        }
        // The wait check of zooming and moving, with its caption.
        const bool wait = std::string(c.args).rfind("c1=1", 0) == 0 || std::string(c.args).rfind("c1=2", 0) == 0;
        EXPECT_EQ(Inked(*img, 372, kRow[5] + 16, 500, kRow[5] + 56) > 40, wait);
        for (int r : c.emptyRows) {
            SCOPED_TRACE(r);
            EXPECT_TRUE(Back(*img, 460, kRow[r] + 36)) << "nothing";
        }
    }
}

TEST_F(CmdPicPreview, TheMovePageShowsTheEventOrThePointFields) {
    auto event = Render("PicturePanel", "c1=2 c2=0", "event.png");
    auto point = Render("PicturePanel", "c1=2 c2=1 'text:xInput=3' 'text:yInput=14'", "point.png");
    ASSERT_TRUE(event && point);
    // The two radios: the chosen one filled orange.
    EXPECT_GT(Orange(*event, 208, 767, 256, 815), 100);
    EXPECT_EQ(Orange(*event, 452, 767, 500, 815), 0);
    EXPECT_GT(Orange(*point, 452, 767, 500, 815), 100);
    EXPECT_EQ(Orange(*point, 208, 767, 256, 815), 0);
    EXPECT_TRUE(Back(*event, 600, kRow[2] + 36)) << "no y field for an event";
    // The point: two wide inputs with their numbers and the hint under them.
    EXPECT_TRUE(White(*point, 660, kRow[1] + 36));
    EXPECT_TRUE(White(*point, 660, kRow[2] + 36));
    EXPECT_GT(Inked(*point, 216, kRow[1] + 16, 260, kRow[1] + 56), 20);
    EXPECT_GT(Inked(*point, 216, kRow[2] + 16, 270, kRow[2] + 56), 20);
    EXPECT_GT(Inked(*point, 208, kRow[3] + 20, 560, kRow[3] + 52), 40);
}

TEST_F(CmdPicPreview, ThePicturePanelShowsItsPreviewFrameNumbersAndModes) {
    auto show = Render("ImagePanel", "'text:top.title=图片' 'text:selectBtn=hero.png'", "show.png");
    auto vars = Render("ImagePanel", "c1=1 pc=1 sc=1 rc=1 'text:pxBtn=金币数'", "vars.png");
    auto hide = Render("ImagePanel", "c1=2", "hide.png");
    ASSERT_TRUE(show && vars && hide);
    EXPECT_TRUE(Near(show->GetPixel(300, 10), 0x2D, 0x31, 0x42));
    EXPECT_TRUE(Near(show->GetPixel(25, 200), 0xD0, 0xD5, 0xDD, 30)) << "the preview's frame";
    EXPECT_GT(Inked(*show, 288, 138, 388, 178), 40) << "编号";
    EXPECT_GT(Inked(*show, 60, 378, 230, 418), 40) << "the file name under the picture";
    EXPECT_GT(Inked(*show, 288, 226, 388, 266), 40) << "帧数";
    // The three operations as rows, none chosen by the package.
    for (int y : {496, 584, 672}) EXPECT_GT(Inked(*show, 24, y - 20, 100, y + 20), 30) << y;
    // Numbers: six rows of labels and fields, three "变量" switches.
    for (int y : {730, 814, 898, 982, 1066, 1150}) {
        SCOPED_TRACE(y);
        EXPECT_GT(Inked(*show, 24, y + 16, 108, y + 56), 30);
        EXPECT_TRUE(White(*show, 300, y + 10));
    }
    for (int y : {730, 898, 1066}) EXPECT_GT(Inked(*show, 580, y + 16, 660, y + 56), 30) << y;
    // Variables: the wide choose buttons in place of the number fields.
    EXPECT_TRUE(White(*vars, 500, 766)) << "a choose button reaches past a number field";
    EXPECT_FALSE(White(*show, 500, 766));
    EXPECT_GT(Inked(*vars, 120, 746, 240, 786), 40) << "the variable's name";
    // Hiding needs only the number.
    EXPECT_FALSE(White(*hide, 300, 766)) << "no position fields";
    EXPECT_EQ(Inked(*hide, 24, 746, 100, 786), 0) << "no labels";
    EXPECT_TRUE(White(*hide, 420, 140)) << "the number stays";
    EXPECT_FALSE(White(*hide, 420, 222)) << "no frames";
}

TEST_F(CmdPicPreview, AChosenOperationRowIsMarked) {
    auto plain = Render("ImageSwitchItem", "'text:title=显示'", "op.png");
    auto chosen = Render("ImageSwitchItem", "button=1 'text:title=显示'", "op_chosen.png");
    ASSERT_TRUE(plain && chosen);
    EXPECT_TRUE(White(*plain, 600, 44));
    EXPECT_TRUE(Near(chosen->GetPixel(600, 44), 0xFF, 0xE8, 0xD6, 4));
    EXPECT_GT(Inked(*chosen, 24, 24, 100, 64), 30);
}

TEST_F(CmdPicPreview, TheShopShowsItsModesAddButtonEmptyHintAndRowMenu) {
    auto shop = Render("ShopPanel", "'text:top.title=商店'", "shop.png");
    auto menu = Render("ShopPanel", "c2=1", "menu.png");
    ASSERT_TRUE(shop && menu);
    EXPECT_TRUE(Near(shop->GetPixel(300, 10), 0x2D, 0x31, 0x42));
    EXPECT_GT(Inked(*shop, 24, 110, 160, 146), 30) << "商店类型";
    for (int x : {84, 324, 564}) EXPECT_GT(Inked(*shop, x, 170, x + 60, 210), 30) << x;
    EXPECT_TRUE(Near(shop->GetPixel(40, 270), 0xFF, 0x8A, 0x3D, 20)) << "添加商品";
    EXPECT_GT(Inked(*shop, 120, 440, 600, 480), 60) << "the empty hint";
    EXPECT_TRUE(Back(*shop, 360, 700));
    // The menu over the dimmed screen.
    EXPECT_LT(menu->GetPixel(100, 700).R8(), 170);
    EXPECT_TRUE(White(*menu, 400, 600));
    EXPECT_GT(Inked(*menu, 240, 580, 340, 620), 30) << "编辑";
    EXPECT_GT(Inked(*menu, 240, 660, 340, 700), 30) << "删除";
}

TEST_F(CmdPicPreview, AGoodsRowAndTheGoodsPopUp) {
    auto row = Render("ShopItem", "'text:title=铁剑' 'text:value=300'", "row.png");
    auto pop = Render("ShopPop", "", "pop.png");
    auto kind = Render("CanEquiIten", "button=1 'text:title=武器'", "kind.png");
    ASSERT_TRUE(row && pop && kind);
    EXPECT_GT(Inked(*row, 24, 24, 120, 64), 40) << "the name";
    EXPECT_GT(Inked(*row, 620, 24, 696, 64), 20) << "the price at the right";
    EXPECT_TRUE(Near(row->GetPixel(360, 87), 0xE1, 0xE4, 0xE8)) << "the divider";
    ASSERT_EQ(pop->height, 520);
    for (int y : {24, 112, 200}) {
        SCOPED_TRACE(y);
        EXPECT_GT(Inked(*pop, 84, y + 24, 160, y + 64), 30) << "the kind";
        EXPECT_TRUE(Near(pop->GetPixel(397, y + 44), 0xD0, 0xD5, 0xDD, 30)) << "its list's frame";
    }
    EXPECT_GT(Inked(*pop, 84, 328, 200, 368), 40) << "指定价格";
    EXPECT_TRUE(Near(pop->GetPixel(300, 440), 0xFF, 0x8A, 0x3D, 20)) << "确定";
    EXPECT_GT(Orange(*kind, 24, 20, 72, 68), 100) << "the chosen kind's mark";
    EXPECT_EQ(Orange(*pop, 24, 44, 72, 92), 0) << "no kind chosen by the package";
}

}  // namespace
