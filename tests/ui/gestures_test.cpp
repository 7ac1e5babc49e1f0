// The long-press gesture: 0.5 s one-shot, cancelled by a move past the click
// threshold, by a scroll, or by the touch ending first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kinds_test.h"
#include "ui/gestures.h"

namespace {

using uitest::KindsTest;
using uitest::UiTest;
using eng::InputInjector;

// Fixture with a 200x200 host at (100, 100) and a child covering 150 to 200 on both axes. A touch
// at 160 therefore lands on the child and one at 120 on the host's own empty area.
class LongPress : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = Box<ui::Component>(root(), 100, 100, 200, 200, "host");
        host->opaque = true;  // touches on its empty area count
        inner = Box(host, 50, 50, 50, 50, "inner");
        gesture = std::make_unique<ui::LongPressGesture>(host);
        host->AddListener(ui::Ev::LongPress, [this](ui::EventContext& e) {
            fired.push_back({e.x, e.y});
            firedTouch = e.touchId;
        });
        clicks = 0;
        host->AddListener(ui::Ev::Click, [this](ui::EventContext&) { ++clicks; });
    }
    void TearDown() override {
        // The gesture refers to the host, so it is released before the base fixture takes its
        // stage down.
        gesture.reset();
        UiTest::TearDown();
    }
    ui::Component* host = nullptr;
    ui::Graph* inner = nullptr;
    std::unique_ptr<ui::LongPressGesture> gesture;
    std::vector<eng::Vec2> fired;
    // -1 is no touch id used here, so a match proves that the event carried one.
    int firedTouch = -1;
    int clicks = 0;
};

TEST_F(LongPress, FiresOnceAfterHalfASecondOfHolding) {
    // Id 3 rather than 0 shows that the event reports the finger that pressed, not a default
    // value.
    InputInjector::TouchDown(3, 160, 160);  // on the inner child: bubbles to the host
    Step(1);
    EXPECT_TRUE(gesture->pressing());
    Step(15);  // 15/32 s since the press began counting
    EXPECT_TRUE(fired.empty());
    Step(1);  // 16/32 = 0.5 s
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(firedTouch, 3);
    EXPECT_FLOAT_EQ(fired[0].x, 160);
    EXPECT_FLOAT_EQ(fired[0].y, 160);
    EXPECT_FALSE(gesture->pressing());
    // 40 steps are 1.25 s, long enough for two more firings if the gesture repeated while held.
    Step(40);
    EXPECT_EQ(fired.size(), 1u) << "one-shot";
    InputInjector::TouchUp(3, 160, 160);
    Step(1);
    EXPECT_EQ(clicks, 1) << "the lift still clicks";
    // A new press is a new gesture.
    InputInjector::TouchDown(0, 120, 120);
    // One step delivers the touch and the other 16 count up to 0.5 s.
    Step(17);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(LongPress, MovesWithinTheThresholdKeepItFartherCancel) {
    const int thr = ui::Config::DragThreshold();
    struct Case {
        const char* what;
        float dx, dy;
        bool fires;
    };
    // Each axis is compared on its own: with a threshold of 10, the move (10, -10) is about 14
    // long and still keeps the press.
    const Case cases[] = {
        {"no move", 0, 0, true},
        {"at the threshold", float(thr), -float(thr), true},
        {"just past it in x", thr + 1.f, 0, false},
        {"just past it in y", 0, -(thr + 1.f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired.clear();
        InputInjector::TouchDown(0, 150, 150);
        Step(4);
        InputInjector::TouchMove(0, 150 + c.dx, 150 + c.dy);
        Step(4);
        InputInjector::TouchMove(0, 150, 150);  // coming back does not revive a cancelled press
        // By now 27 steps have counted since the press, well past the 16 needed, so an empty
        // result means cancelled and not merely early.
        Step(20);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        InputInjector::TouchUp(0, 150, 150);
        Step(2);
    }
}

TEST_F(LongPress, ReleasingEarlyOrAnotherFingerDoesNotFire) {
    InputInjector::TouchDown(0, 150, 150);
    // Nine counted steps are 9/32 s, so the lift comes before the press is due.
    Step(10);
    InputInjector::TouchUp(0, 150, 150);
    Step(30);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(clicks, 1);
    // A second finger while the first is pressed neither restarts nor doubles it.
    InputInjector::TouchDown(0, 150, 150);
    Step(8);
    InputInjector::TouchDown(1, 200, 200);
    // The first press has counted 7 steps and reaches 16 exactly here. Had the second finger
    // restarted the count, it would stand at 8 and nothing would have fired.
    Step(9);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(firedTouch, 0);
    // A separate count for the second finger would have passed 16 during these steps and fired
    // again.
    Step(20);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(LongPress, DurationIsAdjustableAndTheGestureDetaches) {
    gesture->duration = 0.25f;
    InputInjector::TouchDown(0, 150, 150);
    // 0.25 s is 8 steps, but the first of these only delivers the touch, so 7 have counted.
    Step(8);
    EXPECT_TRUE(fired.empty());
    Step(1);
    EXPECT_EQ(fired.size(), 1u);
    InputInjector::TouchUp(0, 150, 150);
    Step(1);
    // Destroyed while a press is being watched: nothing fires later, nothing dangles.
    InputInjector::TouchDown(0, 150, 150);
    Step(2);
    gesture.reset();
    Step(20);
    EXPECT_EQ(fired.size(), 1u);
    // The host disposed under a watching gesture.
    gesture = std::make_unique<ui::LongPressGesture>(inner);
    // Finger 0 is still down from the press above; it must lift before the next touch can begin a
    // new press.
    InputInjector::TouchUp(0, 150, 150);
    Step(1);
    InputInjector::TouchDown(0, 160, 160);
    Step(2);
    EXPECT_TRUE(gesture->pressing());
    inner->Dispose();
    Step(20);
    EXPECT_FALSE(gesture->pressing());
}

class LongPressInList : public KindsTest {};

TEST_F(LongPressInList, AScrollOfTheListAroundItCancels) {
    auto* screen = Show("Screen");
    ASSERT_NE(screen, nullptr);
    auto* list = screen->GetChild<ui::List>("list");
    ASSERT_NE(list, nullptr);
    list->itemRenderer = [](int, ui::Object*) {};
    list->SetNumItems(100);
    ui::LongPressGesture g(list);
    int fired = 0;
    list->AddListener(ui::Ev::LongPress, [&](ui::EventContext&) { ++fired; });
    // Injected touches use root coordinates, so a point inside the list is converted first.
    eng::Vec2 p = list->LocalToRoot({20, 20});
    struct Case {
        const char* what;
        float scrollTo;  // < 0: no scroll
        int fired;
    };
    const Case cases[] = {{"held still", -1, 1}, {"the list scrolls under the finger", 80, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired = 0;
        InputInjector::TouchDown(0, p.x, p.y);
        Step(5);
        // The offset is set from code while the finger stays still, so only the scroll, not a move
        // past the threshold, can cancel the press.
        if (c.scrollTo >= 0) list->scrollPane()->SetPosY(c.scrollTo);
        Step(20);
        EXPECT_EQ(fired, c.fired);
        InputInjector::TouchUp(0, p.x, p.y);
        Step(2);
    }
}

}  // namespace
