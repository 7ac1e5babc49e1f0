#include "runtime/actors/CameraBehaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/transform.h"

namespace {

// Between lo and hi, whichever order they come in: a map narrower than the
// view has a rectangle of width 0, never an inverted one, but a caller's
// fields may say otherwise.
float ClampBetween(float v, float lo, float hi) {
    if (lo > hi) std::swap(lo, hi);
    return std::min(std::max(v, lo), hi);
}

float Length(eng::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Dot(eng::Vec3 a, eng::Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Starts a routine; its first step runs at once and may already finish it,
// in which case no id is kept (a stale id would read as a running routine).
eng::RoutineId StartKept(const eng::Object* owner, eng::Routines::Step step) {
    eng::Routines& r = eng::Engine::Get().routines();
    eng::RoutineId id = r.Start(owner, std::move(step));
    return r.IsRunning(id) ? id : 0;
}

}  // namespace

void CameraBehaviour::Awake() {
    moving_ = zooming_ = false;
    m_camera = GetComponent<eng::Camera>();
    SetZoom(5);
}

void CameraBehaviour::OnDestroy() {
    // Routines owned by this component stop with it; the ids go with them.
    ZoomSmooth = PosSmooth = ShakeSmoth = 0;
}

eng::Node* CameraBehaviour::camNode() const { return m_camera ? m_camera->node() : node(); }

float CameraBehaviour::size() const { return m_camera ? m_camera->orthographicSize : 0.f; }

eng::Vec3 CameraBehaviour::Clamp(eng::Vec3 p, float z) const {
    return {ClampBetween(p.x, moveRect.x, moveRect.x + moveRect.w),
            ClampBetween(p.y, moveRect.y + moveRect.h, moveRect.y), z};
}

void CameraBehaviour::SetZoom(float s) {
    eng::Node* cn = camNode();
    if (!cn || !m_camera) return;
    eng::Vec3 p0 = cn->position;
    cn->position = {0, 0, 0};
    m_camera->orthographicSize = s;
    eng::Vec3 a = m_camera->ViewportToWorldPoint({0, 0, 0});
    eng::Vec3 b = m_camera->ViewportToWorldPoint({1, 1, 1});
    float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);

    moveRect = eng::Rect{};
    if (w > static_cast<float>(Width)) {
        moveRect.x = static_cast<float>(Width / 2);
    } else {
        moveRect.x = -a.x;
        moveRect.w = static_cast<float>(Width) - w;
    }
    int total = sceneoffsetH + Height;
    if (h > static_cast<float>(total)) {
        moveRect.y = std::floor(-static_cast<float>(total) / 2.f);
    } else {
        moveRect.y = -b.y;
        moveRect.h = h - static_cast<float>(Height) - static_cast<float>(sceneoffsetH);
    }

    if (eng::Node* t = Target.get()) {
        cn->position = Clamp(eng::WorldPosition(t) + offset, 0);
    } else {
        cn->position = p0;
    }
}

void CameraBehaviour::SetScale(float s, int smooth) {
    if (smooth == 0) {
        // Placing at once ends a running zoom, or it would undo this next frame.
        if (ZoomSmooth) eng::Engine::Get().routines().Stop(ZoomSmooth);
        ZoomSmooth = 0;
        zooming_ = false;
        SetZoom(s);
        return;
    }
    zooming_ = false;
    if (ZoomSmooth) eng::Engine::Get().routines().Stop(ZoomSmooth);
    ZoomSmooth = 0;
    zooming_ = true;
    float cur = size();
    zoomspped = std::fabs(s - cur) / static_cast<float>(smooth < 0 ? -smooth : smooth);
    bool shrinking = cur > s;
    ZoomSmooth = StartKept(this, [this, s, shrinking] { return ZoomStep(s, shrinking); });
}

bool CameraBehaviour::ZoomStep(float s, bool shrinking) {
    float cur = size();
    if (shrinking ? cur > s : cur < s) {
        // Never past the goal, so the last frame lands on it exactly.
        SetZoom(shrinking ? std::max(s, cur - zoomspped) : std::min(s, cur + zoomspped));
        return false;
    }
    SetZoom(s);
    zooming_ = false;
    ZoomSmooth = 0;
    return true;
}

void CameraBehaviour::SetPos(eng::Vec3 pos, int smooth) {
    Target.reset();
    eng::Node* cn = camNode();
    if (!cn) return;
    if (smooth == 0) {
        // Placing at once ends a running move, or it would carry on next frame.
        if (PosSmooth) eng::Engine::Get().routines().Stop(PosSmooth);
        PosSmooth = 0;
        moving_ = false;
        cn->position = Clamp(pos, 0);
        return;
    }
    if (PosSmooth) eng::Engine::Get().routines().Stop(PosSmooth);
    PosSmooth = 0;
    moving_ = true;
    eng::Vec3 dest = Clamp(pos, cn->position.z);
    float step = Length(dest - cn->position) / static_cast<float>(smooth < 0 ? -smooth : smooth);
    PosSmooth = StartKept(this, [this, dest, step] { return MoveStep(dest, step); });
}

bool CameraBehaviour::MoveStep(eng::Vec3 dest, float step) {
    eng::Node* cn = camNode();
    if (!cn) return true;
    eng::Vec3 d = dest - cn->position;
    float dist = Length(d);
    if (dist < 0.01f) {
        cn->position = dest;
        moving_ = false;
        PosSmooth = 0;
        return true;
    }
    cn->position = dist <= step ? dest : cn->position + d * (step / dist);
    return false;
}

void CameraBehaviour::SetFollow(eng::Node* tar, int smooth) {
    eng::Node* cn = camNode();
    if (smooth == 0) {
        if (cn && tar) offset = cn->position - eng::WorldPosition(tar);
        DampTime = 0;
    } else {
        offset = {0, 0, 0};
        DampTime = static_cast<float>(smooth) * eng::Engine::Get().deltaTime();
    }
    Target = tar;
}

void CameraBehaviour::StartShake(eng::Vec3 power, float speed, int count, int smooth) {
    // A running shake first gives its remembered target back, so the new one
    // remembers the same.
    ShakeStop();
    if (!cache) cache = Target;
    eng::Node* cn = camNode();
    if (!cn) return;
    positionShake = curPositonShake = power;
    cycleTime = speed;
    cycleCount = count;
    fixShake = smooth > 0;
    currentTime = 0;
    curCycle = 0;
    startPosition = cn->position;
    ShakeSmoth = StartKept(this, [this] { return ShakeStep(); });
}

bool CameraBehaviour::ShakeStep() {
    eng::Node* cn = camNode();
    if (!cn) return true;
    // A cycle of no length would never end the counting loop below.
    if (curCycle >= cycleCount || !(cycleTime > 0)) {
        StopShake();
        return true;
    }
    currentTime += eng::Engine::Get().deltaTime();
    bool hasPower = !(positionShake == eng::Vec3{0, 0, 0});
    while (currentTime >= cycleTime) {
        currentTime -= cycleTime;
        curCycle += 1;
        if (curCycle >= cycleCount) {
            StopShake();
            return true;
        }
        if (!fixShake && hasPower)
            curPositonShake = positionShake * (static_cast<float>(cycleCount - curCycle) / static_cast<float>(cycleCount));
    }
    if (hasPower) {
        constexpr float kTwoPi = 6.28318530717958647692f;
        cn->position = startPosition + curPositonShake * std::sin(kTwoPi * currentTime / cycleTime);
    }
    return false;
}

void CameraBehaviour::ShakeStop() {
    if (ShakeSmoth && eng::Engine::Get().routines().IsRunning(ShakeSmoth)) {
        eng::Engine::Get().routines().Stop(ShakeSmoth);
        StopShake();
    }
}

void CameraBehaviour::StopShake() {
    ShakeSmoth = 0;
    Target = cache;
    // Forgotten here, or a later shake after SetPos would follow this stale
    // target again when it ends.
    cache.reset();
    if (eng::Node* cn = camNode()) cn->position = startPosition;
}

void CameraBehaviour::LateUpdate() {
    eng::Node* t = Target.get();
    eng::Node* cn = camNode();
    if (!t || !cn) return;
    eng::Vec3 cur = cn->position;
    eng::Vec3 want = Clamp(eng::WorldPosition(t) + offset, cur.z);
    float dt = eng::Engine::Get().deltaTime();
    if (!(DampTime > 0)) {
        cn->position = want;
        velocity = {0, 0, 0};
        return;
    }
    float omega = 2.f / std::max(DampTime, 0.0001f);
    float x = omega * dt;
    float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    eng::Vec3 change = cur - want;
    eng::Vec3 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * k;
    eng::Vec3 out = want + (change + temp) * k;
    // Passed the goal: stop on it.
    if (Dot(want - cur, out - want) > 0) {
        out = want;
        velocity = {0, 0, 0};
    }
    cn->position = out;
}
