#pragma once
// Meshes: positions, UVs (bottom-left origin, v upwards), optional vertex
// colours and triangle indices, drawn by a MeshRenderer with its material's
// texture. After changing the arrays, call MarkChanged().
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/material.h"
#include "engine/math.h"
#include "engine/sprite.h"

namespace eng {

class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;  // empty: the material colour everywhere
    std::vector<int> triangles;

    void MarkChanged() { ++version_; }
    void Clear();
    uint64_t version() const { return version_; }

    // Triangles grouped by the z of their first vertex, nearest last, so each
    // group can be sorted against sprites as one plane. Degenerate triangles
    // (zero area) and triangles with out-of-range indices are left out.
    struct Bucket {
        float z;
        std::vector<int> indices;
        // The same triangles, with every parallelogram quad (two triangles
        // sharing a diagonal, with affine UVs) split along a chosen diagonal.
        // The software renderer copies an axis-aligned quad as an exact
        // rectangle when its shared edge runs from its top-left to its
        // bottom-right corner on screen, but it gets quads whose texture is
        // turned a quarter wrong that way, so those must be split along the
        // other diagonal. `plain` splits quads whose texture follows the
        // local axes along the local "\\" diagonal and turned ones along
        // "/"; `other` does the opposite. MeshRenderer picks one per frame.
        std::vector<int> plain, other;
        // The bucket's own vertices: `verts` lists the mesh vertices it uses
        // (in first use), stored from `first` on in the packed arrays, and
        // `plainLocal` / `otherLocal` index into that list. Each draw call
        // then hands the renderer only the vertices it draws.
        std::vector<int> verts;
        std::vector<int> plainLocal, otherLocal;
        int first = 0;
        Rect bounds;  // of its positions (x, y)
    };
    const std::vector<Bucket>& Buckets() const;
    // Bounds of the positions (x, y); empty mesh: w = h = -1.
    Rect LocalBounds() const;
    // UVs flipped for SDL (v down), one pair per vertex.
    const std::vector<float>& SdlUV() const;
    // The same for the packed vertices of the buckets (Bucket::first on).
    const std::vector<float>& PackedSdlUV() const;

private:
    void Refresh() const;
    void SplitQuads(Bucket& b) const;
    uint64_t version_ = 1;
    mutable uint64_t cached_ = 0;
    mutable std::vector<Bucket> buckets_;
    mutable Rect bounds_;
    mutable std::vector<float> sdlUV_;
    mutable std::vector<float> packedUV_;
    // Working memory kept between refreshes, so rebuilding a mesh of the
    // same size (a tile chunk under the brush) allocates nothing.
    mutable std::vector<std::pair<float, int>> byZ_;  // (z, first index of the triangle)
    mutable std::vector<int> local_;
    mutable std::vector<Bucket> spare_;
};

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;

    void Collect(DrawList& out, const CameraView& view) override;

private:
    std::vector<float> xy_;
    std::vector<uint8_t> rgba_;
};

}  // namespace eng
