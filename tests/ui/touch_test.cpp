/*
 * Injects touches at stage coordinates and checks which object is hit, which events it gets and in
 * what order. A press, move or release is usually followed by a Step that delivers it; where two
 * share a frame, that is the point of the test or they are separate touches. The object under the
 * press keeps the touch until release, and a click depends on where the touch began, where it
 * ended and how far it strayed. Handlers write to local counters and logs, which are compared
 * after the frames have run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test.h"

namespace {

using uitest::UiTest;
using Touches = UiTest;
using eng::InputInjector;

// Not an engine object: it is its own lifetime token.
struct Counter : ui::Lifetime {
    // Both members raise the same counter, so it tells how many of this object's handlers ran, not
    // which.
    int n = 0;
    void Hit() { ++n; }
    void HitCtx(ui::EventContext&) { ++n; }
};

TEST_F(Touches, HitTestRespectsTouchableAndVisible) {
    auto* panel = Box<ui::Component>(root(), 0, 0, 400, 400, "panel");
    auto* under = Box(panel, 0, 0, 100, 100, "under");
    // Added later at the same place, so it lies in front of under.
    auto* over = Box(panel, 0, 0, 100, 100, "over");
    auto& stage = ui::Stage::Get();
    EXPECT_EQ(stage.HitTest({50, 50}), over);
    over->SetTouchable(false);
    EXPECT_EQ(stage.HitTest({50, 50}), under);
    over->SetTouchable(true);
    over->SetVisible(false);
    EXPECT_EQ(stage.HitTest({50, 50}), under);
    // An untouchable container blocks its whole subtree.
    panel->SetTouchable(false);
    EXPECT_EQ(stage.HitTest({50, 50}), nullptr);
    panel->SetTouchable(true);
    // Empty area of a plain container is not UI; a graph is.
    EXPECT_EQ(stage.HitTest({300, 300}), nullptr);
    EXPECT_FALSE(stage.IsOverUI({300, 300}));
    EXPECT_TRUE(stage.IsOverUI({10, 10}));
    // An opaque container is hit itself wherever none of its children is.
    panel->opaque = true;
    EXPECT_EQ(stage.HitTest({300, 300}), panel);
}

TEST_F(Touches, SomethingScaledToNothingCatchesNoTouch) {
    auto* under = Box(root(), 0, 0, 400, 400, "under");
    auto* panel = Box<ui::Component>(root(), 0, 0, 400, 400, "panel");
    panel->opaque = true;
    auto* inner = Box(panel, 0, 0, 400, 400, "inner");
    auto& stage = ui::Stage::Get();
    ASSERT_EQ(stage.HitTest({300, 300}), inner);
    // Zero on one axis is enough: the panel then covers no area, and a zero scale has no inverse
    // with which to map the point back into it.
    for (auto [sx, sy] : {std::pair{0.f, 0.f}, std::pair{0.f, 1.f}, std::pair{1.f, 0.f}}) {
        panel->SetScale(sx, sy);
        EXPECT_EQ(stage.HitTest({300, 300}), under) << sx << "," << sy;
        // The origin is where the panel is placed, so a collapsed panel could most easily still
        // match here.
        EXPECT_EQ(stage.HitTest({0, 0}), under) << sx << "," << sy;
    }
    panel->SetScale(1, 1);
    // Only the child is collapsed now, so the touch falls to its opaque parent and not through to
    // under.
    inner->SetScale(0, 0);
    EXPECT_EQ(stage.HitTest({300, 300}), panel);
}

TEST_F(Touches, TapClicksAndCaptureKeepsMoveAndEndOnThePressedObject) {
    auto* a = Box(root(), 0, 0, 100, 100, "a");
    auto* b = Box(root(), 200, 0, 100, 100, "b");
    std::vector<std::string> log;
    for (auto* o : {a, b})
        for (const char* ev : {ui::Ev::TouchBegin, ui::Ev::TouchMove, ui::Ev::TouchEnd, ui::Ev::Click})
            o->AddListener(ev, [&log, o, ev](ui::EventContext& e) {
                EXPECT_EQ(e.sender, o);
                log.push_back(o->name() + ":" + ev);
            });

    Tap(50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"a:onTouchBegin", "a:onTouchEnd", "a:onClick"}));

    log.clear();
    InputInjector::TouchDown(0, 50, 50);
    Step(1);
    InputInjector::TouchMove(0, 250, 50);  // over b now
    Step(1);
    InputInjector::TouchUp(0, 250, 50);
    Step(1);
    // Captured by a; moved past the threshold, so no click anywhere.
    EXPECT_EQ(log, (std::vector<std::string>{"a:onTouchBegin", "a:onTouchMove", "a:onTouchEnd"}));
}

TEST_F(Touches, ClickThreshold) {
    auto* a = Box(root(), 0, 0, 200, 200);
    int clicks = 0;
    a->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++clicks; });
    struct Case {
        bool touchScreen;
        // The pairs 2 and 3, and 10 and 11, sit on either side of the limit, which is wider for a
        // touch screen than for a mouse.
        float dx;
        int clicks;
    } cases[] = {{false, 2, 1}, {false, 3, 0}, {true, 10, 1}, {true, 11, 0}, {false, 30, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.dx);
        // This setting is static and outlives the case, so each case sets it afresh.
        ui::Config::touchScreen = c.touchScreen;
        clicks = 0;
        InputInjector::TouchDown(0, 50, 50);
        Step(1);
        InputInjector::TouchMove(0, 50 + c.dx, 50);
        Step(1);
        InputInjector::TouchUp(0, 50, 50);  // back at the start: the move still counts
        Step(1);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(Touches, ClickGoesToWhatPressAndReleaseShare) {
    auto* btn = Box<ui::Component>(root(), 0, 0, 200, 100, "btn");
    btn->opaque = true;
    auto* label = Box<ui::Graph>(btn, 0, 0, 50, 50, "label");
    int btnClicks = 0, labelClicks = 0;
    std::vector<ui::Object*> initiators;
    btn->AddListener(ui::Ev::Click, [&](ui::EventContext& e) {
        ++btnClicks;
        initiators.push_back(e.initiator);
    });
    label->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++labelClicks; });
    // Pressed on the label, released on the button's own area (within the threshold).
    ui::Config::touchScreen = true;
    // (48, 48) is inside the 50x50 label and (52, 52) outside it, so the button is the nearest
    // object that holds both points. The way of about 5.7 units is a click only under the wider
    // touch-screen limit.
    InputInjector::TouchDown(0, 48, 48);
    Step(1);
    InputInjector::TouchUp(0, 52, 52);
    Step(1);
    EXPECT_EQ(labelClicks, 0);
    EXPECT_EQ(btnClicks, 1);
    // A click on the label bubbles to the button unless stopped.
    Tap(10, 10);
    EXPECT_EQ(labelClicks, 1);
    EXPECT_EQ(btnClicks, 2);
    // The initiator is the object the click started from: the button itself the first time, the
    // label when the click bubbled up.
    EXPECT_EQ(initiators, (std::vector<ui::Object*>{btn, label}));
    // Setting a listener replaces the counting one, so from here on the label only stops the
    // event.
    label->SetListener(ui::Ev::Click, [&](ui::EventContext& e) { e.StopPropagation(); });
    Tap(10, 10);
    EXPECT_EQ(btnClicks, 2);
}

TEST_F(Touches, HandlerIdentity) {
    auto* a = Box(root(), 0, 0, 100, 100);
    Counter c1, c2;
    a->AddListener(ui::Ev::Click, &c1, &Counter::Hit);
    a->AddListener(ui::Ev::Click, &c1, &Counter::Hit);     // same handler of the same object
    a->AddListener(ui::Ev::Click, &c1, &Counter::HitCtx);  // another member
    a->AddListener(ui::Ev::Click, &c2, &Counter::Hit);     // another object
    EXPECT_EQ(a->ListenerCount(ui::Ev::Click), 3u);
    Tap(10, 10);
    // Two, not three: the repeated Hit was not added again, which leaves Hit and HitCtx for c1.
    EXPECT_EQ(c1.n, 2);
    EXPECT_EQ(c2.n, 1);
    a->RemoveListener(ui::Ev::Click, &c1, &Counter::Hit);
    Tap(10, 10);
    // One more than before, from HitCtx. Removing Hit affects neither the other member nor c2's
    // Hit.
    EXPECT_EQ(c1.n, 3);
    EXPECT_EQ(c2.n, 2);
    // Set replaces every handler.
    int set = 0;
    a->SetListener(ui::Ev::Click, [&](ui::EventContext&) { ++set; });
    Tap(10, 10);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(c1.n, 3);
    EXPECT_EQ(c2.n, 2);
}

TEST_F(Touches, HandlersMayChangeTheirListAndThrowSafely) {
    auto* a = Box(root(), 0, 0, 100, 100);
    int second = 0, third = 0;
    // Captured by reference and filled in below, before the tap runs the handler that uses it.
    ui::ListenerKey k2;
    a->AddListener(ui::Ev::Click, [&](ui::EventContext&) {
        a->RemoveListener(ui::Ev::Click, k2);  // removed before its turn: skipped
        // The exception ends this handler only: it is logged, and the third handler still runs.
        throw std::runtime_error("boom");
    });
    k2 = a->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++second; });
    a->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++third; });
    eng::LogCapture cap;
    Tap(10, 10);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(cap.Contains("boom"));
}

TEST_F(Touches, DisposingTheSenderInsideItsHandlerIsSafe) {
    auto* a = Box(root(), 0, 0, 100, 100);
    // The handle turns empty when its object is disposed of, so the test can ask about the object
    // without touching the pointer.
    ui::Handle<ui::Object> h(a);
    a->AddListener(ui::Ev::TouchBegin, [a](ui::EventContext&) { a->Dispose(); });
    InputInjector::TouchDown(0, 10, 10);
    Step(1);
    EXPECT_FALSE(h);
    // The release arrives when the pressed object is already gone, and that has to be handled as
    // well.
    InputInjector::TouchUp(0, 10, 10);
    Step(1);
}

TEST_F(Touches, CustomEventsCarryData) {
    auto* a = ui::New<ui::Component>();
    float got = 0;
    a->AddListener("valuechang", [&](ui::EventContext& e) {
        EXPECT_EQ(e.sender, a);
        // The type asked for has to match the one dispatched; 2.5f is a float.
        got = *e.DataAs<float>();
    });
    a->DispatchEvent("valuechang", 2.5f);
    EXPECT_FLOAT_EQ(got, 2.5f);
}

TEST_F(Touches, StageTouchEndOneShotTouchCountAndPointerOverUI) {
    Box(root(), 0, 0, 100, 100);
    auto& stage = ui::Stage::Get();
    int ends = 0, once = 0;
    ui::Lifetime life;
    stage.AddListener(ui::Ev::TouchEnd, [&](ui::EventContext&) { ++ends; });
    stage.AddOnce(ui::Ev::TouchEnd, ui::KeyOf(life, "TouchUp"), [&](ui::EventContext& e) {
        ++once;
        // Touch 1 is released first, so the one-shot handler sees x = 50 and is gone before touch
        // 0 ends at 500.
        EXPECT_FLOAT_EQ(e.x, 50);  // the first touch to end
    });
    InputInjector::TouchDown(0, 500, 500);  // on nothing
    InputInjector::TouchDown(1, 50, 50);    // on the graph
    Step(1);
    EXPECT_EQ(stage.touchCount(), 2);
    EXPECT_TRUE(stage.IsPointerOverUI());
    EXPECT_EQ(stage.TouchTarget(0), nullptr);
    EXPECT_NE(stage.TouchTarget(1), nullptr);
    InputInjector::TouchUp(1, 50, 50);
    Step(1);
    // Touch 0 is still down, but it began on nothing and does not count as being over the UI.
    EXPECT_FALSE(stage.IsPointerOverUI());
    EXPECT_EQ(stage.touchCount(), 1);
    InputInjector::TouchUp(0, 500, 500);
    Step(1);
    // The stage hears the end of both touches, including the one without a target.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(once, 1);
}

TEST_F(Touches, FocusOutComesBeforeTheClickOfTheTapThatCausedIt) {
    auto* input = Box<ui::TextField>(root(), 0, 0, 300, 60, "input");
    input->focusable = true;
    auto* confirm = Box(root(), 0, 200, 200, 80, "confirm");
    std::vector<std::string> log;
    input->AddListener(ui::Ev::FocusIn, [&](ui::EventContext&) { log.push_back("in"); });
    input->AddListener(ui::Ev::FocusOut, [&](ui::EventContext&) { log.push_back("out"); });
    confirm->AddListener(ui::Ev::TouchBegin, [&](ui::EventContext&) { log.push_back("begin"); });
    confirm->AddListener(ui::Ev::Click, [&](ui::EventContext&) { log.push_back("click"); });

    Tap(10, 10);
    EXPECT_EQ(ui::Stage::Get().focus(), input);
    Tap(10, 210);
    EXPECT_EQ(log, (std::vector<std::string>{"in", "out", "begin", "click"}));
    // The confirm box is not focusable, so pressing it leaves nothing with the focus.
    EXPECT_EQ(ui::Stage::Get().focus(), nullptr);

    // Both in one frame: press on the confirm button and release at once.
    ui::Stage::Get().SetFocus(input);
    // Cleared after SetFocus so that the focus-in it raises does not appear in the expected order.
    log.clear();
    InputInjector::TouchDown(0, 10, 210);
    InputInjector::TouchUp(0, 10, 210);
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"out", "begin", "click"}));
}

}  // namespace
