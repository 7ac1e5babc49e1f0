#include "world/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "ui/stage.h"

namespace {

eng::Handle<CameraController> g_inst;

eng::Input& In() { return eng::Engine::Get().input(); }

float Length(eng::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// min/max rather than std::clamp: limits set the wrong way round give a
// fixed value instead of undefined behaviour.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

float ScreenHeight() {
    eng::Backend* b = eng::Engine::Get().backend();
    return b ? static_cast<float>(b->height()) : 0.f;
}

float ScreenWidth() {
    eng::Backend* b = eng::Engine::Get().backend();
    return b ? static_cast<float>(b->width()) : 0.f;
}

bool Released(eng::TouchPhase p) { return p == eng::TouchPhase::Ended || p == eng::TouchPhase::Canceled; }

}  // namespace

CameraController* CameraController::Inst() {
    if (CameraController* c = g_inst.get()) return c;
    // The node's name is the one other code has always looked it up by.
    eng::Node* n = eng::Node::Create("CmaeraController");
    n->SetSurvivesSceneLoads(true);
    return n->AddComponent<CameraController>();
}

void CameraController::Awake() {
    g_inst = this;
    // Does nothing until a screen that shows a map switches it on.
    SetEnabled(false);
}

eng::Vec2 CameraController::ToScreen(float stageX, float stageY) { return {stageX, ScreenHeight() - stageY}; }

CameraController::Pointer CameraController::PrimaryPointer() {
    Pointer p;
    const auto& touches = In().touches();
    if (!touches.empty()) {
        const eng::Touch& t = touches.front();
        p.present = true;
        p.id = t.id;
        p.pos = ToScreen(t.x, t.y);
        p.pressed = t.phase == eng::TouchPhase::Began;
        p.released = Released(t.phase);
        p.held = !p.pressed && !p.released;
        return p;
    }
    p.present = true;
    p.pos = ToScreen(In().mouseX(), In().mouseY());
    return p;
}

bool CameraController::PointerOverUI() {
    if (!ui::Stage::Exists()) return false;
    const auto& touches = In().touches();
    eng::Vec2 stage = touches.empty() ? eng::Vec2{In().mouseX(), In().mouseY()}
                                      : eng::Vec2{touches.front().x, touches.front().y};
    return ui::Stage::Get().HitTest(stage) != nullptr;
}

double CameraController::Now() { return eng::Engine::Get().realtime(); }

eng::Vec3 CameraController::ScreenToWorld(eng::Vec2 screen) const {
    if (eng::Camera* cam = camera_.get()) return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {screen.x, screen.y, 0};
}

float CameraController::Size() const {
    eng::Camera* cam = camera_.get();
    return cam ? cam->orthographicSize : 0.f;
}

void CameraController::SetSize(float s) {
    if (eng::Camera* cam = camera_.get()) cam->orthographicSize = Clamp(s, minScale, maxScale);
}

void CameraController::ClampPosition() {
    eng::Camera* cam = camera_.get();
    if (!cam || !cam->node() || minPos == maxPos) return;
    eng::Vec3& p = cam->node()->position;
    p.x = Clamp(p.x, minPos.x, maxPos.x);
    p.y = Clamp(p.y, minPos.y, maxPos.y);
}

void CameraController::MoveCamera(eng::Vec2 delta) {
    eng::Camera* cam = camera_.get();
    if (!cam || !cam->node()) return;
    cam->node()->position.x += delta.x;
    cam->node()->position.y += delta.y;
    ClampPosition();
}

void CameraController::Fire(const PointAction& action, eng::Vec2 pos, const char* what) {
    // A copy: the callback may replace or clear itself.
    PointAction call = action;
    if (call) eng::SafeCall(what, [&] { call(pos); });
}

void CameraController::Update() {
    const size_t fingers = In().touches().size();
    const Pointer p = PrimaryPointer();
    if (PointerOverUI()) {
        // The tap that ends a long press still counts when the finger comes
        // up over a menu the long press opened.
        middleDragging_ = false;
        if (fingers == 1 && presstimer < 0 && p.released) {
            presstimer = 0;
            pressSeen_ = false;
            if (!ismove) Fire(clickAction, p.pos, "CameraController tap");
        } else if (p.pressed) {
            pressSeen_ = false;  // this touch belongs to the UI
        }
        return;
    }
    if (fingers == 1 && (clickAction || longpressAction)) DragAndPress(p);
    MouseRules();
    if (fingers == 2) TwoFingers();
}

void CameraController::DragAndPress(const Pointer& p) {
    if (p.pressed) {
        ismove = false;
        pressSeen_ = true;
        presstimer = Now() + kLongPressSeconds;
        lastpos = newpos = p.pos;
        dragTouch_ = p.id;
    } else if (p.held) {
        if (presstimer < 0) return;  // a long press holds the map still
        if (p.id != dragTouch_) {
            // The other finger of a pinch stayed down: follow it from where
            // it is, or the map would jump by the distance between the two.
            dragTouch_ = p.id;
            lastpos = newpos = p.pos;
            return;
        }
        lastpos = newpos;
        newpos = p.pos;
        if (ismove) {
            MoveCamera((newpos - lastpos) * (-kMoveFactor * Size()));
        } else if (Length(newpos - lastpos) > moveThreshold) {
            ismove = true;
        } else if (longpressAction && Now() > presstimer) {
            eng::Log::Info("触发长按");
            presstimer = -1;
            Fire(longpressAction, p.pos, "CameraController long press");
        }
    } else if (p.released) {
        presstimer = 0;
        const bool seen = pressSeen_;
        pressSeen_ = false;
        if (!ismove && seen) Fire(clickAction, p.pos, "CameraController tap");
    }
}

void CameraController::MouseRules() {
    eng::Input& in = In();
    const eng::Vec2 mouse = ToScreen(in.mouseX(), in.mouseY());
    if (in.GetMouseButton(eng::MouseButton::Middle)) {
        // A press seen over the UI starts the drag where the pointer left it.
        if (!middleDragging_) {
            middleDragging_ = true;
            middleLast_ = mouse;
        }
        MoveCamera((mouse - middleLast_) * (-kMoveFactor * Size()));
        middleLast_ = mouse;
    } else {
        middleDragging_ = false;
    }

    eng::Camera* cam = camera_.get();
    if (!cam) return;
    for (const eng::WheelEvent& w : in.wheelEvents()) {
        if (w.steps == 0) continue;
        const float before = cam->orthographicSize;
        SetSize(before - kWheelSizeStep * w.steps);
        const float after = cam->orthographicSize;
        const eng::Rect vp = cam->PixelRect();
        if (after == before || !(vp.h > 0)) continue;
        // Keep the world point under the pointer where it is.
        const eng::Vec2 at = ToScreen(w.x, w.y);
        const eng::Vec2 fromCentre{at.x - (vp.x + vp.w / 2), at.y - (vp.y + vp.h / 2)};
        MoveCamera(fromCentre * (2 * (before - after) / vp.h));
    }
}

void CameraController::TwoFingers() {
    const auto& touches = In().touches();
    const eng::Vec2 t0 = ToScreen(touches[0].x, touches[0].y), t1 = ToScreen(touches[1].x, touches[1].y);
    if (touches[1].phase == eng::TouchPhase::Began) {
        oldTouch1 = t0;
        oldTouch2 = t1;
        return;
    }
    const float d = Length(t0 - t1);
    if (d >= kPinchMinSpread * ScreenWidth()) SetSize(Size() + (d - Length(oldTouch1 - oldTouch2)) * kPinchZoomFactor);
    MoveCamera(((oldTouch1 + oldTouch2) - (t0 + t1)) * (0.5f * kMoveFactor * Size()));
    oldTouch1 = t0;
    oldTouch2 = t1;
}
