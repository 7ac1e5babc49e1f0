// The command list view inside a small host: drawing, taps, the row menu,
// the picker glue and the drag gestures, driven by synthetic touches.
#include <gtest/gtest.h>

#include "data/config.h"
#include "events/list/host_fixture.h"
#include "ui/graph.h"
#include "ui/text.h"

namespace {

using cltest::HostScreen;
using cltest::ListViewTest;

TEST_F(ListViewTest, RowsAreIndentedAndColouredByDepth) {
    Open("T0 D3 A4 J3 T9 A0");
    struct Case {
        int row;
        float indent;
        int colour;  // -1: the add look
    } cases[] = {{0, 0, 0}, {1, 60, 3}, {2, 80, -1}, {4, 180, 1}, {5, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto* item = DrawnRow(c.row);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->m_placeholder->width(), c.indent);
        EXPECT_EQ(std::any_cast<int>(item->data()), c.row);
        if (c.colour < 0) {
            EXPECT_EQ(item->m_c1->selectedIndex(), 1);
            EXPECT_EQ(item->m_title->text(), "");
        } else {
            EXPECT_EQ(item->m_c1->selectedIndex(), 0);
            EXPECT_EQ(item->m_n11->color(), Config::colorlist[static_cast<size_t>(c.colour)]);
            EXPECT_FALSE(item->m_title->text().empty());
            // The bar and the text move with the indentation.
            EXPECT_FLOAT_EQ(item->m_n11->x(), 24 + c.indent);
            EXPECT_GT(item->m_title->x(), item->m_n11->x());
        }
    }
    // Every row has the proxy's pitch, which is what a touch divides by.
    EXPECT_FLOAT_EQ(V().commandItemHeight, 88);
    EXPECT_FLOAT_EQ(host->list->RowRect(3).y, 3 * 88);
}

TEST_F(ListViewTest, TapsOnRows) {
    // Inner rows ignore taps; a command opens the menu; an add row opens the
    // picker with the cursor before it at its depth.
    Open("D0 T1 A1 E0 A1 J0 M0 S1 H0 G1 A0");
    for (int inner : {3, 5, 7, 9}) {
        SCOPED_TRACE(inner);
        Server()->OperateItem(7, 7, true, 3);
        Tap(Row(inner));
        EXPECT_EQ(host->panes->selectedIndex(), 0);
        EXPECT_EQ(V().eventpop(), nullptr);
        EXPECT_EQ(Server()->GetPos(), 7);  // cursor untouched
    }
    Tap(Row(1));
    EXPECT_EQ(host->panes->selectedIndex(), 4);
    EXPECT_EQ(Server()->GetPos(), 1);
    EXPECT_EQ(Server()->GetLayer(), 1);
    EXPECT_TRUE(Server()->IsMutiChoice());
    V().ClickPopMenu("");  // any other text only closes the menu
    EXPECT_EQ(host->panes->selectedIndex(), 0);

    Tap(Row(4));
    EXPECT_EQ(host->panes->selectedIndex(), 0);
    EXPECT_EQ(Server()->GetPos(), 4);
    EXPECT_EQ(Server()->GetLayer(), 1);
    ASSERT_NE(V().eventpop(), nullptr);
    EXPECT_TRUE(V().eventpop()->isRunning());
    EXPECT_EQ(V().eventpop()->GetParent(), host);
}

// The row menu in both hosts. Rows: 0 T0, 1 D0, 2 T1, 3 A1, 4 J0, 5 A0;
// the cursor is on the branch (row 1).
TEST_F(ListViewTest, RowMenuEntries) {
    struct Case {
        const char* entry;
        bool clip;  // a clipboard holding one text row
        int pane;   // menu pane of the host
        bool toast;
        const char* shape;
        const char* clipAfter;
        bool menuStays;
        bool toastShown;
    } cases[] = {
        {"复制", false, 4, true, "T0 D0 T1 A1 J0 A0", "D0 T1 A1 J0", false, false},
        {"删除", false, 4, true, "T0 A0", "<none>", false, false},
        {"剪切", false, 1, false, "T0 A0", "D0 T1 A1 J0", false, false},
        {"粘贴", true, 4, true, "T0 T0 D0 T1 A1 J0 A0", "T0", false, false},
        {"粘贴", false, 4, true, "T0 D0 T1 A1 J0 A0", "<none>", true, true},
        // The common-event editor closes the menu without a toast.
        {"粘贴", false, 1, false, "T0 D0 T1 A1 J0 A0", "<none>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " pane " + std::to_string(c.pane));
        SingleData::commandcopy.reset();
        if (c.clip) SingleData::commandcopy = qtest::Commands("T0");
        Open("T0 D0 T1 A1 J0 A0", c.pane, c.toast);
        size_t toastsBefore = toasts->texts().size();
        Tap(Row(1));
        ASSERT_EQ(host->panes->selectedIndex(), c.pane);
        V().ClickPopMenu(c.entry);
        EXPECT_EQ(Shape(), c.shape);
        EXPECT_EQ(ClipShape(), c.clipAfter);
        EXPECT_EQ(host->panes->selectedIndex(), c.menuStays ? c.pane : 0);
        EXPECT_EQ(toasts->texts().size() > toastsBefore, c.toastShown);
        // What is drawn follows the list.
        EXPECT_EQ(host->list->numItems(), static_cast<int>(host->commands->size()));
        State1_0::StateManager::Instance()->Pop();
        Step(4);
    }
}

TEST_F(ListViewTest, MenuEntriesAreTappedByTheirText) {
    Open("T0 T0 A0");
    ASSERT_EQ(host->menu->numItems(), 6);
    Tap(Row(0));
    ASSERT_EQ(host->panes->selectedIndex(), 4);
    // "删除" is the fifth entry of the menu list.
    ui::Object* del = host->menu->GetRowAt(4);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->text(), "删除");
    eng::Rect r = host->menu->RowRect(4);
    Tap({360, 990 + r.y + r.h / 2});
    EXPECT_EQ(Shape(), "T0 A0");
    EXPECT_EQ(host->panes->selectedIndex(), 0);
}

// ---------------------------------------------------------------- drag states

TEST_F(ListViewTest, DragStartStates) {
    struct Case {
        int mode;
        int row;
        float x;
        int state;
    } cases[] = {
        {0, 0, 600, CommandListView::Idle},     // the list only scrolls
        {1, 0, 500, CommandListView::Ignored},  // left of the strip
        {2, 0, 500, CommandListView::Ignored},
        {1, 1, 600, CommandListView::Ignored},  // an add row
        {1, 3, 600, CommandListView::Ignored},  // a separator
        {1, 0, 520, CommandListView::Range},
        {2, 0, 600, CommandListView::Moving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " row " + std::to_string(c.row) + " x " + std::to_string(c.x));
        Open("T0 A0 D0 E0 A1 J0 A0");
        SetMode(c.mode);
        Grab(c.row, c.x);
        EXPECT_EQ(V().choiceState, c.state);
        EXPECT_EQ(host->c2->selectedIndex(), c.state == 1 || c.state == 2 ? 1 : 0);
        // Moving back into the strip never starts a drag once ignored.
        MoveTo(Row(0, 650));
        if (c.state == CommandListView::Ignored) {
            EXPECT_EQ(V().choiceState, CommandListView::Ignored);
        }
        Release(Row(0, 650));
        EXPECT_EQ(V().choiceState, CommandListView::Idle);
        State1_0::StateManager::Instance()->Pop();
        Step(4);
    }
}

TEST_F(ListViewTest, RangeGrowsShrinksAndCrossesTheStart) {
    Open("T0 T0 T0 T0 T0 T0 T0 T0 A0");
    SetMode(1);
    Grab(4);
    ASSERT_EQ(V().choiceState, CommandListView::Range);
    EXPECT_EQ(Lit(), (std::vector<int>{4}));
    MoveTo(Row(6));
    EXPECT_EQ(Lit(), (std::vector<int>{4, 5, 6}));
    MoveTo(Row(5));
    EXPECT_EQ(Lit(), (std::vector<int>{4, 5}));
    // Back across the start: the far side goes dark, the new side lights.
    MoveTo(Row(2));
    EXPECT_EQ(Lit(), (std::vector<int>{2, 3, 4}));
    MoveTo(Row(7));
    EXPECT_EQ(Lit(), (std::vector<int>{4, 5, 6, 7}));
    Release(Row(7));
    EXPECT_EQ(V().choiceState, CommandListView::Idle);
    EXPECT_EQ(host->panes->selectedIndex(), 4);
    EXPECT_TRUE(Lit().empty());
    V().ClickPopMenu("复制");
    EXPECT_EQ(ClipShape(), "T0 T0 T0 T0");
}

TEST_F(ListViewTest, RangeStopsAtAShallowerRowAndResumes) {
    // 0 T0, 1 D0, 2 T1, 3 T1, 4 A1, 5 J0, 6 T0, 7 A0: started at depth 1.
    Open("T0 D0 T1 T1 A1 J0 T0 A0");
    SetMode(1);
    Grab(2);
    MoveTo(Row(3));
    EXPECT_EQ(Lit(), (std::vector<int>{2, 3}));
    MoveTo(Row(5));  // the block end is shallower
    EXPECT_EQ(V().choiceState, CommandListView::RangeHeld);
    MoveTo(Row(6));
    EXPECT_EQ(V().choiceState, CommandListView::RangeHeld);
    EXPECT_EQ(Lit(), (std::vector<int>{2, 3}));
    MoveTo(Row(3));  // back inside the range
    EXPECT_EQ(V().choiceState, CommandListView::Range);
    Release(Row(3));
    EXPECT_EQ(host->panes->selectedIndex(), 4);
    V().ClickPopMenu("删除");
    EXPECT_EQ(Shape(), "T0 D0 A1 J0 T0 A0");
}

// Rows 0 T0, 1 D0, 2 T1, 3 A1, 4 J0, 5 T0, 6 A0. A range from 5 up to 2
// highlights rows 2 to 5; copy and delete must act on the whole branch and
// row 5 (rows 1 to 5), never on row 2 alone.
TEST_F(ListViewTest, UpwardRangeIntoADeeperBodyTakesItsBlock) {
    for (const char* entry : {"复制", "删除"}) {
        SCOPED_TRACE(entry);
        SingleData::commandcopy.reset();
        Open("T0 D0 T1 A1 J0 T0 A0");
        SetMode(1);
        Grab(5);
        MoveTo(Row(2));
        EXPECT_EQ(Lit(), (std::vector<int>{2, 3, 4, 5}));
        Release(Row(2));
        ASSERT_EQ(host->panes->selectedIndex(), 4);
        V().ClickPopMenu(entry);
        if (std::string(entry) == "复制") {
            EXPECT_EQ(ClipShape(), "D0 T1 A1 J0 T0");
            EXPECT_EQ(Shape(), "T0 D0 T1 A1 J0 T0 A0");
        } else {
            EXPECT_EQ(Shape(), "T0 A0");
        }
        State1_0::StateManager::Instance()->Pop();
        Step(4);
    }
}

TEST_F(ListViewTest, RangeLetGoAboveTheListOpensNoMenu) {
    Open("T0 T0 T0 A0");
    SetMode(1);
    Grab(1);
    MoveTo(Row(2));
    MoveTo({600, 60});  // above the list's top edge
    Release({600, 60});
    EXPECT_EQ(V().choiceState, CommandListView::Idle);
    EXPECT_EQ(host->panes->selectedIndex(), 0);
    EXPECT_TRUE(Lit().empty());
    EXPECT_EQ(Shape(), "T0 T0 T0 A0");
}

// ---------------------------------------------------------------- block moves

TEST_F(ListViewTest, MovingABranchTakesItsBlockAndDropsItAtTheMarker) {
    // 0 T0, 1 D0, 2 T1, 3 A1, 4 E0, 5 A1, 6 J0, 7 V0, 8 A0
    Open("T0 D0 T1 A1 E0 A1 J0 V0 A0");
    SetMode(2);
    Grab(1);
    ASSERT_EQ(V().choiceState, CommandListView::Moving);
    // The block is out of the list and in the clipboard; the marker sits on
    // the row now at the start.
    EXPECT_EQ(Shape(), "T0 V0 A0");
    EXPECT_EQ(ClipShape(), "D0 T1 A1 E0 A1 J0");
    EXPECT_EQ(Marker(), 1);
    EXPECT_TRUE(host->dummy->visible());
    MoveTo(Row(2));  // the final add row takes the marker
    EXPECT_EQ(Marker(), 2);
    Release(Row(2));
    EXPECT_EQ(V().choiceState, CommandListView::Idle);
    EXPECT_FALSE(host->dummy->visible());
    EXPECT_EQ(Marker(), -1);
    EXPECT_EQ(Shape(), "T0 V0 D0 T1 A1 E0 A1 J0 A0");
    // The moved block stays in the clipboard: a paste inserts another copy.
    EXPECT_EQ(ClipShape(), "D0 T1 A1 E0 A1 J0");
    // The drop row differs from the start: one tap is swallowed.
    EXPECT_FALSE(V().showpop);
    Tap(Row(0));
    EXPECT_EQ(host->panes->selectedIndex(), 0);
    Tap(Row(0));
    EXPECT_EQ(host->panes->selectedIndex(), 4);
    V().ClickPopMenu("粘贴");
    EXPECT_EQ(Shape(), "D0 T1 A1 E0 A1 J0 T0 V0 D0 T1 A1 E0 A1 J0 A0");
}

TEST_F(ListViewTest, MarkerSkipsInnerRowsAndDropsIntoABody) {
    // 0 V0, 1 D0, 2 T1, 3 A1, 4 E0, 5 A1, 6 J0, 7 M0, 8 S1, 9 A0
    Open("V0 D0 T1 A1 E0 A1 J0 M0 S1 A0");
    SetMode(2);
    Grab(0);
    // Without row 0: 0 D0, 1 T1, 2 A1, 3 E0, 4 A1, 5 J0, 6 M0, 7 S1, 8 A0.
    ASSERT_EQ(Shape(), "D0 T1 A1 E0 A1 J0 M0 S1 A0");
    struct Step {
        int row;
        int marker;
    } steps[] = {{3, 0}, {4, 4}, {5, 4}, {7, 4}, {2, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        MoveTo(Row(s.row));
        EXPECT_EQ(Marker(), s.marker);
        EXPECT_EQ(V().lastPutItem, s.marker);
    }
    Release(Row(2));
    // Dropped before the add row of the branch's body, at its depth.
    EXPECT_EQ(Shape(), "D0 T1 V1 A1 E0 A1 J0 M0 S1 A0");
    EXPECT_TRUE(V().showpop == false);
}

TEST_F(ListViewTest, ABlockLetGoAboveTheListGoesBack) {
    Open("T0 D0 T1 A1 J0 V0 A0");
    SetMode(2);
    Grab(1);
    MoveTo(Row(2));
    MoveTo({600, 60});
    Release({600, 60});
    EXPECT_EQ(Shape(), "T0 D0 T1 A1 J0 V0 A0");
    // Back where it began: the next tap works.
    EXPECT_TRUE(V().showpop);
    Tap(Row(0));
    EXPECT_EQ(host->panes->selectedIndex(), 4);
}

// The block sits in the clipboard while it moves. When the drag never
// ends (the touch is taken away by the system, the host is left or released,
// the application paused), it must go back where it was, not where the
// marker happened to be.
TEST_F(ListViewTest, ABlockWhoseDragNeverEndsIsPutBack) {
    struct Case {
        const char* how;
    } cases[] = {{"touch cancelled"}, {"back key"}, {"covered"}, {"paused"}, {"disposed"},
                   {"disposed after another list's server was registered"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Open("T0 D0 T1 A1 J0 V0 A0");
        std::shared_ptr<CommandVec> list = host->commands;
        SetMode(2);
        Grab(1);
        MoveTo(Row(3));
        ASSERT_EQ(qtest::Shape(*list), "T0 V0 A0");
        std::string how = c.how;
        if (how == "touch cancelled") {
            // Over the final add row, where a real drop would land the block.
            MoveTo(Row(2));
            ASSERT_EQ(Marker(), 2);
            eng::Engine::Get().input().QueueTouch(0, eng::TouchPhase::Canceled, Row(2).x, Row(2).y);
            Step(1);
        } else if (how == "back key") {
            BackKey();
            Step(4);
        } else if (how == "covered") {
            auto* other = BaseController::CreateK<shelltest::PlainScreen>({}, nullptr, "Other");
            State1_0::StateManager::Instance()->Push(other);
            Step(4);
        } else if (how == "paused") {
            eng::Engine::Get().SetPaused(true);
            Step(1);
        } else if (how == "disposed") {
            host->Release();
            Step(1);
        } else {
            auto other = qtest::SharedCommands("V0 A0");
            DataManager::Inst().Init<CommandDataServer>(
                CommandDataServer::Info(other, CommandDataServer::EventType::Global));
            host->Release();
            Step(1);
            EXPECT_EQ(qtest::Shape(*other), "V0 A0");
        }
        EXPECT_EQ(qtest::Shape(*list), "T0 D0 T1 A1 J0 V0 A0");
        // A host that is gone is not asked about its state.
        if (how == "covered" || how == "paused" || how == "touch cancelled") {
            EXPECT_EQ(V().choiceState, CommandListView::Idle);
        }
        // Nothing was dropped anywhere: the next tap is not swallowed.
        if (how == "touch cancelled") {
            EXPECT_TRUE(V().showpop);
        }
        qtest::TouchUp(Row(3));
        State1_0::StateManager::Instance()->PopToRoot();
        State1_0::StateManager::Instance()->Clear();
        Step(4);
    }
}

TEST_F(ListViewTest, HoldingNearTheBottomScrollsOneRowAMove) {
    // 30 rows, ten in view: the content is 2640 high, the view 880.
    std::string shape;
    for (int i = 0; i < 29; ++i) shape += "T0 ";
    shape += "A0";
    Open(shape);
    SetMode(2);
    Grab(3);
    ASSERT_EQ(V().choiceState, CommandListView::Moving);
    ui::ScrollPane* sp = host->list->scrollPane();
    const eng::Vec2 nearBottom{600, HostScreen::kListY + HostScreen::kListH - 40};
    MoveTo(nearBottom);
    EXPECT_FLOAT_EQ(sp->posY(), 88);
    MoveTo({600, nearBottom.y + 1});
    EXPECT_FLOAT_EQ(sp->posY(), 176);
    // The marker is on the row under the finger.
    EXPECT_EQ(V().lastPutItem, static_cast<int>((nearBottom.y + 1 - HostScreen::kListY + 176) / 88));
    for (int i = 0; i < 40; ++i) MoveTo({600, nearBottom.y + static_cast<float>(i % 2)});
    // Never past the end of the content (29 rows while one is moving; no gap
    // after the last row).
    EXPECT_FLOAT_EQ(sp->contentHeight(), 29 * 88 - 1);
    EXPECT_FLOAT_EQ(sp->posY(), 29 * 88 - 1 - 880);
    const eng::Vec2 nearTop{600, HostScreen::kListY + 40};
    MoveTo(nearTop);
    EXPECT_FLOAT_EQ(sp->posY(), 29 * 88 - 1 - 880 - 88);
    Release(nearTop);
    EXPECT_EQ(qtest::Shape(*host->commands).size(), shape.size());
}

}  // namespace

namespace {

// The mode switch group: its buttons, as tapped, set the mode the drags
// read (0 off, 1 range, 2 move), and a drag then starts in that mode.
TEST_F(ListViewTest, ModeSwitchButtons) {
    Open("T0 T0 T0 A0");
    // The group is at x 520: its first tool at 532..604, its second at 620..692.
    const eng::Vec2 first{568, 48}, second{656, 48};
    struct Step {
        eng::Vec2 tap;
        int mode;
    } steps[] = {{first, 1}, {first, 0}, {second, 2}, {second, 0}, {first, 1}, {second, 2}, {first, 1}};
    EXPECT_EQ(V().mode(), 0);
    for (const Step& s : steps) {
        Tap(s.tap);
        EXPECT_EQ(V().mode(), s.mode);
    }
    Grab(1);
    EXPECT_EQ(V().choiceState, CommandListView::Range);
    Release(Row(1));
    V().ClickPopMenu("");
    Tap(second);
    ASSERT_EQ(V().mode(), 2);
    Grab(1);
    EXPECT_EQ(V().choiceState, CommandListView::Moving);
    Release(Row(1));
    EXPECT_EQ(Shape(), "T0 T0 T0 A0");
}

}  // namespace

namespace {

// ClickAddItem opens the picker at the row that sent the event, whatever
// the row is, with the cursor before it at its depth.
TEST_F(ListViewTest, ClickAddItemOpensThePickerAtTheSendingRow) {
    Open("D0 T1 A1 J0 A0");
    struct Case {
        int row;
        int layer;
    } cases[] = {{2, 1}, {1, 1}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ui::EventContext e;
        e.sender = DrawnRow(c.row);
        ASSERT_NE(e.sender, nullptr);
        V().ClickAddItem(e);
        Step(2);
        EXPECT_EQ(Server()->GetPos(), c.row);
        EXPECT_EQ(Server()->GetLayer(), c.layer);
        ASSERT_NE(V().eventpop(), nullptr);
        EXPECT_TRUE(V().eventpop()->isRunning());
        EXPECT_EQ(host->panes->selectedIndex(), 0);
        V().eventpop()->ClickFixBG();
        Step(2);
    }
    EXPECT_EQ(Shape(), "D0 T1 A1 J0 A0");
}

}  // namespace

namespace {

// On a screen of another size the drag strip and the proxy are measured in
// the panel's design coordinates, not in screen pixels: at half size the
// strip begins at screen x 260, and the proxy sits under the finger.
TEST_F(ListViewTest, TheDragStripAndTheProxyFollowTheDesignOnAnotherScreenSize) {
    UseHeadless(360, 640);
    Step(1);
    Open("T0 T0 T0 T0 A0");
    auto half = [](eng::Vec2 p) { return eng::Vec2{p.x / 2, p.y / 2}; };
    struct Case {
        int mode;
        float designX;
        int state;
    } cases[] = {
        {1, 500, CommandListView::Ignored},  // screen x 250: left of the strip
        {1, 560, CommandListView::Range},    // screen x 280: in it
        {2, 560, CommandListView::Moving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " x " + std::to_string(c.designX));
        SetMode(c.mode);
        Press(half(Row(1, c.designX)));
        MoveTo(half({c.designX, Row(1).y + 24}));
        EXPECT_EQ(V().choiceState, c.state);
        if (c.state == CommandListView::Moving) {
            ASSERT_TRUE(host->dummy->visible());
            // The proxy's top is at the finger, in the panel's coordinates.
            EXPECT_NEAR(host->dummy->y(), Row(1).y + 24, 1);
            MoveTo(half(Row(3, c.designX)));
            EXPECT_EQ(Marker(), 3);
        }
        Release(half(Row(3, c.designX)));
        EXPECT_EQ(V().choiceState, CommandListView::Idle);
        V().ClickPopMenu("");
    }
    EXPECT_EQ(Shape(), "T0 T0 T0 T0 A0");
}

}  // namespace
