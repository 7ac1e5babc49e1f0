#pragma once
// The tiles of a far zoom, drawn from pictures. When the whole 96x96 map is
// in view a cell is a few pixels and the software renderer spends its time
// on 27,648 tiny quads, so below a scale each 32x32-cell region (all tile
// layers, in their own depth order) is drawn once into a texture at that
// scale and the view shows 9 scaled copies. A region is drawn again when one
// of its chunk meshes changes. The chunks themselves step aside at that
// scale (Renderer::hiddenAtOrBelowTpu). Only for views where nothing drawn
// at the tiles' depths must interleave with them: the editor's.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "world/tiles/TileChunkPool.h"

class TileZoomCache : public eng::Renderer {
public:
    // At or below this many texels per unit the pictures are shown; they
    // are drawn at this scale.
    static constexpr float kTexelsPerUnit = 8;

    eng::Handle<TileChunkPool> pool;

    void Collect(eng::DrawList& out, const eng::CameraView& view) override;
    // Regions drawn into their pictures since the cache was made.
    long long redrawCount() const { return redraws_; }

private:
    struct Region {
        std::shared_ptr<eng::RenderTexture> picture;
        std::vector<std::pair<const eng::Mesh*, uint64_t>> drawn;  // meshes and versions drawn
        uint64_t generation = 0;
    };
    bool Stale(const Region& r, int slot) const;
    void Redraw(Region& r, int slot, int x0, int y0);
    std::vector<Region> regions_;
    eng::DrawList list_;
    long long redraws_ = 0;
};
