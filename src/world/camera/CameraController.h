#pragma once
// The editor camera: one finger drags the map, two fingers pan and pinch,
// and, while a screen has set the callbacks, a short tap and a 0.5-second
// long press are reported with their screen position. On the desktop the
// wheel zooms around the pointer (half a unit of orthographic size a step)
// and the middle button drags the map. One controller serves the whole
// program; screens point it at their camera, set its limits and switch it on
// (the component's enabled flag) in their enter step and off when they leave.
//
// Screen points here are render pixels with the origin at the bottom-left,
// y up (the input's stage pixels flipped once), so the drag factor of
// 0.002 x orthographic size per pixel does not depend on the device.
#include <functional>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/node.h"

class CameraController : public eng::Component {
public:
    using PointAction = std::function<void(eng::Vec2 screenPoint)>;

    static constexpr float kMoveFactor = 0.002f;       // world units per pixel per unit of size
    static constexpr double kLongPressSeconds = 0.5;
    static constexpr double kDoubleTapSeconds = 0.3;   // the map view's second press
    static constexpr float kPinchZoomFactor = -0.05f;  // size per pixel of spread
    static constexpr float kPinchMinSpread = 0.3f;     // of the screen width, to zoom
    static constexpr float kWheelSizeStep = 0.5f;

    // The one controller; made (switched off) on first use.
    static CameraController* Inst();

    PointAction clickAction;
    PointAction longpressAction;
    float moveThreshold = 20;  // pixels between two frames that start a drag
    float minScale = 5, maxScale = 10;
    eng::Vec3 minPos{0, 0, 0}, maxPos{1, 1, 1};
    bool ismove = false;
    // When the touch becomes a long press; -1 once it fired, 0 after release.
    double presstimer = 0;
    eng::Vec2 oldTouch1, oldTouch2;  // the two fingers of the previous frame
    eng::Vec2 lastpos, newpos;       // the pointer of the previous and this frame

    void SetCamera(eng::Camera* cam) { camera_ = cam; }
    eng::Camera* camera() const { return camera_.get(); }
    void SetClickAction(PointAction call) { clickAction = std::move(call); }
    void SetLongPressAction(PointAction call) { longpressAction = std::move(call); }
    // Limits of the camera's x and y; equal limits leave panning unbounded.
    void SetPosLimit(eng::Vec3 min, eng::Vec3 max) {
        minPos = min;
        maxPos = max;
    }
    void SetScaleLimit(float min, float max) {
        minScale = min;
        maxScale = max;
    }

    // ---- shared with the map views
    struct Pointer {
        bool present = false;  // a finger or the mouse
        bool pressed = false, held = false, released = false;
        int id = -1;    // the touch's id; -1 for the mouse without a button
        eng::Vec2 pos;  // screen point, y up
    };
    // The first finger still in the snapshot (the left button is touch 0),
    // else the mouse, which is present but never pressed.
    static Pointer PrimaryPointer();
    // Whether the topmost touchable object under the primary pointer is part
    // of the UI (anything but the stage root), also on its release frame.
    static bool PointerOverUI();
    // The one monotonic clock of taps and presses, in seconds.
    static double Now();
    // A second press `now` counts as a double tap of one at `first`.
    static bool WithinDoubleTap(double first, double now) { return now - first < kDoubleTapSeconds; }
    // Stage pixels (top-left origin) to a screen point (y up).
    static eng::Vec2 ToScreen(float stageX, float stageY);
    // A screen point through the controlled camera; the point itself without one.
    eng::Vec3 ScreenToWorld(eng::Vec2 screen) const;

protected:
    void Awake() override;
    void Update() override;

private:
    void DragAndPress(const Pointer& p);
    void MouseRules();
    void TwoFingers();
    void MoveCamera(eng::Vec2 delta);
    void ClampPosition();
    float Size() const;
    void SetSize(float s);
    static void Fire(const PointAction& action, eng::Vec2 pos, const char* what);

    eng::Handle<eng::Camera> camera_;
    int dragTouch_ = -1;  // the finger that lastpos and newpos follow
    // The current touch began off the UI, so its release may be a map tap. A
    // touch that began on a screen which then closed (its back or confirm
    // button) is not a tap on the map that shows through where it was.
    bool pressSeen_ = false;
    bool middleDragging_ = false;
    eng::Vec2 middleLast_;
};
