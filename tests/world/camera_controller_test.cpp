// The editor camera driven as a user would: synthetic touches, the wheel and
// the middle button through the input injector, frames stepped by hand on a
// headless 720x1280 screen. Stage points are top-left pixels; the controller
// reports screen points with y up (1280 - y).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "support/harness.h"
#include "support/input_helpers.h"
#include "ui/ui.h"
#include "world/camera/CameraController.h"

namespace {

using eng::InputInjector;
using eng::Vec2;

constexpr float kBarTop = 1100;  // a tool bar of the UI covers the stage below this

class CameraControllerTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        cam = eng::Node::Create("Main Camera")->AddComponent<eng::Camera>();
        cam->orthographicSize = 9;
        ctl = CameraController::Inst();
        ctl->SetCamera(cam);
        ctl->SetEnabled(true);
        ui::Graph* bar = ui::New<ui::Graph>();
        bar->SetXY(0, kBarTop);
        bar->SetSize(720, 1280 - kBarTop);
        ui::Root::Get()->AddChild(bar);
    }
    void ListenTaps() {
        ctl->SetClickAction([this](Vec2 p) {
            events += "T";
            taps.push_back(p);
        });
    }
    void ListenLongPresses() {
        ctl->SetLongPressAction([this](Vec2 p) {
            events += "L";
            longs.push_back(p);
        });
    }
    Vec2 CamXY() const { return {cam->node()->position.x, cam->node()->position.y}; }

    eng::Camera* cam = nullptr;
    CameraController* ctl = nullptr;
    std::string events;  // "T" per tap, "L" per long press, in order
    std::vector<Vec2> taps, longs;
};

// ---- input scripts, one frame per event
void Press(Vec2 p, int id = 0) { qtest::TouchDown(p, id); }
void MoveTo(Vec2 p, int id = 0) { qtest::TouchMove(p, id); }
void Lift(Vec2 p, int id = 0) { qtest::TouchUp(p, id); }
void Hold(int frames) { qtest::StepFrames(frames); }
// A finger moving `step` pixels a frame to the right for `frames` frames.
void SlowDrag(Vec2 from, float step, int frames, bool lift = true) {
    Press(from);
    Vec2 p = from;
    for (int i = 0; i < frames; ++i) MoveTo(p = {p.x + step, p.y});
    if (lift) Lift(p);
}
// Two fingers down one after the other, then both moved in one frame, then lifted.
void Pinch(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
    Press(a0, 0);
    Press(a1, 1);
    InputInjector::TouchMove(0, b0.x, b0.y);
    InputInjector::TouchMove(1, b1.x, b1.y);
    Hold(1);
    InputInjector::TouchUp(0, b0.x, b0.y);
    InputInjector::TouchUp(1, b1.x, b1.y);
    Hold(2);
}
void MiddleDrag(Vec2 from, Vec2 to) {
    InputInjector::MouseButtonDown(eng::MouseButton::Middle, from.x, from.y);
    Hold(1);
    InputInjector::MouseMove(to.x, to.y);
    Hold(1);
    InputInjector::MouseButtonUp(eng::MouseButton::Middle, to.x, to.y);
    Hold(1);
}
void Wheel(Vec2 at, float steps) {
    InputInjector::Wheel(at.x, at.y, steps);
    Hold(1);
}

struct Case {
    const char* what;
    bool tap, longPress;
    float size;            // orthographic size at the start
    eng::Vec2 scaleLimit;  // min, max
    eng::Vec3 minPos, maxPos;  // pan limits
    std::function<void()> drive;
    std::string events;  // taps and long presses in order
    float sizeAfter;
    Vec2 posAfter;
};

TEST_F(CameraControllerTest, GesturesTable) {
    const Vec2 mid{360, 640};
    const eng::Vec3 kMin{-100, -100, 0}, kMax{100, 100, 0};
    const Case cases[] = {
        {"no callbacks: one finger moves nothing", false, false, 9, {5, 10}, kMin, kMax,
         [] { qtest::Drag({360, 640}, {160, 440}, 4); }, "", 9, {0, 0}},
        {"no callbacks: two fingers still pan", false, false, 9, {5, 10}, kMin, kMax,
         [] { Pinch({260, 640}, {460, 640}, {360, 640}, {560, 640}); }, "", 9, {-1.8f, 0}},
        {"a fast drag moves the map by 0.002 x size a pixel and is no tap", true, false, 9, {5, 10}, kMin, kMax,
         // The first 50-pixel move starts the drag; the next three move the camera.
         [] { qtest::Drag({300, 600}, {500, 600}, 4); }, "", 9, {-2.7f, 0}},
        {"the drag factor scales with the size", true, false, 5, {5, 10}, kMin, kMax,
         [] { qtest::Drag({300, 600}, {300, 400}, 4); }, "", 5, {0, -1.5f}},
        {"a slow drag becomes a long press, and lifting it is a tap", true, true, 9, {5, 10}, kMin, kMax,
         [] { SlowDrag({300, 600}, 10, 20); }, "LT", 9, {0, 0}},
        {"a slow drag without a long-press callback ends as a tap", true, false, 9, {5, 10}, kMin, kMax,
         [] { SlowDrag({300, 600}, 10, 20); }, "T", 9, {0, 0}},
        {"a long press stops the map; lifting it is still a tap", true, true, 9, {5, 10}, kMin, kMax,
         [] {
             Press({300, 600});
             Hold(18);
             MoveTo({400, 600});
             MoveTo({500, 600});
             Lift({500, 600});
         },
         "LT", 9, {0, 0}},
        {"a hold shorter than 0.5 s is only a tap", true, true, 9, {5, 10}, kMin, kMax,
         [] { qtest::LongPress({300, 600}, 0.4f); }, "T", 9, {0, 0}},
        {"the tap after a long press counts when lifted over the UI", true, true, 9, {5, 10}, kMin, kMax,
         [] {
             Press({300, 1000});
             Hold(18);
             MoveTo({300, 1150});
             Lift({300, 1150});
         },
         "LT", 9, {0, 0}},
        {"a tap on the UI is not the map's", true, true, 9, {5, 10}, kMin, kMax, [] { qtest::Tap(300, 1200); }, "", 9,
         {0, 0}},
        {"a drag that begins on the UI moves nothing", true, false, 9, {5, 10}, kMin, kMax,
         [] { qtest::Drag({300, 1200}, {300, 1150}, 1); }, "", 9, {0, 0}},
        {"fingers closer than 0.3 x width pan but do not zoom", false, false, 9, {5, 10}, kMin, kMax,
         // 200 then 210 pixels apart (216 would zoom); the centre moves 5 pixels right.
         [] { Pinch({260, 640}, {460, 640}, {260, 640}, {470, 640}); }, "", 9, {-0.09f, 0}},
        {"spreading zooms in by 0.05 a pixel", false, false, 9, {1, 100}, kMin, kMax,
         [] { Pinch({160, 640}, {560, 640}, {140, 640}, {580, 640}); }, "", 7, {0, 0}},
        {"spreading never takes the size below 5", false, false, 9, {5, 10}, kMin, kMax,
         [] { Pinch({100, 640}, {620, 640}, {0, 640}, {720, 640}); }, "", 5, {0, 0}},
        {"pinching never takes the size above 10", false, false, 9, {5, 10}, kMin, kMax,
         [] { Pinch({100, 640}, {620, 640}, {200, 640}, {520, 640}); }, "", 10, {0, 0}},
        {"equal pan limits leave panning unbounded", true, false, 10, {5, 10}, {3, 3, 0}, {3, 3, 0},
         [] { qtest::Drag({0, 600}, {700, 600}, 7); }, "", 10, {-12, 0}},
        {"pan limits clamp x and y", true, false, 10, {5, 10}, {-30, -5, 0}, {0, 5, 0},
         [] {
             // -36 to the left and +16 up without the limits.
             for (int i = 0; i < 3; ++i) qtest::Drag({0, 600}, {700, 600}, 7);
             qtest::Drag({360, 100}, {360, 1000}, 9);
         },
         "", 10, {-30, 5}},
        {"the wheel out from 9.8 stops at 10", false, false, 9.8f, {5, 10}, kMin, kMax,
         [mid] {
             Wheel(mid, -1);
             Wheel(mid, -1);
         },
         "", 10, {0, 0}},
        {"the wheel in takes half a unit a step", false, false, 9, {5, 10}, kMin, kMax, [mid] { Wheel(mid, 3); }, "", 7.5f,
         {0, 0}},
        {"the wheel over the UI does nothing", false, false, 9, {5, 10}, kMin, kMax, [] { Wheel({360, 1200}, 1); }, "",
         9, {0, 0}},
        {"lifting the first finger of a pinch does not jump the map", true, false, 9, {5, 10}, kMin, kMax,
         [] {
             Press({100, 600}, 0);
             MoveTo({150, 600}, 0);  // a drag: the next moves pan
             MoveTo({160, 600}, 0);  // -10 x 0.018
             Press({600, 600}, 1);
             Lift({160, 600}, 0);
             Hold(1);  // the second finger is the pointer now, 440 pixels away
             MoveTo({610, 600}, 1);  // -10 x 0.018
             Lift({610, 600}, 1);
         },
         "", 9, {-0.36f, 0}},
        {"the middle button drags the map", false, false, 9, {5, 10}, kMin, kMax,
         [] { MiddleDrag({360, 640}, {460, 540}); }, "", 9, {-1.8f, -1.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->orthographicSize = c.size;
        cam->node()->position = {0, 0, 0};
        ctl->SetScaleLimit(c.scaleLimit.x, c.scaleLimit.y);
        ctl->SetPosLimit(c.minPos, c.maxPos);
        ctl->SetClickAction(nullptr);
        ctl->SetLongPressAction(nullptr);
        if (c.tap) ListenTaps();
        if (c.longPress) ListenLongPresses();
        events.clear();
        c.drive();
        EXPECT_EQ(events, c.events);
        EXPECT_NEAR(cam->orthographicSize, c.sizeAfter, 1e-4);
        EXPECT_NEAR(CamXY().x, c.posAfter.x, 1e-3);
        EXPECT_NEAR(CamXY().y, c.posAfter.y, 1e-3);
    }
}

using CameraControllerFresh = qtest::EngineTest;

TEST_F(CameraControllerFresh, StartsSwitchedOffAndIsOne) {
    UseHeadless(720, 1280);
    CameraController* c = CameraController::Inst();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->node()->name(), "CmaeraController");
    EXPECT_EQ(CameraController::Inst(), c);
    EXPECT_FLOAT_EQ(c->minScale, 5);
    EXPECT_FLOAT_EQ(c->maxScale, 10);
    EXPECT_FLOAT_EQ(c->moveThreshold, 20);

    // Switched off, a drag with callbacks set moves and reports nothing.
    auto* camera = eng::Node::Create("cam")->AddComponent<eng::Camera>();
    camera->orthographicSize = 9;
    c->SetCamera(camera);
    c->SetPosLimit({-100, -100, 0}, {100, 100, 0});
    int calls = 0;
    c->SetClickAction([&](Vec2) { ++calls; });
    qtest::Drag({300, 600}, {500, 600}, 4);
    qtest::Tap(300, 600);
    Wheel({360, 640}, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(camera->node()->position.x, 0);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9);
}

TEST_F(CameraControllerTest, TapsAndLongPressesReportScreenPoints) {
    ListenTaps();
    ListenLongPresses();
    qtest::Tap(300, 1000);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_FLOAT_EQ(taps[0].x, 300);
    EXPECT_FLOAT_EQ(taps[0].y, 280) << "y counted up from the bottom";
    qtest::LongPress({100, 200}, 0.6f);
    ASSERT_EQ(longs.size(), 1u);
    EXPECT_FLOAT_EQ(longs[0].x, 100);
    EXPECT_FLOAT_EQ(longs[0].y, 1080);
    // The screen point turns into the world point under the finger.
    cam->orthographicSize = 5;
    cam->node()->position = {10, -4, 0};
    eng::Vec3 w = ctl->ScreenToWorld({360 + 128, 640 - 64});
    EXPECT_NEAR(w.x, 11, 1e-4);
    EXPECT_NEAR(w.y, -4.5f, 1e-4);
}

// A screen closed by its own button (the back or confirm of an editor over
// the map) leaves the finger over the map: lifting it there is no map tap.
TEST_F(CameraControllerTest, AReleaseOfATouchThatBeganOnTheUIIsNoTap) {
    ListenTaps();
    ui::Graph* panel = ui::New<ui::Graph>();
    panel->SetSize(720, 200);
    ui::Root::Get()->AddChild(panel);
    Press({48, 49});
    panel->RemoveFromParent();  // the button's screen goes
    panel->Dispose();
    Lift({48, 49});
    Hold(2);
    EXPECT_EQ(events, "");
    // The next touch that begins on the map is a tap again.
    qtest::Tap(48, 49);
    EXPECT_EQ(events, "T");
}

TEST_F(CameraControllerTest, TheWheelZoomsAroundThePointer) {
    ctl->SetPosLimit({-100, -100, 0}, {100, 100, 0});
    const Vec2 stage{540, 320};
    const Vec2 screen = CameraController::ToScreen(stage.x, stage.y);
    const eng::Vec3 before = ctl->ScreenToWorld(screen);
    Wheel(stage, 1);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 8.5f);
    const eng::Vec3 after = ctl->ScreenToWorld(screen);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_GT(cam->node()->position.x, 0) << "the view moved towards the pointer";
    // A step at the limit neither zooms nor moves.
    cam->orthographicSize = 10;
    const Vec2 at = CamXY();
    Wheel(stage, -1);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 10);
    EXPECT_FLOAT_EQ(CamXY().x, at.x);
    EXPECT_FLOAT_EQ(CamXY().y, at.y);
}

TEST_F(CameraControllerTest, ACallbackMayClearItselfAndAThrowingOneIsContained) {
    int calls = 0;
    ctl->SetClickAction([&](Vec2) {
        ++calls;
        ctl->SetClickAction(nullptr);
    });
    qtest::Tap(300, 600);
    qtest::Tap(300, 600);
    EXPECT_EQ(calls, 1);
    ctl->SetClickAction([&](Vec2) {
        ++calls;
        throw std::runtime_error("screen fault");
    });
    qtest::Tap(300, 600);
    qtest::Tap(300, 600);
    EXPECT_EQ(calls, 3) << "the frame loop went on";
}

TEST(CameraControllerDoubleTap, Window) {
    struct Case {
        double first, second;
        bool doubleTap;
    } cases[] = {{1.0, 1.1, true}, {1.0, 1.29, true}, {1.0, 1.3, false}, {1.0, 2.0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CameraController::WithinDoubleTap(c.first, c.second), c.doubleTap) << c.first << " " << c.second;
}

}  // namespace
