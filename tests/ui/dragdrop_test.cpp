/*
 * Checks dragging an object directly and dragging a payload to a drop target. Touches are injected
 * one at a time, each normally followed by Step so that the toolkit takes it in before the result
 * is read. A drag belongs to one touch id from its start until that touch is released or code
 * stops it, and a payload is delivered only when released over something that handles Drop.
 */
#include <gtest/gtest.h>

#include "kinds_test.h"

namespace {

using uitest::KindsTest;

TEST_F(KindsTest, DragFollowsItsTouchId) {
    auto* g = Box(root(), 100, 100, 50, 50);
    int* starts = Count(g, ui::Ev::DragStart);
    int* moves = Count(g, ui::Ev::DragMove);
    int* ends = Count(g, ui::Ev::DragEnd);
    int* clicks = Count(g, ui::Ev::Click);
    int lastTouch = -1;
    g->AddListener(ui::Ev::DragMove, [&](ui::EventContext& e) { lastTouch = e.touchId; });

    eng::InputInjector::TouchDown(0, 600, 600);  // another finger
    eng::InputInjector::TouchDown(3, 110, 110);
    Step();
    // The press at (110,110) is taken in first, since the drag measures from it: moving to
    // (160,130) shifts the object by (50,20), from (100,100) to (150,120).
    ui::Drag::Start(g, 3);
    EXPECT_TRUE(ui::Drag::IsDragging(g));
    EXPECT_EQ(ui::Drag::DraggedBy(3), g);
    EXPECT_EQ(*starts, 1);

    eng::InputInjector::TouchMove(3, 160, 130);
    Step();
    EXPECT_EQ(g->xy(), (eng::Vec2{150, 120}));
    EXPECT_EQ(lastTouch, 3);
    eng::InputInjector::TouchMove(0, 700, 700);
    Step();
    EXPECT_EQ(g->xy(), (eng::Vec2{150, 120}));
    EXPECT_EQ(*moves, 1);

    eng::InputInjector::TouchUp(3, 112, 112);
    Step();
    // The release carries a position too, and the object follows it: 2 pixels from the press gives
    // (102,102).
    EXPECT_EQ(g->xy(), (eng::Vec2{102, 102}));
    EXPECT_EQ(*ends, 1);
    EXPECT_FALSE(ui::Drag::IsDragging(g));
    EXPECT_EQ(*clicks, 0);
    eng::InputInjector::TouchUp(0, 700, 700);
    Step();
    EXPECT_EQ(*ends, 1);
}

TEST_F(KindsTest, DraggableStartsPastTheThreshold) {
    // The parent's offset of 50 puts g at 150 on the stage, so the press at 160 lands on it while
    // xy() stays in the parent's coordinates.
    auto* parent = Box<ui::Component>(root(), 50, 50, 600, 600);
    auto* g = Box(parent, 100, 100, 50, 50);
    ui::Drag::SetDraggable(g, true);
    int* ends = Count(g, ui::Ev::DragEnd);
    eng::InputInjector::TouchDown(0, 160, 160);
    Step();
    eng::InputInjector::TouchMove(0, 161, 161);  // within the threshold
    Step();
    EXPECT_FALSE(ui::Drag::IsDragging(g));
    EXPECT_EQ(g->xy(), (eng::Vec2{100, 100}));
    eng::InputInjector::TouchMove(0, 190, 170);
    Step();
    EXPECT_TRUE(ui::Drag::IsDragging(g));
    // The object keeps its offset to where the finger went down.
    EXPECT_EQ(g->xy(), (eng::Vec2{130, 110}));
    eng::InputInjector::TouchUp(0, 190, 170);
    Step();
    EXPECT_EQ(*ends, 1);

    // Stopped from code: the drag ends at once.
    eng::InputInjector::TouchDown(1, 190, 170);
    Step();
    ui::Drag::Start(g, 1);
    ui::Drag::Stop(g);
    EXPECT_EQ(*ends, 2);
    // Far past the threshold and g is still draggable, yet a stopped touch does not start a new
    // drag.
    eng::InputInjector::TouchMove(1, 300, 300);
    Step();
    EXPECT_EQ(g->xy(), (eng::Vec2{130, 110}));
    eng::InputInjector::TouchUp(1, 300, 300);
    Step();
}

TEST_F(KindsTest, DropReachesTheObjectUnderTheFinger) {
    auto* src = Box(root(), 0, 0, 100, 100);
    auto* bin = Box<ui::Component>(root(), 400, 400, 200, 200);
    auto* inner = Box(bin, 50, 50, 50, 50);  // no drop handler of its own
    std::string got;
    ui::Object* from = nullptr;
    int drops = 0;
    bin->AddListener(ui::Ev::Drop, [&](ui::EventContext& e) {
        ++drops;
        // The payload is read by its type.
        if (auto* s = e.DataAs<std::string>()) got = *s;
        from = e.initiator;
    });
    auto& dd = ui::DragDropManager::Get();

    eng::InputInjector::TouchDown(0, 50, 50);
    Step();
    dd.StartDrag(src, Url("Pic"), std::string("payload"), 0);
    ASSERT_TRUE(dd.dragging());
    ui::Loader* agent = dd.dragAgent();
    EXPECT_EQ(agent->parent(), root());
    EXPECT_EQ(agent->url(), Url("Pic"));
    eng::InputInjector::TouchMove(0, 475, 475);
    // The finger is now over inner, which spans 450 to 500 on the stage, so the drop has to climb
    // to bin to be handled.
    Step();
    EXPECT_EQ(agent->x() + agent->width() / 2, 475);
    eng::InputInjector::TouchUp(0, 475, 475);
    Step();
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(got, "payload");
    EXPECT_EQ(from, src);
    EXPECT_FALSE(dd.dragging());
    EXPECT_EQ(agent->parent(), nullptr);
    (void)inner;

    // Released over nothing that takes drops: nothing happens.
    eng::InputInjector::TouchDown(0, 50, 50);
    Step();
    dd.StartDrag(src, Url("Pic"), 7, 0);
    eng::InputInjector::TouchMove(0, 300, 1000);
    Step();
    eng::InputInjector::TouchUp(0, 300, 1000);
    Step();
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(dd.dragging());

    // Cancelled: no drop either.
    eng::InputInjector::TouchDown(0, 50, 50);
    Step();
    dd.StartDrag(src, Url("Pic"), 8, 0);
    dd.Cancel();
    // This point lies inside bin, so only the cancel keeps the drop from happening.
    eng::InputInjector::TouchUp(0, 450, 450);
    Step();
    EXPECT_EQ(drops, 1);
}

}  // namespace
