/*
 * Ties the picture layer and the camera's screen effect to one screen's lifetime. Attach finds or
 * makes the effect component and remembers which of the two it did; Detach uses that to decide
 * whether to destroy it. Between them, tint and flash go to the held effect and do nothing when
 * there is none. Animations need no Attach, as they go straight to the shared pool.
 */
#include "runtime/hud/PictureEffects.h"

#include <string>

#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "world/effects/AnimationPool.h"
#include "world/effects/RenderScene.h"

void PictureEffects::Attach(ui::Component* display, eng::Camera* world) {
    pictures_.SetHost(display);
    // The host above is set on every call, but a held effect is kept: to move it to another
    // camera, call Detach first.
    if (effect_ || !world) return;
    RenderScene* rs = world->node()->GetComponent<RenderScene>();
    // Recorded before the component is added, since afterwards a found one and a made one look the
    // same.
    ownEffect_ = !rs;
    if (!rs) rs = world->node()->AddComponent<RenderScene>();
    effect_ = rs;
}

void PictureEffects::Detach() {
    pictures_.SetHost(nullptr);
    // A component that was already on the camera is left there; only one added by Attach is
    // destroyed. The handle may also be empty by now, if the component went with its camera.
    if (RenderScene* rs = effect_.get(); rs && ownEffect_) eng::Node::DestroyComponent(rs);
    effect_.reset();
    ownEffect_ = false;
}

// The host and the effect component stay attached, so the next play can use them without another
// Attach.
void PictureEffects::Reset() {
    pictures_.Clear();
    if (RenderScene* rs = effect_.get()) {
        rs->SetColor(0, 0, 0, 0);
        rs->SetFlash(0, 0, 0, 0);
    }
}

void PictureEffects::SetColor(float r, float g, float b, float gray, int frames) {
    RenderScene* rs = effect_.get();
    if (!rs) return;
    // Without a length the change uses the overload that takes no frame count.
    if (frames <= 0)
        rs->SetColor(r, g, b, gray);
    else
        rs->SetColor(r, g, b, gray, static_cast<float>(frames));
}

void PictureEffects::SetFlash(float r, float g, float b, float power, int frames) {
    // A negative length is passed on as 0.
    if (RenderScene* rs = effect_.get()) rs->SetFlash(r, g, b, power, static_cast<float>(frames < 0 ? 0 : frames));
}

AnimationCtrl* PictureEffects::PlayAnimation(int animationId, eng::Vec3 worldPos, int dir) {
    const AnimationModel* m = SingleData::GetAnimation(animationId);
    // An event may name an animation that is not in the data, so callers must expect null here.
    if (!m) {
        eng::Log::Info("animation " + std::to_string(animationId) + " does not exist: skipped");
        return nullptr;
    }
    return AnimationPool::Inst()->PlayAnimation(m, worldPos, dir);
}
