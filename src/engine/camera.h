#pragma once
// Orthographic cameras. A camera looks along +z from its node's world
// position; `orthographicSize` is half the view height in world units. Screen
// points are pixels of the camera's target (the frame at the render
// resolution, or a render texture) with the origin at the bottom-left, y up.
//
// Drawing: each frame every enabled camera draws the renderers whose node
// layer is in its mask, in the order of sprite.h, into a render texture at
// the art's native scale (`pixelsPerUnit` texels per unit, or the target's
// own scale when that is smaller). That texture is one texel larger than the
// view and is copied, scaled, to the viewport once, shifted by the camera's
// fraction of a texel so that a slowly moving camera does not jitter. A post
// effect, when set, runs over the pixels of that texture first.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/node.h"

struct SDL_Texture;

namespace eng {

class RenderTexture;

// Draw-phase orders: the world cameras, then the UI (which draws later).
constexpr int kWorldDrawOrder = 0;
constexpr int kUiDrawOrder = 100;

enum class CameraClear { SolidColor, Nothing };

class Camera : public Component {
public:
    float orthographicSize = 5;
    Rect viewport{0, 0, 1, 1};  // normalised, origin bottom-left
    uint32_t cullingMask = 0xffffffffu;
    Color backgroundColor{0, 0, 0, 1};
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0;  // cameras draw in ascending depth (render textures first)
    float nearClip = -1000, farClip = 1000;  // kept for callers; nothing is clipped by z
    float pixelsPerUnit = 32;
    bool isMain = false;
    std::shared_ptr<RenderTexture> targetTexture;
    // CPU pass over the camera's image (top row first) before it is shown.
    std::function<void(Image&)> postEffect;

    // The first active, enabled camera marked main; else none.
    static Camera* Main();
    static std::vector<Camera*> AllActive();
    // The same into `out` (cleared first), which keeps its storage.
    static void AllActive(std::vector<Camera*>& out);

    Vec3 position() const;
    // Size of the target in pixels.
    Vec2 TargetSize() const;
    // The viewport in target pixels (origin bottom-left).
    Rect PixelRect() const;
    // View width over height.
    float aspect() const;

    Vec3 ViewportToWorldPoint(Vec3 v) const;
    Vec3 WorldToViewportPoint(Vec3 w) const;
    Vec3 WorldToScreenPoint(Vec3 w) const;
    // z is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 s) const;
    Vec3 ScreenToViewportPoint(Vec3 s) const;
    Vec3 ViewportToScreenPoint(Vec3 v) const;

    // Draws this camera now into its target (the world draw calls it).
    void Render();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<RenderTexture> work_;  // the native-scale image
    SDL_Texture* effectTex_ = nullptr;     // streaming copy after the post effect
    int effectW_ = 0, effectH_ = 0;
    uint64_t effectGen_ = 0;
    Image effectPixels_;
};

}  // namespace eng
