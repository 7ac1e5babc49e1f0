/*
 * Moves and fades a label until a timed routine destroys its node, and fits a sprite to the camera
 * view once at start. The routine and Score's Update run side by side and share only the node.
 */
#include "shell/game/Score.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/routine.h"

namespace TavrinCurrency {

void Score::Start() {
    mtext = eng::Handle<eng::Renderer>(GetComponent<eng::Renderer>());
    auto wait = std::make_shared<eng::WaitSeconds>(kLife);
    // A handle, since the node may be destroyed by something else before the wait ends.
    eng::Handle<eng::Node> n(node());
    eng::Engine::Get().routines().Start(this, [wait, n] {
        if (!wait->Done()) return false;
        if (eng::Node* node = n.get()) node->Destroy();
        return true;
    });
}

void Score::Update() {
    node()->position.y += speed * eng::Engine::Get().deltaTime();
    if (eng::Renderer* r = mtext.get()) {
        // The fade counts frames while the rise follows elapsed time: from alpha 1 at 60 frames a
        // second the label is invisible after 50 frames, about 0.83 seconds, well before its node
        // goes.
        float a = r->color.a - kFadePerFrame;
        // Below one step of an 8-bit alpha it is gone (fifty steps of 0.02
        // in float arithmetic do not land on 0 exactly).
        r->color.a = a < 0.5f / 255.f ? 0.f : a;
    }
}

void AutoFill::Start() {
    eng::Camera* cam = eng::Camera::Main();
    auto* sr = GetComponent<eng::SpriteRenderer>();
    if (!cam || !sr || !sr->sprite) return;
    eng::Vec2 t = cam->TargetSize();
    eng::Vec3 p0 = cam->ScreenToWorldPoint({0, 0, 0});
    eng::Vec3 p1 = cam->ScreenToWorldPoint({t.x, t.y, 0});
    eng::Rect b = sr->sprite->LocalBounds();
    if (b.w <= 0 || b.h <= 0) return;
    // Each axis is scaled on its own, so proportions may change: a view 16 units wide and a sprite
    // 4 wide give an x scale of 4.
    node()->scale = {(p1.x - p0.x) / b.w, (p1.y - p0.y) / b.h, 1};
    eng::Vec3 c = cam->position();
    node()->position = {c.x, c.y, 10};
}

}  // namespace TavrinCurrency
