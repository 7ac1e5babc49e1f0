// The system screen: one tap on an operation answers it at once; the back
// button answers nothing.
#include <gtest/gtest.h>

#include <string>

#include "data/event_const.h"
#include "events/edit/SysEveUIController.h"
#include "text_command_fixture.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_SysEvnPanel.h"

namespace {

using S = SysEveUIController;

// Drives the system screen with synthetic taps and pixel probes. Each test pushes the screen on a
// stored SysEveModel through Open, then taps a row, goes back or reads the drawn frame; results
// come from the answers the fixture collects. Rows() goes through the current screen handle, so it
// needs an open screen, and a tap that answers closes it.
class SysEveScreen : public edittest::EditScreenTest {
public:
    ui::List* Rows() { return dynamic_cast<S*>(screen.get())->view()->m_n3; }
};

TEST_F(SysEveScreen, EveryRowAnswersItsOperationAtOnce) {
    for (int op = 0; op < static_cast<int>(EventConst::SysEveString.size()); ++op) {
        SCOPED_TRACE(op);
        answers.clear();
        SysEveModel stored;
        // Keeps the stored operation different from the tapped one: op 6 starts from (6 + 3) % 8 =
        // 1, so an answer that merely returned the stored record would fail.
        stored.operate = (op + 3) % 8;
        stored.layer = 1;
        auto* s = Open<S>(stored);
        EXPECT_EQ(s->title(), S::kTitle);
        ASSERT_EQ(Rows()->numItems(), 8);
        EXPECT_EQ(Rows()->selectedIndex(), stored.operate);  // the stored operation is marked
        ui::Object* row = Rows()->GetRowAt(op);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), EventConst::SysEveString[static_cast<size_t>(op)]);
        TapOn(row);
        Step(8);
        EXPECT_FALSE(Open());
        SysEveModel back = Only<SysEveModel>();
        EXPECT_EQ(back.operate, op);
        EXPECT_EQ(back.layer, 1);
    }
}

TEST_F(SysEveScreen, TheSaveRowGivesThreeAndBackGivesNothing) {
    Open<S>(SysEveModel{});
    TapOn(Rows()->GetRowAt(3));
    Step(8);
    EXPECT_EQ(S::OperationOf("呼叫存档"), 3);
    EXPECT_EQ(Only<SysEveModel>().operate, 3);

    answers.clear();
    auto* s = Open<S>(SysEveModel{});
    Back(s);
    EXPECT_FALSE(Open());
    // Answered skips empty answers, so this demands that no record came back, not that the
    // callback stayed silent.
    EXPECT_TRUE(Answered<SysEveModel>().empty());
    EXPECT_EQ(S::OperationOf("不存在"), -1);
}

TEST_F(SysEveScreen, TheEightRowsAreDrawnWithTheStoredOneMarked) {
    using namespace edittest;
    SysEveModel m;
    m.operate = 6;
    Open<S>(m);
    Step(2);
    eng::Image img = Frame();
    Dump("cmd_text_sys_eve");
    EXPECT_TRUE(Near(img.GetPixel(360, 10), kBar));
    EXPECT_EQ(Inked(img, 560, 13, 707, 85, kBar), 0);  // back only, no confirm
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Rows start at y 114 with a pitch of 88: the marked row 6 begins at 642 and is probed at
        // 686.
        int y = 114 + 88 * i;
        EXPECT_TRUE(Near(img.GetPixel(600, y + 44), i == 6 ? kPressed : kWhite));
        EXPECT_GT(Inked(img, 24, y + 20, 160, y + 68, i == 6 ? kPressed : kWhite), 100);
    }
    EXPECT_TRUE(Near(img.GetPixel(360, 900), kPage));
}

}  // namespace
