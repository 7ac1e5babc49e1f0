// The command list view as the software renderer draws it inside a host:
// rows indented and coloured by depth with their list texts, the add rows,
// a highlighted range, the insert marker of a block move, and the command
// picker opened over the list with its thirteen buttons and paste button.
// Pixel probes on the frame; with QUILLORA_TEST_DUMP set the frames are
// written there as PNGs to be looked at.
#include <gtest/gtest.h>

#include "data/config.h"
#include "events/list/host_fixture.h"
#include "ui/graph.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CommandOptionPop.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

namespace {

using cltest::HostScreen;
using cltest::ListViewTest;

bool Near(eng::Color c, eng::Color want, int tol = 16) {
    return std::abs(c.R8() - want.R8()) <= tol && std::abs(c.G8() - want.G8()) <= tol &&
           std::abs(c.B8() - want.B8()) <= tol;
}
bool Near(eng::Color c, int r, int g, int b, int tol = 16) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
// Dark pixels (text) in a box of the frame.
int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() < 120 && c.G8() < 120 && c.B8() < 140;
        }
    return n;
}

class ListRenderTest : public ListViewTest {
public:
    // A page's list, ten rows (what the host's list shows): a text, a branch
    // holding a text and a nested branch.
    // 0 T0, 1 D0, 2 T1, 3 D1, 4 T2, 5 A2, 6 J1, 7 A1, 8 J0, 9 A0
    HostScreen* OpenPage() {
        Open("T0 D0 T1 D1 T2 A2 J1 A1 J0 A0");
        const char* texts[] = {"欢迎来到村庄。", "", "门开了。", "", "你找到了钥匙！"};
        for (int i : {0, 2, 4})
            static_cast<DialogModel&>(*(*host->commands)[static_cast<size_t>(i)]).content = texts[i];
        // The content background of the editor package behind the list.
        auto* bg = ui::New<ui::Graph>();
        bg->DrawRect(720, 1280, 0, eng::Color(), eng::Color::FromHex("#F4F5F7"));
        bg->SetTouchable(false);
        static_cast<ui::Component*>(host->list->parent())->AddChildAt(bg, 0);
        V().Redraw();
        Step(2);
        return host;
    }
    // Row i's y range on the frame (the list is at y 100, pitch 88).
    static int RowTop(int i) { return static_cast<int>(HostScreen::kListY) + 88 * i; }
};

TEST_F(ListRenderTest, RowsShowTextIndentAndColourOfTheirDepth) {
    OpenPage();
    eng::Image img = Frame();
    Dump("command_list_rows");
    ASSERT_EQ(img.width, 720);
    struct Case {
        int row;
        int depth;
        bool add;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 1, false}, {3, 1, false}, {4, 2, false},
                   {5, 2, true},  {6, 1, false}, {8, 0, false}, {9, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const int mid = RowTop(c.row) + 43;
        const int bar = 24 + 20 * c.depth;
        // The row is white, the space left of the bar is the row's.
        EXPECT_TRUE(Near(img.GetPixel(bar - 8, RowTop(c.row) + 10), 0xFF, 0xFF, 0xFF));
        if (c.add) {
            EXPECT_TRUE(Near(img.GetPixel(bar + 3, mid), 0xD0, 0xD5, 0xDD));
        } else {
            EXPECT_TRUE(Near(img.GetPixel(bar + 3, mid), Config::colorlist[static_cast<size_t>(c.depth % 8)]));
            // Nothing of another depth's bar where the bar of depth 0 would be.
            if (c.depth > 0) {
                EXPECT_TRUE(Near(img.GetPixel(27, mid), 0xFF, 0xFF, 0xFF));
            }
            // The list text starts right of the bar and is drawn.
            EXPECT_GT(Inked(img, bar + 16, RowTop(c.row) + 18, bar + 300, RowTop(c.row) + 70), 80);
            EXPECT_EQ(Inked(img, bar - 16, RowTop(c.row) + 18, bar, RowTop(c.row) + 70), 0);
        }
        // The divider under the row.
        EXPECT_TRUE(Near(img.GetPixel(600, RowTop(c.row) + 86), 0xE1, 0xE4, 0xE8, 8));
    }
}

TEST_F(ListRenderTest, RangeHighlightAndMoveMarker) {
    OpenPage();
    SetMode(1);
    Grab(0);
    MoveTo(Row(2));
    Step(1);
    eng::Image range = Frame();
    Dump("command_list_range");
    for (int r : {0, 1, 2}) EXPECT_TRUE(Near(range.GetPixel(680, RowTop(r) + 10), 0xFF, 0xE8, 0xD6)) << r;
    EXPECT_TRUE(Near(range.GetPixel(680, RowTop(3) + 10), 0xFF, 0xFF, 0xFF));
    Release(Row(2));
    // The range menu opened; the highlight is gone.
    ASSERT_EQ(host->panes->selectedIndex(), 4);
    Step(1);
    EXPECT_TRUE(Near(Frame().GetPixel(680, RowTop(1) + 10), 0xFF, 0xFF, 0xFF));
    V().ClickPopMenu("");

    SetMode(2);
    Grab(2);  // the text in the branch
    // Without it: 0 T0, 1 D0, 2 D1, 3 T2, 4 A2, 5 J1, 6 A1, 7 J0, 8 A0.
    MoveTo(Row(4));
    Step(1);
    eng::Image move = Frame();
    Dump("command_list_move");
    // The orange marker line on top of the nested add row, the proxy under
    // the finger.
    EXPECT_TRUE(Near(move.GetPixel(200, RowTop(4) + 1), 0xFF, 0x8A, 0x3D));
    EXPECT_FALSE(Near(move.GetPixel(200, RowTop(3) + 1), 0xFF, 0x8A, 0x3D));
    ASSERT_TRUE(host->dummy->visible());
    const int proxyY = static_cast<int>(host->dummy->LocalToGlobal({0, 0}).y);
    EXPECT_TRUE(Near(move.GetPixel(400, proxyY + 10), 0xFF, 0xE8, 0xD6));
    Release(Row(4));
    EXPECT_EQ(Shape(), "T0 D0 D1 T2 T2 A2 J1 A1 J0 A0");
}

TEST_F(ListRenderTest, ThePickerOverTheList) {
    OpenPage();
    Tap(Row(9));
    Step(12);  // the pop-up has risen
    EventOpUIController* p = V().eventpop();
    ASSERT_NE(p, nullptr);
    eng::Image img = Frame();
    Dump("command_picker");
    EventEditor::UI_CommandOptionPop* v = p->view();
    ASSERT_NE(v, nullptr);
    const eng::Vec2 top = v->LocalToGlobal({0, 0});
    // The panel has risen to the middle of the screen, over the dark backdrop
    // that dims the list above and below it.
    EXPECT_NEAR(top.y, (1280 - v->height()) / 2, 1);
    EXPECT_GT(top.y, 8);
    for (int y : {static_cast<int>(top.y) / 2, static_cast<int>(top.y + v->height()) + 20}) {
        eng::Color dimmed = img.GetPixel(360, y);
        EXPECT_LT(dimmed.R8(), 0x60) << y;
        EXPECT_GT(dimmed.R8(), 0x20) << y;  // the list shows through
    }
    EXPECT_TRUE(Near(img.GetPixel(600, static_cast<int>(top.y) + 8), 0xFF, 0xFF, 0xFF));
    // Every command button is drawn with its caption and mark; the list shows
    // all thirteen at once.
    ui::List* l = v->m_btnlist;
    for (int i = 0; i < EventOpUIController::kCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(l->GetRowAt(i), nullptr);
        const eng::Vec2 at = l->ContentToGlobal({0, l->RowRect(i).y});
        const int y = static_cast<int>(at.y);
        EXPECT_TRUE(Near(img.GetPixel(44, y + 36), 0xFF, 0x8A, 0x3D));
        EXPECT_GT(Inked(img, 72, y + 14, 260, y + 58), 60);
    }
    // The orange paste button.
    auto* paste = v->m_pasteBtn;
    const eng::Vec2 pb = paste->LocalToGlobal({8, paste->height() / 2});
    EXPECT_TRUE(Near(img.GetPixel(static_cast<int>(pb.x), static_cast<int>(pb.y)), 0xFF, 0x8A, 0x3D, 24));
}

}  // namespace
