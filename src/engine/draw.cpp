/*
 * Turns one camera's gathered quads and meshes into as few SDL geometry calls as their order
 * allows, and also copies textures through materials and runs the cameras each frame. Items
 * collect in a DrawList, are sorted by key through an index array, and neighbouring quads that
 * share texture and blend are merged into one batch. A list keeps its items after drawing, so it
 * must be cleared before the next gathering. The world draw reaches the frame loop through a hook
 * that has to be installed again after an engine reset.
 */
#include "engine/draw.h"

#include <algorithm>
#include <cmath>

#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/texture.h"

namespace eng {

SDL_BlendMode SdlBlend(BlendKind k) { return k == BlendKind::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

SDL_Texture* SdlTextureFor(Texture& tex, BlendKind k, SDL_Renderer* r) {
    return k == BlendKind::Cutout ? tex.GetSdlCutoutTexture(r) : tex.GetSdlTexture(r);
}

// The four vertices are copied, so the caller's array may go at once. The item keeps an index and
// not a pointer, because quadVerts_ can move its storage as it grows.
void DrawList::AddQuad(const Key& key, SDL_Texture* tex, BlendKind blend, const SDL_Vertex v[4]) {
    Item it{};
    it.key = key;
    it.tex = tex;
    it.blend = blend;
    it.quad = true;
    it.first = static_cast<uint32_t>(quadVerts_.size());
    quadVerts_.insert(quadVerts_.end(), v, v + 4);
    items_.push_back(it);
}

void DrawList::AddGeometry(const Key& key, SDL_Texture* tex, BlendKind blend, const float* xy,
                           const SDL_Color* colors, int colorStride, const float* uv, int vertexCount,
                           const int* indices, int indexCount) {
    // An empty mesh is dropped here, so it neither breaks a quad batch nor counts as a call in
    // Draw.
    if (vertexCount <= 0 || indexCount <= 0) return;
    Item it{};
    it.key = key;
    it.tex = tex;
    it.blend = blend;
    it.quad = false;
    it.xy = xy;
    it.colors = colors;
    it.colorStride = colorStride;
    it.uv = uv;
    it.vertexCount = vertexCount;
    it.indices = indices;
    it.indexCount = indexCount;
    items_.push_back(it);
}

void DrawList::Clear() {
    items_.clear();
    quadVerts_.clear();
}

void DrawList::Draw(SDL_Renderer* r) {
    calls_ = 0;
    orderIdx_.resize(items_.size());
    for (uint32_t i = 0; i < orderIdx_.size(); ++i) orderIdx_[i] = i;
    // Only the indices are sorted, which leaves the larger items in place. Order rises, z falls,
    // then tie and seq rise; the index decides last, so equal keys draw in the order they were
    // added although std::sort is not stable.
    std::sort(orderIdx_.begin(), orderIdx_.end(), [this](uint32_t a, uint32_t b) {
        const Key &x = items_[a].key, &y = items_[b].key;
        if (x.order != y.order) return x.order < y.order;
        if (x.z != y.z) return x.z > y.z;  // far first
        if (x.tie != y.tie) return x.tie < y.tie;
        if (x.seq != y.seq) return x.seq < y.seq;
        return a < b;
    });

    SDL_Texture* batchTex = nullptr;
    BlendKind batchBlend = BlendKind::Blend;
    batch_.clear();
    batchIdx_.clear();
    // SDL takes the blend mode from the texture, or from the renderer's draw state when geometry
    // has no texture, so the mode goes to whichever applies.
    auto setBlend = [r](SDL_Texture* t, BlendKind k) {
        if (t)
            SDL_SetTextureBlendMode(t, SdlBlend(k));
        else
            SDL_SetRenderDrawBlendMode(r, SdlBlend(k));
    };
    auto flush = [&] {
        if (batchIdx_.empty()) return;
        setBlend(batchTex, batchBlend);
        SDL_RenderGeometry(r, batchTex, batch_.data(), static_cast<int>(batch_.size()), batchIdx_.data(),
                           static_cast<int>(batchIdx_.size()));
        ++calls_;
        batch_.clear();
        batchIdx_.clear();
    };
    for (uint32_t i : orderIdx_) {
        const Item& it = items_[i];
        if (it.quad) {
            // A batch holds one texture and one blend. Quads A, A, B, A make three calls and not
            // two, since joining the last A to the first pair would draw it under B.
            if (!batchIdx_.empty() && (it.tex != batchTex || it.blend != batchBlend)) flush();
            batchTex = it.tex;
            batchBlend = it.blend;
            int base = static_cast<int>(batch_.size());
            const SDL_Vertex* q = &quadVerts_[it.first];
            batch_.insert(batch_.end(), q, q + 4);
            // The software renderer copies an axis-aligned quad as an exact
            // rectangle when it is split along its top-left to bottom-right
            // diagonal, but turns a quarter-turned texture wrong that way: those
            // (and anything not axis-aligned) go along the other diagonal.
            float dx = q[2].position.x - q[0].position.x, dy = q[2].position.y - q[0].position.y;
            float ex = q[1].position.x - q[0].position.x, ey = q[1].position.y - q[0].position.y;
            float du = q[1].tex_coord.x - q[0].tex_coord.x, dv = q[1].tex_coord.y - q[0].tex_coord.y;
            auto zero = [](float a) { return std::fabs(a) < 1e-6f; };
            // Exactly one component of the first edge is zero for an axis-aligned quad. Both are
            // zero when the edge has no length, and neither is when the quad is rotated.
            bool axisAligned = zero(ex) != zero(ey);
            bool turned = zero(ey) ? !zero(dv) : !zero(du);
            bool wantBack = axisAligned && !turned;
            // dx * dy > 0 means corners 0 and 2 lie on the top-left to bottom-right diagonal, as y
            // grows downwards. Corners (0,0), (10,0), (10,10), (0,10) give 100, so an unturned
            // quad splits along 0-2. Starting at the bottom-left, (0,10), (10,10), (10,0), (0,0)
            // give -100, and the split along 1-3 is the same diagonal on screen.
            if ((dx * dy > 0) == wantBack)
                batchIdx_.insert(batchIdx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else
                batchIdx_.insert(batchIdx_.end(), {base, base + 1, base + 3, base + 1, base + 2, base + 3});
            continue;
        }
        // Pending quads sort before this mesh, so they must reach the renderer first.
        flush();
        setBlend(it.tex, it.blend);
        SDL_RenderGeometryRaw(r, it.tex, it.xy, 2 * sizeof(float), it.colors, it.colorStride, it.uv,
                              it.uv ? 2 * sizeof(float) : 0, it.vertexCount, it.indices, it.indexCount, 4);
        ++calls_;
    }
    flush();
}

bool Graphics::Blit(Texture& src, RenderTexture& dst, const Material* material) {
    Backend* b = Engine::Get().backend();
    if (!b || !b->renderer() || !src.valid() || !dst.valid()) return false;
    SDL_Renderer* r = b->renderer();
    SDL_Texture* target = dst.GetSdlTexture();
    if (!target) return false;
    std::shared_ptr<Texture> shaded;
    SDL_Texture* tex = nullptr;
    const CpuShader* cpu = material ? Shaders::FindCpu(material->shader) : nullptr;
    if (cpu) {
        // The shader writes to a copy while it reads the untouched source, so it can sample
        // neighbouring pixels that it has already replaced in the output.
        Image out = src.image();
        bool ok = true;
        try {
            (*cpu)(out, src.image(), *material);
        } catch (const std::exception& e) {
            Log::Error(std::string("shader ") + material->shader + ": " + e.what());
            ok = false;
        }
        // A shader that threw or changed the image size leaves dst as it was, because the render
        // target has not been switched yet.
        if (!ok || out.width != src.width() || out.height != src.height()) return false;
        shaded = Texture::FromImage(std::move(out));
        tex = shaded->GetSdlTexture(r);
    } else {
        tex = src.GetSdlTexture(r);
    }
    if (!tex) return false;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target);
    // With blending off, the source replaces the pixels of dst, alpha included. The texture is put
    // back to BLEND afterwards because src's own cached texture may be the one in use.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(tex, src.pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    int rc = SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, prev);
    // Only the temporary texture made for the shader's output is destroyed, and only after the
    // copy has used it.
    if (shaded) shaded->Destroy();
    return rc == 0;
}

void Graphics::DrawWorld() {
    // The list of a frame's cameras is kept for the next frame (a nested
    // draw, if any, makes its own).
    static std::vector<Camera*> kept;
    std::vector<Camera*> cams;
    cams.swap(kept);
    Camera::AllActive(cams);
    auto before = [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;  // render textures first, so the frame can show them
        return a->depth < b->depth;
    };
    // A stable insertion sort: a handful of cameras, and no buffer to allocate.
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j) std::swap(cams[j], cams[j - 1]);
    // Each camera is guarded by itself, so one that throws does not stop the later ones from
    // drawing.
    for (Camera* c : cams) SafeCall("camera", [c] { c->Render(); });
    cams.clear();
    kept.swap(cams);
}

namespace {
bool g_hooked = false;
}

// Can be called repeatedly: g_hooked stops a second hook, which would draw every camera twice. The
// reset handler is registered once per process, because the engine keeps its handlers through a
// reset while it drops its hooks.
void Graphics::EnsureHook() {
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        Engine::AddResetHandler([] {
            g_hooked = false;  // Reset dropped every hook
            RenderTexture::SetActive(nullptr);
        });
    }
    if (g_hooked) return;
    g_hooked = true;
    Engine::Get().AddHook(Phase::Draw, [] { DrawWorld(); }, kWorldDrawOrder);
}

}  // namespace eng
