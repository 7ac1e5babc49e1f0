#pragma once
// What the map screen shows over and through the world for the event
// commands: the pictures on its display, the screen effect on the main
// camera (tint and flash) and the effect animations at world points. The map
// screen owns one, attaches it when it is made and detaches it when it goes.
#include <memory>

#include "engine/math.h"
#include "engine/node.h"
#include "runtime/hud/PictureLayer.h"

namespace eng {
class Camera;
}
namespace ui {
class Component;
}
class RenderScene;
class AnimationCtrl;

class PictureEffects {
public:
    // Pictures go on `display`; the screen effect sits on `world` (the main
    // camera), made there unless it already has one.
    void Attach(ui::Component* display, eng::Camera* world);
    // Takes the screen effect off the camera and clears the pictures.
    void Detach();
    // A new play: no pictures, the screen neutral.
    void Reset();

    PictureLayer& pictures() { return pictures_; }
    RenderScene* effect() const { return effect_.get(); }

    // Tint (each -1..1, gray 0..1) and flash (power 0..1) over `frames`
    // frames of the present frame time; nothing without a camera.
    void SetColor(float r, float g, float b, float gray, int frames);
    void SetFlash(float r, float g, float b, float power, int frames);
    // The database animation of that id at a world point (dir -1 mirrors);
    // an unknown id is logged and skipped. Returns the player used.
    AnimationCtrl* PlayAnimation(int animationId, eng::Vec3 worldPos, int dir);

private:
    PictureLayer pictures_;
    eng::Handle<RenderScene> effect_;
    bool ownEffect_ = false;
};
