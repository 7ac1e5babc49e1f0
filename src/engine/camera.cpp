/*
 * Converts between world, viewport and screen coordinates for an orthographic camera, and draws
 * what the camera sees. Render collects draw commands from the renderers, draws them into a
 * working image on a fixed texel grid, optionally passes the pixels through postEffect, then
 * scales the result into the viewport of the target. World, viewport and screen y all grow
 * upwards, and Render flips y for SDL. Cameras enter a shared registry in Awake, and their order
 * there decides which one Main finds first.
 */
#include "engine/camera.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend.h"
#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/transform.h"

namespace eng {
namespace {
// Allocated once and never freed, so it stays usable while other statics are destroyed at exit.
std::vector<Handle<Camera>>& Registry() {
    static auto* v = new std::vector<Handle<Camera>>();
    return *v;
}
// Larger working images are not worth it: beyond this the view is scaled down anyway.
constexpr int kMaxWorkSide = 4096;
}  // namespace

void Camera::Awake() {
    Registry().emplace_back(this);
    Graphics::EnsureHook();
}

void Camera::OnDestroy() {
    // A texture from an earlier generation was freed with its renderer, so destroying it again
    // would touch dead memory.
    if (effectTex_ && effectGen_ == Backend::LiveGeneration()) SDL_DestroyTexture(effectTex_);
    effectTex_ = nullptr;
    work_.reset();
}

std::vector<Camera*> Camera::AllActive() {
    std::vector<Camera*> out;
    AllActive(out);
    return out;
}

// Drops handles of destroyed cameras first, which is why the loop below can use each handle
// unchecked. Inactive cameras stay registered and are only left out of the result.
void Camera::AllActive(std::vector<Camera*>& out) {
    auto& v = Registry();
    v.erase(std::remove_if(v.begin(), v.end(), [](const Handle<Camera>& h) { return !h; }), v.end());
    out.clear();
    for (auto& h : v)
        if (h->IsActiveAndEnabled()) out.push_back(h.get());
}

Camera* Camera::Main() {
    // Nothing is pruned here, so a handle may be empty and is tested before use.
    for (auto& h : Registry())
        if (h && h->isMain && h->IsActiveAndEnabled()) return h.get();
    return nullptr;
}

Vec3 Camera::position() const { return WorldPosition(node()); }

Vec2 Camera::TargetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    Backend* b = Engine::Get().backend();
    // A zero size makes PixelRect empty; aspect then answers 1 and Render returns early.
    if (!b) return {0, 0};
    return {static_cast<float>(b->width()), static_cast<float>(b->height())};
}

Rect Camera::PixelRect() const {
    Vec2 t = TargetSize();
    return {viewport.x * t.x, viewport.y * t.y, viewport.w * t.x, viewport.h * t.y};
}

float Camera::aspect() const {
    Rect p = PixelRect();
    return p.h > 0 ? p.w / p.h : 1.f;
}

// orthographicSize is half the view's height in world units. With size 5, aspect 2 and the camera
// at the origin, viewport (1, 0.5) is world (10, 0).
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec3 c = position();
    float s = orthographicSize, a = aspect();
    return {c.x + (v.x - 0.5f) * 2 * s * a, c.y + (v.y - 0.5f) * 2 * s, c.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec3 c = position();
    float s = orthographicSize, a = aspect();
    // A view of no height would divide by zero, so each point maps to the viewport's centre.
    if (s == 0) return {0.5f, 0.5f, w.z - c.z};
    return {(w.x - c.x) / (2 * s * a) + 0.5f, (w.y - c.y) / (2 * s) + 0.5f, w.z - c.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    Vec2 t = TargetSize();
    return {(viewport.x + viewport.w * v.x) * t.x, (viewport.y + viewport.h * v.y) * t.y, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    Vec2 t = TargetSize();
    float u = (t.x > 0 && viewport.w != 0) ? (s.x / t.x - viewport.x) / viewport.w : 0;
    float v = (t.y > 0 && viewport.h != 0) ? (s.y / t.y - viewport.y) / viewport.h : 0;
    return {u, v, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

void Camera::Render() {
    Backend* b = Engine::Get().backend();
    if (!b || !b->renderer()) return;
    SDL_Renderer* r = b->renderer();
    const Vec2 ts = TargetSize();
    const Rect pr = PixelRect();
    const float S = orthographicSize;
    // Written as !(S > 0) so that NaN is rejected along with zero and negatives.
    if (pr.w <= 0 || pr.h <= 0 || !(S > 0)) return;

    const float viewH = 2 * S, viewW = 2 * S * aspect();
    const Vec3 p = position();
    const float left = p.x - viewW / 2, bottom = p.y - S;
    const float sppu = pr.h / viewH;  // target pixels per world unit
    // Texels per world unit never exceed the target's own density. With a 1920 pixel high viewport
    // and size 5, sppu is 192; a pixelsPerUnit of 100 gives tpu 100, and the image is later
    // enlarged 1.92 times.
    float tpu = pixelsPerUnit > 0 ? std::min(pixelsPerUnit, sppu) : sppu;
    // Very large views are drawn smaller and scaled up rather than not at all.
    tpu = std::min(tpu, (kMaxWorkSide - 1) / std::max(viewW, viewH));

    CameraView view;
    view.tpu = tpu;
    // Snapping the origin to whole texels keeps still sprites on the same texel grid while the
    // camera moves by fractions. At tpu 100, a left edge of -2.503 becomes -2.51.
    view.originX = std::floor(left * tpu) / tpu;
    view.originY = std::floor(bottom * tpu) / tpu;
    // The extra texel covers what snapping moved away from the far edge. A view 5.4 wide from
    // -2.503 ends at 2.897; 541 texels from -2.51 reach 2.90. The size limit above uses
    // kMaxWorkSide - 1 to leave room for it.
    view.w = static_cast<int>(std::ceil(viewW * tpu)) + 1;
    view.h = static_cast<int>(std::ceil(viewH * tpu)) + 1;
    view.visible = {view.originX, view.originY, view.w / tpu, view.h / tpu};
    view.mask = cullingMask;

    const float vpTop = ts.y - (pr.y + pr.h);
    // Sizes come from rounded edges, not rounded lengths, so touching viewports neither gap nor
    // overlap. Two halves of a 1081 pixel target get 541 and 540.
    SDL_Rect clip{static_cast<int>(std::lround(pr.x)), static_cast<int>(std::lround(vpTop)),
                  static_cast<int>(std::lround(pr.x + pr.w)) - static_cast<int>(std::lround(pr.x)),
                  static_cast<int>(std::lround(vpTop + pr.h)) - static_cast<int>(std::lround(vpTop))};
    // Nothing of the world shows where the UI paints every pixel.
    if (!targetTexture && Engine::Get().Covered(clip.x, clip.y, clip.w, clip.h)) return;

    static DrawList list;  // reused: no allocations once warmed up
    list.Clear();
    for (const auto& h : Renderer::All()) {
        Renderer* rd = h.get();
        if (!rd || !rd->IsActiveAndEnabled()) continue;
        int layer = rd->node()->layer;
        // The range check comes before the shift, which is undefined for a negative count or one
        // above 31.
        if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
        if (view.tpu <= rd->hiddenAtOrBelowTpu) continue;
        rd->Collect(list, view);
    }

    // Remembered so that each exit after a target switch can restore it for whatever draws next.
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_Texture* dstTarget = targetTexture ? targetTexture->GetSdlTexture() : prev;
    if (targetTexture && !dstTarget) return;

    if (list.size() == 0 && !postEffect) {
        // An empty view shows its clear colour only: fill the viewport
        // directly instead of clearing and scaling a whole working image.
        if (clearFlags == CameraClear::SolidColor) {
            SDL_SetRenderTarget(r, dstTarget);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, backgroundColor.R8(), backgroundColor.G8(), backgroundColor.B8(), 255);
            SDL_RenderFillRect(r, &clip);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(r, prev);
        }
        return;
    }

    // The image only grows: having 800x600 and needing 700x900 makes 800x900. A zooming camera
    // thus soon stops reallocating, and only the top left view.w by view.h is used.
    if (!work_ || work_->width() < view.w || work_->height() < view.h || !work_->valid())
        work_ = RenderTexture::Create(std::max(view.w, work_ ? work_->width() : 0),
                                      std::max(view.h, work_ ? work_->height() : 0));
    SDL_Texture* work = work_->GetSdlTexture();
    if (!work) return;

    SDL_SetRenderTarget(r, work);
    // Blending is off so the fill replaces old pixels; with it on, the transparent fill would
    // leave the last frame in place.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    if (clearFlags == CameraClear::SolidColor)
        SDL_SetRenderDrawColor(r, backgroundColor.R8(), backgroundColor.G8(), backgroundColor.B8(), 255);
    else
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_Rect all{0, 0, view.w, view.h};
    SDL_RenderFillRect(r, &all);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    list.Draw(r);

    SDL_Texture* show = work;
    if (postEffect) {
        // Kept from frame to frame: every pixel is read back over it.
        if (effectPixels_.width != view.w || effectPixels_.height != view.h) effectPixels_ = Image(view.w, view.h);
        // Must run while the working image is still the render target, because SDL reads from the
        // current one.
        if (SDL_RenderReadPixels(r, &all, SDL_PIXELFORMAT_ABGR8888, effectPixels_.rgba.data(), view.w * 4) == 0) {
            SafeCall("post effect", [&] { postEffect(effectPixels_); });
            // A new size or a new renderer makes the kept texture useless, but only one from the
            // live renderer may be destroyed.
            if (effectTex_ && (effectW_ != view.w || effectH_ != view.h || effectGen_ != Backend::LiveGeneration())) {
                if (effectGen_ == Backend::LiveGeneration()) SDL_DestroyTexture(effectTex_);
                effectTex_ = nullptr;
            }
            if (!effectTex_) {
                effectTex_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, view.w, view.h);
                effectW_ = view.w, effectH_ = view.h, effectGen_ = Backend::LiveGeneration();
                if (effectTex_) SDL_SetTextureScaleMode(effectTex_, SDL_ScaleModeNearest);
            }
            // If the effect changed the image's size, or the upload fails, the picture without the
            // effect is shown instead.
            if (effectTex_ && effectPixels_.width == view.w && effectPixels_.height == view.h &&
                SDL_UpdateTexture(effectTex_, nullptr, effectPixels_.rgba.data(), view.w * 4) == 0)
                show = effectTex_;
        } else {
            Log::Error(std::string("cannot read the camera image: ") + SDL_GetError());
        }
    }

    SDL_SetRenderTarget(r, dstTarget);
    // Scale from texels to target pixels; the image starts at its snapped
    // origin, left of and below the view by the camera's texel fraction.
    const float k = sppu / tpu;
    SDL_FRect dst;
    // Zero or negative: the image starts left of the view by the snapped part. For the -2.503 edge
    // at sppu 192 that is -0.007 * 192, about -1.3 pixels.
    dst.x = pr.x + (view.originX - left) * tpu * k;
    // Measured between the top edges because SDL's y runs down; the image's top is at or above the
    // view's, so this too shifts it outwards.
    dst.y = vpTop + ((bottom + viewH) - (view.originY + view.h / tpu)) * tpu * k;
    dst.w = view.w * k;
    dst.h = view.h * k;
    SDL_Rect src{0, 0, view.w, view.h};
    // Cuts off the overhang around the view, which would otherwise spill into a neighbouring
    // viewport.
    SDL_RenderSetClipRect(r, &clip);
    SDL_SetTextureScaleMode(show, SDL_ScaleModeNearest);
    // A solid background overwrites the target; otherwise the transparent parts let earlier
    // drawing show through.
    SDL_SetTextureBlendMode(show, clearFlags == CameraClear::SolidColor ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r, show, &src, &dst);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, prev);
}

}  // namespace eng
