// The route and transfer editors' items as the preview tool draws them,
// checked by pixel probes: the route editor with and without the map band,
// its palette of step icons, a route row, the jump pop-up and the page
// editor's movement pop-up; the transfer editor in its direct and variable
// modes, for the hero and for an event, with one or two position variables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/preview_run.h"

namespace {

class MovePreview : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args, const std::string& out) {
        std::string png = tmp_ / out;
        EXPECT_TRUE(qtest::RunPreview(tmp_, "EventEditor", item, args, png)) << item << " " << args;
        return eng::Image::Load(png);
    }
    qtest::TempDir tmp_;
};

using qtest::Inked;
using qtest::Lit;
using qtest::Near;

TEST_F(MovePreview, TheRouteEditorLeavesTheBandToTheMapAndShowsItsControlsAndPalette) {
    auto img = Render("MovePanel", "'text:top.title=移动' 'text:eventID=本事件'", "move.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(300, 10), 0x2D, 0x31, 0x42));  // the bar
    EXPECT_GT(Lit(*img, 260, 20, 460, 78), 150);                  // 移动
    EXPECT_GT(Lit(*img, 12, 13, 84, 85), 40);                     // back and confirm
    EXPECT_GT(Lit(*img, 635, 13, 707, 85), 40);
    // Nothing of the panel over the map band (the tool's stage shows through).
    for (int y : {120, 400, 730}) {
        SCOPED_TRACE(y);
        EXPECT_FALSE(Near(img->GetPixel(360, y), 0xF4, 0xF5, 0xF7, 2));
        EXPECT_FALSE(Near(img->GetPixel(360, y), 0xFF, 0xFF, 0xFF, 2));
    }
    EXPECT_TRUE(Near(img->GetPixel(360, 745), 0xF4, 0xF5, 0xF7));  // the content below it
    EXPECT_TRUE(Near(img->GetPixel(25, 790), 0xD0, 0xD5, 0xDD, 30)); // the target combo's frame
    EXPECT_GT(Inked(*img, 40, 770, 200, 815), 100);                 // 本事件
    EXPECT_GT(Inked(*img, 396, 770, 512, 815), 100);                // 重复执行
    EXPECT_GT(Inked(*img, 584, 770, 700, 815), 100);                // 等待结束
    EXPECT_TRUE(Near(img->GetPixel(510, 880), 0xE5, 0x48, 0x4D));  // 删除, red
    EXPECT_GT(Lit(*img, 560, 860, 640, 900), 60);
    EXPECT_TRUE(Near(img->GetPixel(360, 1000), 0xFF, 0xFF, 0xFF));  // the route list
    // The palette: a dark bar with a white icon in each of the nine
    // buttons in view, 80 apart from x 8.
    EXPECT_TRUE(Near(img->GetPixel(4, 1176), 0x2D, 0x31, 0x42));
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const int x = 8 + 80 * i;
        EXPECT_GT(Lit(*img, x + 12, 1200, x + 60, 1248), 60);
        EXPECT_TRUE(Near(img->GetPixel(x + 2, 1190), 0x2D, 0x31, 0x42));  // the icon leaves the corner
    }
}

TEST_F(MovePreview, WithoutAMapTheRouteEditorFillsTheScreen) {
    auto img = Render("MovePanel", "c2=1 'text:top.title=移动' 'text:eventID=主角'", "move_nomap.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(360, 104), 0xF4, 0xF5, 0xF7));
    EXPECT_GT(Inked(*img, 40, 128, 200, 173), 100);   // 主角, at the top
    EXPECT_GT(Inked(*img, 396, 128, 512, 173), 100);  // 重复执行
    EXPECT_TRUE(Near(img->GetPixel(510, 238), 0xE5, 0x48, 0x4D));
    for (int y : {300, 700, 1150}) EXPECT_TRUE(Near(img->GetPixel(360, y), 0xFF, 0xFF, 0xFF)) << y;
    EXPECT_GT(Lit(*img, 20, 1200, 68, 1248), 60);     // the palette stays
}

TEST_F(MovePreview, ARouteRowAndItsChosenLook) {
    auto up = Render("MoveItem", "'text:title=下移'", "row.png");
    auto chosen = Render("MoveItem", "button=3 'text:title=速度:3'", "row_chosen.png");
    ASSERT_TRUE(up && chosen);
    ASSERT_EQ(up->height, 88);
    EXPECT_TRUE(Near(up->GetPixel(600, 40), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(up->GetPixel(4, 40), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(up->GetPixel(300, 87), 0xE1, 0xE4, 0xE8));  // the divider
    EXPECT_GT(Inked(*up, 24, 20, 100, 68), 80);
    EXPECT_TRUE(Near(chosen->GetPixel(600, 40), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(chosen->GetPixel(4, 40), 0xFF, 0x8A, 0x3D));  // the orange edge
    EXPECT_GT(Inked(*chosen, 24, 20, 130, 68), 80);
}

TEST_F(MovePreview, TheJumpPopupIsACardWithTwoFieldsAndItsButton) {
    auto img = Render("JumpMove", "'text:x.title=3' 'text:y.title=-2' 'text:confirm=插入跳跃'", "jumppop.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 480);
    EXPECT_TRUE(Near(img->GetPixel(1, 160), 0xD0, 0xD5, 0xDD, 30));  // the card's border
    EXPECT_TRUE(Near(img->GetPixel(100, 210), 0xFF, 0xFF, 0xFF));
    EXPECT_GT(Inked(*img, 24, 40, 120, 84), 80);     // 横向 X
    EXPECT_GT(Inked(*img, 24, 136, 120, 180), 80);   // 纵向 Y
    EXPECT_GT(Inked(*img, 280, 40, 330, 84), 20);    // 3
    EXPECT_GT(Inked(*img, 280, 136, 330, 180), 20);  // -2
    EXPECT_TRUE(Near(img->GetPixel(150, 260), 0xFF, 0x8A, 0x3D));
    EXPECT_GT(Lit(*img, 160, 240, 320, 280), 80);    // 插入跳跃
}

TEST_F(MovePreview, ThePageEditorsMovementPopupShowsItsThreeCombosAndTheRouteButton) {
    auto img = Render("MovePop", "'text:type=自定义' 'text:speed=3 普通' 'text:frequency=3 普通'", "movepop.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(700, 280), 0xFF, 0xFF, 0xFF));
    for (int y : {60, 148, 236}) {
        SCOPED_TRACE(y);
        EXPECT_GT(Inked(*img, 24, y - 20, 140, y + 20), 100);   // the label
        EXPECT_GT(Inked(*img, 200, y - 20, 300, y + 20), 40);   // the combo's text
    }
    EXPECT_GT(Inked(*img, 516, 40, 640, 80), 80);  // 编辑路线
}

TEST_F(MovePreview, TheTransferEditorInEachMode) {
    struct Case {
        const char* args;
        bool band;       // the map band left open
        bool maps;       // the map list
        bool variables;  // the variable buttons
        bool rowButton;  // a second position variable
    };
    const Case cases[] = {
        {"'text:eventdrop=主角'", true, true, false, false},
        {"c2=1 'text:eventdrop=Door'", true, false, false, false},
        {"c1=1 'text:eventdrop=主角' 'text:mapIDBtn=地图ID: 地图' 'text:XBtn=X坐标: 横坐标' 'text:YBtn=Y坐标: 纵坐标'",
         false, false, true, true},
        {"c1=1 c3=1 'text:eventdrop=主角' 'text:mapIDBtn=地图ID: 地图' 'text:XBtn=位置: 横坐标'", false, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto img = Render("JumpPanel", std::string("'text:top.title=跳转' ") + c.args, "jump" + std::to_string(n++) + ".png");
        ASSERT_TRUE(img);
        EXPECT_TRUE(Near(img->GetPixel(300, 10), 0x2D, 0x31, 0x42));
        EXPECT_GT(Lit(*img, 260, 20, 460, 78), 150);  // 跳转
        const int radios = c.band ? 792 : 150, target = c.band ? 880 : 238;
        // The chosen mode's radio is orange, the other's is not.
        EXPECT_EQ(Near(img->GetPixel(34, radios), 0xFF, 0x8A, 0x3D, 30), c.band);
        EXPECT_EQ(Near(img->GetPixel(274, radios), 0xFF, 0x8A, 0x3D, 30), !c.band);
        EXPECT_GT(Inked(*img, 84, radios - 20, 196, radios + 20), 100);       // 直接指定
        EXPECT_GT(Inked(*img, 324, radios - 20, 436, radios + 20), 100);      // 变量指定
        EXPECT_GT(Inked(*img, 24, target - 20, 136, target + 20), 100);       // 移动对象
        EXPECT_TRUE(Near(img->GetPixel(185, target), 0xD0, 0xD5, 0xDD, 30));  // the target combo
        EXPECT_EQ(Near(img->GetPixel(360, 400), 0xF4, 0xF5, 0xF7, 2), !c.band);
        EXPECT_EQ(Near(img->GetPixel(360, 1200), 0xFF, 0xFF, 0xFF, 4), c.maps);
        EXPECT_EQ(Inked(*img, 24, 990, 120, 1025) > 60, c.maps);  // 目标地图
        EXPECT_EQ(Inked(*img, 24, 940, 290, 972) > 60, c.band);   // the hint
        EXPECT_EQ(Inked(*img, 40, 320, 200, 364) > 100, c.variables);  // 地图ID: 地图
        EXPECT_EQ(Inked(*img, 40, 504, 220, 548) > 100, c.variables);  // the position variable
        EXPECT_EQ(Inked(*img, 40, 592, 220, 636) > 100, c.rowButton);  // Y坐标
        if (c.variables) {
            EXPECT_GT(Inked(*img, 48, 418, 160, 462), 80);  // the two tabs
            EXPECT_GT(Inked(*img, 264, 418, 376, 462), 80);
        }
    }
}

}  // namespace
