/*
 * Computes all corners together at the first request and answers later ones from that copy. An
 * engine reset only clears the flag, so the next request computes afresh. Nothing locks the copy,
 * so callers have to share one thread.
 */
#include "shell/utils/CommonConst.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

struct Values {
    eng::Vec2 screenLT, screenRB, screenCenter, worldLT, worldRB, worldCenter;
};

Values Compute() {
    Values v;
    eng::Backend* b = eng::Engine::Get().backend();
    float w = b ? static_cast<float>(b->width()) : 0, h = b ? static_cast<float>(b->height()) : 0;
    v.screenLT = {0, h};
    v.screenRB = {w, 0};
    v.screenCenter = {w * 0.5f, h * 0.5f};
    eng::Camera* cam = eng::Camera::Main();
    // Without a camera the screen corners are still filled in. Get keeps this result as well, so
    // the main camera must exist before the first request.
    if (!cam) {
        eng::Log::Error("CommonConst: there is no main camera");
        return v;
    }
    auto world = [cam](eng::Vec2 s) {
        eng::Vec3 p = cam->ScreenToWorldPoint({s.x, s.y, 0});
        return eng::Vec2{p.x, p.y};
    };
    v.worldLT = world(v.screenLT);
    v.worldRB = world(v.screenRB);
    v.worldCenter = world(v.screenCenter);
    return v;
}

bool g_made = false;
Values g_values;

const Values& Get() {
    // Stays set across resets, so the handler is added only once.
    static bool registered = false;
    if (!registered) {
        registered = true;
        eng::Engine::AddResetHandler([] { g_made = false; });
    }
    if (!g_made) {
        g_values = Compute();
        g_made = true;
    }
    return g_values;
}

}  // namespace

eng::Vec2 CommonConst::ScreenLTPos() { return Get().screenLT; }
eng::Vec2 CommonConst::ScreenRBPos() { return Get().screenRB; }
eng::Vec2 CommonConst::ScreenCenterPos() { return Get().screenCenter; }
eng::Vec2 CommonConst::WorldLTPos() { return Get().worldLT; }
eng::Vec2 CommonConst::WorldRBPos() { return Get().worldRB; }
eng::Vec2 CommonConst::WorldCenterPos() { return Get().worldCenter; }

// The left top corner has the larger y. Touching counts: with a right edge at 5, x = 4 and radius
// 1 is already beyond.
bool CommonConst::IsBeyond(eng::Vec3 pos, float radius) {
    const Values& v = Get();
    return v.worldLT.x >= pos.x - radius || v.worldRB.x <= pos.x + radius || v.worldRB.y >= pos.y - radius ||
           v.worldLT.y <= pos.y + radius;
}
