// The event editors' items as the preview tool draws them, checked by pixel
// probes: the page editor with its bar, graphic box, enemy combo box and
// buttons; its pages pane over the mask; the page row in both states; the
// pages pane itself; the common-event section with its row menu.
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

class EventEditorPreview : public qtest::PreviewTest {};

// Light pixels of a rectangle: white text or glyphs on a dark or coloured fill.
int Lit(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.GetPixel(x, y).R8() > 200 && img.GetPixel(x, y).B8() > 200;
    return n;
}

TEST_F(EventEditorPreview, ThePageEditorShowsItsBarGraphicBoxButtonsAndCommandHeader) {
    auto img = Render("EventPanel",
                      "'text:top.title=Ev004' 'text:id=ID:4' 'text:ebtn=普通事件' 'text:doEventBtn=执行: 按键触发' "
                      "'text:appearBtn=无 条件出现' 'text:morebtn=运动静止\n可以通行\n固定朝向\n顶层显示'",
                      "panel.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(300, 10), 0x2D, 0x31, 0x42));  // the bar
    EXPECT_GT(Lit(*img, 260, 20, 460, 78), 150);                  // its title
    EXPECT_GT(Lit(*img, 12, 13, 84, 85), 40);                     // back, plus and confirm glyphs
    EXPECT_GT(Lit(*img, 556, 13, 628, 85), 40);
    EXPECT_GT(Lit(*img, 636, 13, 708, 85), 40);
    EXPECT_TRUE(Near(img->GetPixel(600, 120), 0xFF, 0xFF, 0xFF));  // the white card of the settings
    EXPECT_TRUE(Near(img->GetPixel(124, 123), 0xD0, 0xD5, 0xDD, 30));  // the graphic's frame
    EXPECT_GT(Inked(*img, 24, 338, 224, 410), 100);                 // the enemy name under it
    EXPECT_GT(Inked(*img, 248, 122, 448, 162), 40);                 // ID:4
    EXPECT_GT(Inked(*img, 260, 294, 690, 366), 150);                // the trigger button's text
    EXPECT_GT(Inked(*img, 260, 378, 690, 450), 150);                // the conditions button's text
    EXPECT_TRUE(Near(img->GetPixel(460, 510), 0xFF, 0x8A, 0x3D, 20));  // 移动设置, orange
    EXPECT_GT(Lit(*img, 450, 500, 690, 566), 100);
    // The four lines of the flag summary, each inside the button.
    for (int y = 470; y < 598; y += 32) {
        SCOPED_TRACE(y);
        EXPECT_GT(Inked(*img, 30, y, 420, y + 28), 40);
    }
    EXPECT_TRUE(Near(img->GetPixel(226, 466), 0xD0, 0xD5, 0xDD, 30));  // the summary's frame, above the text
    EXPECT_GT(Inked(*img, 24, 618, 330, 714), 60);                  // 事件命令
    EXPECT_GT(Inked(*img, 348, 630, 420, 702), 40);                 // the two mode buttons
    EXPECT_GT(Inked(*img, 436, 630, 508, 702), 40);
    EXPECT_TRUE(Near(img->GetPixel(360, 900), 0xF4, 0xF5, 0xF7));   // the empty command list
    // No pane and no mask on the main view.
    EXPECT_TRUE(Near(img->GetPixel(600, 200), 0xFF, 0xFF, 0xFF));
}

TEST_F(EventEditorPreview, ThePanesOpenOverTheMask) {
    struct Case {
        const char* pane;
        int x, y;  // a white pixel of the pane's card
    };
    const Case cases[] = {{"1", 360, 830}, {"2", 700, 830}, {"3", 700, 1200}, {"4", 560, 900}, {"5", 700, 830},
                          {"6", 700, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        auto img = Render("EventPanel", std::string("c1=") + c.pane, std::string("pane") + c.pane + ".png");
        ASSERT_TRUE(img);
        eng::Color masked = img->GetPixel(600, 200);  // the settings card, darkened
        EXPECT_LT(masked.R8(), 180);
        EXPECT_GT(masked.R8(), 100);
        EXPECT_TRUE(Near(img->GetPixel(c.x, c.y), 0xFF, 0xFF, 0xFF));
    }
}

TEST_F(EventEditorPreview, ThePagesPaneHasItsTitleAndFiveButtons) {
    auto img = Render("EventPage", "", "page.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    EXPECT_TRUE(Near(img->GetPixel(360, 3), 0xFF, 0x8A, 0x3D));  // the orange edge
    EXPECT_GT(Inked(*img, 260, 20, 460, 90), 150);                // 事件页
    EXPECT_TRUE(Near(img->GetPixel(360, 96), 0xE1, 0xE4, 0xE8, 16));
    // Each button: its border and its caption inside its 120 pixels.
    for (int x0 : {24, 162, 300, 438, 576}) {
        SCOPED_TRACE(x0);
        EXPECT_TRUE(Near(img->GetPixel(x0 + 60, 113), 0xD0, 0xD5, 0xDD, 30));
        EXPECT_GT(Inked(*img, x0 + 16, 124, x0 + 104, 172), 60);
        EXPECT_EQ(Inked(*img, x0 + 118, 124, x0 + 138, 172), 0);  // nothing spills out
    }
    EXPECT_TRUE(Near(img->GetPixel(360, 450), 0xFF, 0xFF, 0xFF));  // the empty page list
}

TEST_F(EventEditorPreview, APageRowShowsItsNameAndTheCurrentOneIsMarked) {
    auto plain = Render("EventPageItem", "'text:title=子项 1'", "row.png");
    auto current = Render("EventPageItem", "button=1 'text:title=子项 2'", "row_current.png");
    ASSERT_TRUE(plain && current);
    ASSERT_EQ(plain->height, 88);
    EXPECT_TRUE(Near(plain->GetPixel(600, 40), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(current->GetPixel(600, 40), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(plain->GetPixel(360, 87), 0xE1, 0xE4, 0xE8, 16));  // the divider
    EXPECT_GT(Inked(*plain, 24, 20, 160, 68), 80);
    EXPECT_GT(Inked(*current, 24, 20, 160, 68), 80);
}

TEST_F(EventEditorPreview, TheCommonEventSectionAndItsRowMenu) {
    auto img = Render("ComEventPanel", "'text:top.title=公共事件' 'text:eventCondition=请选择'", "com.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(300, 10), 0x2D, 0x31, 0x42));
    EXPECT_GT(Lit(*img, 260, 20, 460, 78), 150);                     // 公共事件
    EXPECT_TRUE(Near(img->GetPixel(60, 480), 0x3D, 0xBE, 0x7A, 20));  // 新增, green
    EXPECT_TRUE(Near(img->GetPixel(260, 480), 0xE5, 0x48, 0x4D, 20)); // 删除末项, red
    EXPECT_GT(Lit(*img, 24, 466, 224, 538), 80);
    EXPECT_GT(Lit(*img, 240, 466, 440, 538), 80);
    EXPECT_GT(Inked(*img, 24, 554, 160, 626), 60);   // 名称
    EXPECT_GT(Inked(*img, 24, 642, 160, 714), 60);   // 执行方式
    EXPECT_GT(Inked(*img, 24, 730, 160, 802), 60);   // 触发开关
    EXPECT_GT(Inked(*img, 180, 642, 420, 714), 80);  // 仅被调用
    EXPECT_GT(Inked(*img, 180, 730, 420, 802), 80);  // 请选择
    // One frame per field: inside the name field only white.
    EXPECT_TRUE(Near(img->GetPixel(660, 590), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(img->GetPixel(600, 590), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(600, 830), 0xFF, 0xFF, 0xFF));  // the command header bar
    EXPECT_GT(Inked(*img, 348, 830, 420, 902), 40);                // the mode buttons, inside the bar
    EXPECT_TRUE(Near(img->GetPixel(360, 1000), 0xF4, 0xF5, 0xF7)); // the empty command list

    auto menu = Render("ComEventPanel", "c1=1", "com_menu.png");
    ASSERT_TRUE(menu);
    EXPECT_LT(menu->GetPixel(60, 300).R8(), 180);  // masked
    EXPECT_TRUE(Near(menu->GetPixel(560, 900), 0xFF, 0xFF, 0xFF));
    // The six entries.
    for (int y = 376; y < 856; y += 80) {
        SCOPED_TRACE(y);
        EXPECT_GT(Inked(*menu, 140, y + 16, 260, y + 64), 60);
    }
}

}  // namespace
