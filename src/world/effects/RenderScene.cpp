/*
 * Computes a tint, gray and flash effect over a camera's image on the CPU and hooks it to the
 * camera only while it changes something. The setters and both tweens go through Show, which
 * stores the values in the material and attaches or detaches the camera callback. The callback
 * reads the material back when an image is processed. The material thus holds what is shown now,
 * while current and flash hold what was last asked for.
 */
#include "world/effects/RenderScene.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

// Per channel: the tint added and clamped, then mixed toward the flash colour.
void BuildTables(eng::Color tint, eng::Color flash, uint8_t (&lut)[3][256]) {
    const float add[3] = {tint.r, tint.g, tint.b};
    const float fl[3] = {flash.r, flash.g, flash.b};
    const float keep = std::clamp(flash.a, 0.f, 1.f);
    for (int ch = 0; ch < 3; ++ch) {
        const float toward = std::clamp(fl[ch], 0.f, 1.f) * (1.f - keep);
        for (int v = 0; v < 256; ++v) {
            // For v = 51 (0.2), a tint of 0.4 and a white flash at half power: 0.2 + 0.4 = 0.6,
            // halved to 0.3, plus 0.5 from the flash gives 0.8, stored as 204.
            float c = std::clamp(static_cast<float>(v) / 255.f + add[ch], 0.f, 1.f);
            float o = c * keep + toward;
            lut[ch][v] = static_cast<uint8_t>(std::lround(std::clamp(o, 0.f, 1.f) * 255.f));
        }
    }
}

void RegisterShader() {
    // The static initializer runs once however many components call this.
    static const bool once = [] {
        eng::Shaders::RegisterCpu(RenderScene::kShaderName, [](eng::Image& dst, const eng::Image&, const eng::Material& m) {
            RenderScene::Apply(dst, m.GetColor("_Color", RenderScene::kNeutralColor),
                               m.GetColor("_Flash", RenderScene::kNeutralFlash));
        });
        return true;
    }();
    (void)once;
}

}  // namespace

bool RenderScene::IsNeutral(eng::Color tint, eng::Color fl) {
    // A flash of no power adds nothing, whatever its colour.
    return tint == kNeutralColor && fl.a >= 1;
}

void RenderScene::Apply(eng::Image& img, eng::Color tint, eng::Color fl) {
    // Neutral values return before any write, so alpha is kept as well; on the other paths it
    // becomes 255.
    if (IsNeutral(tint, fl) || img.empty()) return;
    uint8_t lut[3][256];
    BuildTables(tint, fl, lut);
    const float gray = std::clamp(tint.a, 0.f, 1.f);
    // The gray amount as a weight of 256, so a full gray gives exactly the luma.
    const int gw = static_cast<int>(std::lround(gray * 256.f));
    uint8_t* p = img.rgba.data();
    const size_t n = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    // Without gray each channel depends on itself alone, so the table lookup is enough.
    if (gw == 0) {
        for (size_t i = 0; i < n; ++i, p += 4) {
            p[0] = lut[0][p[0]];
            p[1] = lut[1][p[1]];
            p[2] = lut[2][p[2]];
            p[3] = 255;
        }
        return;
    }
    for (size_t i = 0; i < n; ++i, p += 4) {
        const int r = p[0], g = p[1], b = p[2];
        // The weights add up to 256, so white stays 255 after the shift.
        const int l = (77 * r + 150 * g + 29 * b) >> 8;
        // The index lies between the channel and the luma, so it stays within the table. With r =
        // 200, l = 100 and gw = 128 the step is -50 and entry 150 is read.
        p[0] = lut[0][r + (((l - r) * gw + 128) >> 8)];
        p[1] = lut[1][g + (((l - g) * gw + 128) >> 8)];
        p[2] = lut[2][b + (((l - b) * gw + 128) >> 8)];
        p[3] = 255;
    }
}

void RenderScene::Awake() {
    RegisterShader();
    camera_ = GetComponent<eng::Camera>();
    if (!camera_) eng::Log::Info("screen effect: no camera on " + node()->name() + ", nothing is drawn through it");
    Show(kNeutralColor, kNeutralFlash);
}

void RenderScene::OnDestroy() {
    // Both tweens call back into this object and its material, so they are stopped before the
    // material goes.
    if (aa) aa->Kill();
    if (bb) bb->Kill();
    Detach();
    curMaterial.reset();
}

eng::Material* RenderScene::material() {
    if (!curMaterial) {
        // Registered here too, since the material can be asked for before Awake has run.
        RegisterShader();
        curMaterial = std::make_unique<eng::Material>(kShaderName);
        curMaterial->SetColor("_Color", kNeutralColor);
        curMaterial->SetColor("_Flash", kNeutralFlash);
    }
    return curMaterial.get();
}

eng::Color RenderScene::shownColor() const {
    return curMaterial ? curMaterial->GetColor("_Color", kNeutralColor) : kNeutralColor;
}

eng::Color RenderScene::shownFlash() const {
    return curMaterial ? curMaterial->GetColor("_Flash", kNeutralFlash) : kNeutralFlash;
}

bool RenderScene::neutral() const { return IsNeutral(shownColor(), shownFlash()); }

bool RenderScene::tweening() const { return (aa && aa->playing()) || (bb && bb->playing()); }

void RenderScene::Show(eng::Color tint, eng::Color fl) {
    eng::Material* m = material();
    m->SetColor("_Color", tint);
    m->SetColor("_Flash", fl);
    // Decided at each tween step: a fade that reaches neutral drops the callback by itself, and
    // the next visible value attaches it again.
    if (IsNeutral(tint, fl))
        Detach();
    else
        Attach();
}

void RenderScene::Attach() {
    eng::Camera* cam = camera_.get();
    // Without a camera the flag stays false; the values are still kept in the material, so tweens
    // run as usual.
    if (attached_ || !cam) return;
    eng::Handle<RenderScene> self(this);
    // The callback is stored in the camera and holds a handle instead of a bare pointer, so it
    // does nothing once this component is gone. A disabled component leaves the image as drawn.
    cam->postEffect = [self](eng::Image& img) {
        RenderScene* rs = self.get();
        if (!rs || !rs->enabled()) return;
        Apply(img, rs->shownColor(), rs->shownFlash());
    };
    attached_ = true;
}

void RenderScene::Detach() {
    if (!attached_) return;
    attached_ = false;
    // Without a pass the camera copies its image as drawn: bit-exact and free.
    if (eng::Camera* cam = camera_.get()) cam->postEffect = nullptr;
}

void RenderScene::SetColor(float r, float g, float b, float gr) {
    if (aa) aa->Kill();
    aa.reset();
    current = {r, g, b, gr};
    // Passes on the flash as shown, not as asked for, so a fade in progress is not thrown back to
    // full strength.
    Show(current, shownFlash());
}

void RenderScene::SetColor(float r, float g, float b, float gr, float timer) {
    // The new tween starts where the old one was stopped.
    if (aa) aa->Kill();
    current = {r, g, b, gr};
    // Frames become seconds at the time of the call: 30 frames at 0.02 s each make 0.6 s, even if
    // the frame rate changes later.
    const float duration = std::max(0.f, eng::Engine::Get().deltaTime() * timer);
    aa = eng::Engine::Get().tweens().ToColor(
        this, [this] { return shownColor(); }, [this](eng::Color c) { Show(c, shownFlash()); }, current, duration);
}

void RenderScene::SetFlash(float r, float g, float b, float po) {
    if (bb) bb->Kill();
    bb.reset();
    // Stored as what remains of the image: a power of 1 gives 0, so the flash colour replaces the
    // picture entirely.
    flash = {r, g, b, 1 - po};
    Show(shownColor(), flash);
}

void RenderScene::SetFlash(float r, float g, float b, float po, float timer) {
    if (bb) bb->Kill();
    flash = {r, g, b, 1 - po};
    // Must precede the tween, which starts from the shown flash; otherwise it would fade from the
    // earlier value.
    Show(shownColor(), flash);
    const float duration = std::max(0.f, eng::Engine::Get().deltaTime() * timer);
    bb = eng::Engine::Get().tweens().ToColor(
        this, [this] { return shownFlash(); }, [this](eng::Color c) { Show(shownColor(), c); }, kNeutralFlash,
        duration);
}
