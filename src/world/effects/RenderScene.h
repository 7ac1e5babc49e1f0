#pragma once
// The screen effect on a camera: a tint with a gray amount and a flash colour
// applied to the camera's image after the world is drawn and before the UI
// (so the HUD and pictures are never tinted). The game puts one on the main
// camera; the editor's screen-command preview puts one on its own camera.
//
// "_Color" = (r, g, b, gray): r, g, b from -1 to 1 are added to the colour
// (negative darkens), gray from 0 to 1 desaturates first. "_Flash" =
// (r, g, b, 1 - power): the result is mixed toward the flash colour by power.
// (0, 0, 0, 0) with (0, 0, 0, 1) is neutral: the camera then draws without any
// pass at all, so the picture is bit-exact and costs nothing extra.
#include <cstdint>
#include <memory>

#include "engine/camera.h"
#include "engine/image.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/tween.h"

class RenderScene : public eng::Component {
public:
    static constexpr const char* kShaderName = "Custom/ScreenEffect";
    static constexpr eng::Color kNeutralColor{0, 0, 0, 0};
    static constexpr eng::Color kNeutralFlash{0, 0, 0, 1};

    // The last tint asked for, and the last flash asked for (a = 1 - power).
    eng::Color current = kNeutralColor;
    eng::Color flash = kNeutralFlash;

    // At once.
    void SetColor(float r, float g, float b, float gr);
    // From the shown tint to the new one, linearly over `timer` frames of the
    // present frame time (0 frames: reached on the next frame).
    void SetColor(float r, float g, float b, float gr, float timer);
    // At once.
    void SetFlash(float r, float g, float b, float po);
    // Full strength at once, then fading to nothing over `timer` frames.
    void SetFlash(float r, float g, float b, float po, float timer);

    // The values shown now (the tweened "_Color" and "_Flash").
    eng::Color shownColor() const;
    eng::Color shownFlash() const;
    bool neutral() const;
    bool tweening() const;

    // The effect material, made on first use.
    eng::Material* material();

    // The effect over pixels in place, alpha set to opaque. Neutral values
    // leave them untouched.
    static void Apply(eng::Image& img, eng::Color tint, eng::Color flash);
    static bool IsNeutral(eng::Color tint, eng::Color flash);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Show(eng::Color tint, eng::Color flash);
    void Attach();
    void Detach();

    std::unique_ptr<eng::Material> curMaterial;
    eng::ValueTweenRef aa, bb;  // tint and flash tweens
    eng::Handle<eng::Camera> camera_;
    bool attached_ = false;
};
