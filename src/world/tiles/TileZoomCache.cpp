/*
 * Draws the tile layers at far zoom as one textured quad per region. Collect walks the regions in
 * view, asks Stale whether a picture still matches the meshes it was drawn from, lets Redraw renew
 * it if not, and queues the quad. Redraw and Stale are tied by the list of mesh and version pairs,
 * one per layer, that the first records and the second compares. Redrawing happens in the middle
 * of Collect, so it uses its own draw list and puts the render target back.
 */
#include "world/tiles/TileZoomCache.h"

#include <SDL2/SDL.h>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/transform.h"

namespace {
// Serves both axes, so chunks have to be square.
constexpr int kSide = TileChunkPool::k_TileChunkWidth;
// 32 units at 8 texels each: a picture is 256 pixels a side.
constexpr int kPixels = static_cast<int>(kSide * TileZoomCache::kTexelsPerUnit);

const eng::Mesh* MeshOf(const TileChunk* c) {
    return c && c->m_meshFilter ? c->m_meshFilter->mesh.get() : nullptr;
}
}  // namespace

bool TileZoomCache::Stale(const Region& r, int slot) const {
    // A new backend generation counts as stale even when the picture still reports itself valid.
    if (!r.picture || !r.picture->valid() || r.generation != eng::Backend::LiveGeneration()) return true;
    const auto& layers = pool->TileChunkLayers;
    if (r.drawn.size() != layers.size()) return true;
    for (size_t l = 0; l < layers.size(); ++l) {
        const auto& slots = layers[l].TileChunks;
        const eng::Mesh* m = static_cast<size_t>(slot) < slots.size() ? MeshOf(slots[static_cast<size_t>(slot)].get()) : nullptr;
        // The recorded mesh pointer is only compared, never followed, so it may outlive its mesh.
        // A chunk missing both then and now matches as null.
        if (r.drawn[l].first != m || (m && r.drawn[l].second != m->version())) return true;
    }
    return false;
}

void TileZoomCache::Redraw(Region& r, int slot, int x0, int y0) {
    eng::Backend* b = eng::Engine::Get().backend();
    SDL_Renderer* sdl = b ? b->renderer() : nullptr;
    if (!sdl) return;
    if (!r.picture || !r.picture->valid()) r.picture = eng::RenderTexture::Create(kPixels, kPixels);
    SDL_Texture* target = r.picture->GetSdlTexture();
    if (!target) return;
    // The region as a camera of its own would see it.
    eng::CameraView rv;
    rv.tpu = kTexelsPerUnit;
    rv.originX = static_cast<float>(x0);
    // Map rows run down while y runs up, so the origin is the lower edge: for y0 = 32 it is -64,
    // and the view reaches up to -32.
    rv.originY = -static_cast<float>(y0 + kSide);
    rv.w = rv.h = kPixels;
    rv.visible = {rv.originX, rv.originY, static_cast<float>(kSide), static_cast<float>(kSide)};
    list_.Clear();
    r.drawn.clear();
    for (const auto& layer : pool->TileChunkLayers) {
        const auto& slots = layer.TileChunks;
        TileChunk* c = static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)].get() : nullptr;
        const eng::Mesh* m = MeshOf(c);
        // Recorded even for a missing mesh, because Stale expects one entry per layer.
        r.drawn.emplace_back(m, m ? m->version() : 0);
        if (c && c->m_meshFilter && c->IsActiveAndEnabled()) c->m_meshFilter->Collect(list_, rv);
    }
    SDL_Texture* prev = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, target);
    // Blending is off so that the transparent fill replaces the old pixels; blended, a fill with
    // alpha 0 would leave them in place.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_Rect all{0, 0, kPixels, kPixels};
    SDL_RenderFillRect(sdl, &all);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    list_.Draw(sdl);
    SDL_SetRenderTarget(sdl, prev);
    list_.Clear();
    r.generation = eng::Backend::LiveGeneration();
    ++redraws_;
}

void TileZoomCache::Collect(eng::DrawList& out, const eng::CameraView& view) {
    TileChunkPool* p = pool.get();
    if (!p || view.tpu > kTexelsPerUnit) return;
    const int cols = p->ChunkColumns(), rows = p->ChunkRows();
    if (cols <= 0 || rows <= 0) return;
    regions_.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    const eng::WorldTransform wt = eng::WorldTransformOf(p->node());
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            const int x0 = cx * kSide, y0 = cy * kSide;
            const eng::Rect area{wt.m.tx + static_cast<float>(x0), wt.m.ty - static_cast<float>(y0 + kSide),
                                 static_cast<float>(kSide), static_cast<float>(kSide)};
            // A region out of view keeps its old picture, however stale, until it is seen again.
            if (!eng::Overlaps(area, view.visible)) continue;
            const int slot = cy * cols + cx;
            Region& r = regions_[static_cast<size_t>(slot)];
            if (Stale(r, slot)) Redraw(r, slot, x0, y0);
            // Redraw may have returned without making a picture.
            SDL_Texture* tex = r.picture ? r.picture->GetSdlTexture() : nullptr;
            if (!tex) continue;
            const float l = view.TexelX(area.x), rgt = view.TexelX(area.x + area.w);
            const float top = view.TexelY(area.y + area.h), bot = view.TexelY(area.y);
            const SDL_Color white{255, 255, 255, 255};
            const SDL_Vertex v[4] = {{{l, top}, white, {0, 0}},
                                     {{rgt, top}, white, {1, 0}},
                                     {{rgt, bot}, white, {1, 1}},
                                     {{l, bot}, white, {0, 1}}};
            // The farthest tile depth: behind everything the editor draws over its tiles.
            out.AddQuad({sortingOrder, wt.ZOf(0), tieBreak, static_cast<uint64_t>(creationOrder())}, tex, eng::BlendKind::Blend, v);
        }
}
