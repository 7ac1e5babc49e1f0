// The command list's items as the preview tool draws them, checked by pixel
// probes: a command row and an add row, the highlighted row, the picker's
// button row and panel, and the pages of the mode switch group.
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

class CommandListPreview : public qtest::PreviewTest {};


TEST_F(CommandListPreview, CommandRowAndAddRow) {
    auto row = Render("CommandItem", "c1=0 'text:title=◆文字：你好'", "row.png");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->width, 720);
    ASSERT_EQ(row->height, 87);
    EXPECT_TRUE(Near(row->GetPixel(400, 10), 0xFF, 0xFF, 0xFF));   // white row
    EXPECT_TRUE(Near(row->GetPixel(27, 43), 0xFF, 0x80, 0x00));    // the colour bar of depth 0
    EXPECT_TRUE(Near(row->GetPixel(400, 86), 0xE1, 0xE4, 0xE8));   // the divider
    EXPECT_GT(Inked(*row, 48, 20, 400, 67), 150);                  // the text
    EXPECT_TRUE(Near(row->GetPixel(400, 2), 0xFF, 0xFF, 0xFF));    // no marker line

    auto add = Render("CommandItem", "c1=1", "add.png");
    ASSERT_TRUE(add);
    EXPECT_TRUE(Near(add->GetPixel(27, 43), 0xD0, 0xD5, 0xDD));    // the grey bar of an add row
    // The add mark is secondary text, grey rather than black.
    int grey = 0;
    for (int y = 20; y < 67; ++y)
        for (int x = 48; x < 300; ++x) {
            eng::Color c = add->GetPixel(x, y);
            grey += c.R8() < 200 && c.R8() > 60 && std::abs(c.R8() - c.B8()) < 40;
        }
    EXPECT_GT(grey, 80);

    auto lit = Render("CommandItem", "c1=0 button=1 'text:title=◆文字：你好'", "lit.png");
    ASSERT_TRUE(lit);
    EXPECT_TRUE(Near(lit->GetPixel(400, 10), 0xFF, 0xE8, 0xD6));   // highlighted
}

TEST_F(CommandListPreview, PickerButtonRowAndPanel) {
    auto btn = Render("BigCmdPopItem", "'text:title=文字'", "btn.png");
    ASSERT_TRUE(btn);
    ASSERT_EQ(btn->height, 72);
    EXPECT_TRUE(Near(btn->GetPixel(44, 36), 0xFF, 0x8A, 0x3D));    // the orange mark
    EXPECT_GT(Inked(*btn, 72, 16, 200, 56), 100);                  // the caption
    auto down = Render("BigCmdPopItem", "button=1 'text:title=文字'", "btndown.png");
    ASSERT_TRUE(down);
    EXPECT_TRUE(Near(down->GetPixel(400, 10), 0xFF, 0xE8, 0xD6));  // pressed

    auto pop = Render("CommandOptionPop", "", "pop.png");
    ASSERT_TRUE(pop);
    ASSERT_EQ(pop->width, 720);
    ASSERT_EQ(pop->height, 1072);
    EXPECT_TRUE(Near(pop->GetPixel(600, 500), 0xFF, 0xFF, 0xFF));
    // The thirteen command rows of 72 from y 16, each with its orange mark
    // and its caption.
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const int y = 16 + 72 * i;
        EXPECT_TRUE(Near(pop->GetPixel(44, y + 36), 0xFF, 0x8A, 0x3D));
        EXPECT_GT(Inked(*pop, 72, y + 14, 200, y + 58), 60);
        EXPECT_TRUE(Near(pop->GetPixel(400, y + 71), 0xE1, 0xE4, 0xE8, 8));
    }
    // The orange paste button, centred below the list, with its white caption.
    EXPECT_TRUE(Near(pop->GetPixel(272, 1012), 0xFF, 0x8A, 0x3D, 20));
    int white = 0;
    for (int y = 990; y < 1034; ++y)
        for (int x = 300; x < 420; ++x) white += pop->GetPixel(x, y).G8() > 230;
    EXPECT_GT(white, 60);
}

TEST_F(CommandListPreview, ModeSwitchPages) {
    // Off: both tools plain; range: the first orange; move: the second orange.
    struct Case {
        const char* page;
        bool rangeOn, moveOn;
    } cases[] = {{"c3=0", false, false}, {"c3=1", true, false}, {"c3=2", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto img = Render("ChangeComanndGroup", c.page, std::string("mode") + c.page[3] + ".png");
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 184);
        ASSERT_EQ(img->height, 96);
        auto orange = [&](int x, int y) { return Near(img->GetPixel(x, y), 0xFF, 0x8A, 0x3D, 24); };
        EXPECT_EQ(orange(18, 48), c.rangeOn);
        EXPECT_EQ(orange(106, 48), c.moveOn);
    }
}

}  // namespace
