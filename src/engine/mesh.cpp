#include "engine/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "engine/transform.h"

namespace eng {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    MarkChanged();
}

void Mesh::Refresh() const {
    if (cached_ == version_) return;
    cached_ = version_;
    sdlUV_.assign(vertices.size() * 2, 0.f);
    for (size_t i = 0; i < vertices.size() && i < uv.size(); ++i) {
        sdlUV_[2 * i] = uv[i].x;
        sdlUV_[2 * i + 1] = 1.f - uv[i].y;
    }
    if (vertices.empty()) {
        bounds_ = {0, 0, -1, -1};
    } else {
        float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
        for (auto& v : vertices) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        bounds_ = {x0, y0, x1 - x0, y1 - y0};
    }
    // Triangles far (large z) first; within one z in their own order.
    byZ_.clear();
    const int n = static_cast<int>(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        const Vec3 &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-12f) continue;
        byZ_.emplace_back(a.z, static_cast<int>(t));
    }
    // Ordered by the index as well, which keeps the order within one z
    // without the buffer a stable sort would allocate.
    std::sort(byZ_.begin(), byZ_.end(), [](const std::pair<float, int>& x, const std::pair<float, int>& y) {
        return x.first > y.first || (!(y.first > x.first) && x.second < y.second);
    });
    packedUV_.clear();
    local_.assign(vertices.size(), -1);
    std::vector<int>& local = local_;
    int packed = 0;
    size_t used = 0;
    for (size_t i = 0; i < byZ_.size();) {
        // Reuse a bucket (and its buffers) from the last refresh when there is one.
        if (used == buckets_.size()) {
            if (!spare_.empty()) {
                buckets_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            } else {
                buckets_.emplace_back();
            }
        }
        Bucket& b = buckets_[used++];
        const float z = byZ_[i].first;
        b.z = z;
        b.first = packed;
        b.indices.clear();
        b.plain.clear();
        b.other.clear();
        b.verts.clear();
        b.plainLocal.clear();
        b.otherLocal.clear();
        for (; i < byZ_.size() && !(byZ_[i].first < z) && !(z < byZ_[i].first); ++i) {
            const size_t t = static_cast<size_t>(byZ_[i].second);
            b.indices.insert(b.indices.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
        }
        SplitQuads(b);
        // Both splits use the same vertices as `indices`.
        for (int k : b.indices)
            if (local[k] < 0) {
                local[k] = static_cast<int>(b.verts.size());
                b.verts.push_back(k);
            }
        for (int k : b.plain) b.plainLocal.push_back(local[k]);
        for (int k : b.other) b.otherLocal.push_back(local[k]);
        float x0 = vertices[b.verts[0]].x, x1 = x0, y0 = vertices[b.verts[0]].y, y1 = y0;
        for (int k : b.verts) {
            const Vec3& v = vertices[k];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
            packedUV_.push_back(sdlUV_[2 * k]);
            packedUV_.push_back(sdlUV_[2 * k + 1]);
            local[k] = -1;
        }
        b.bounds = {x0, y0, x1 - x0, y1 - y0};
        packed += static_cast<int>(b.verts.size());
    }
    // Buckets no longer needed keep their buffers for a later refresh.
    while (buckets_.size() > used) {
        spare_.push_back(std::move(buckets_.back()));
        buckets_.pop_back();
    }
}

void Mesh::SplitQuads(Bucket& b) const {
    const auto& ix = b.indices;
    b.plain.reserve(ix.size());
    b.other.reserve(ix.size());
    auto uvOf = [this](int i) { return i < static_cast<int>(uv.size()) ? uv[i] : Vec2{0, 0}; };
    auto near = [](float a, float c) { return std::fabs(a - c) <= 1e-4f * (1 + std::fabs(a) + std::fabs(c)); };
    auto zero = [](float a) { return std::fabs(a) <= 1e-6f; };
    size_t t = 0;
    while (t < ix.size()) {
        bool paired = false;
        if (t + 5 < ix.size()) {
            const int* A = &ix[t];
            const int* B = &ix[t + 3];
            int shared[3], ns = 0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (A[i] == B[j] && ns < 3) shared[ns++] = A[i];
            if (ns == 2) {
                int p = -1, q = -1;
                for (int i = 0; i < 3; ++i)
                    if (A[i] != shared[0] && A[i] != shared[1]) p = A[i];
                for (int j = 0; j < 3; ++j)
                    if (B[j] != shared[0] && B[j] != shared[1]) q = B[j];
                const int s1 = shared[0], s2 = shared[1];
                const Vec3 &P = vertices[p], &Q = vertices[q], &S1 = vertices[s1], &S2 = vertices[s2];
                Vec2 up = uvOf(p), uq = uvOf(q), us1 = uvOf(s1), us2 = uvOf(s2);
                bool parallelogram = p != q && near(P.x + Q.x, S1.x + S2.x) && near(P.y + Q.y, S1.y + S2.y) &&
                                     near(up.x + uq.x, us1.x + us2.x) && near(up.y + uq.y, us1.y + us2.y);
                // Axis-aligned in local space: the edge p-s1 is horizontal or vertical.
                float ex = S1.x - P.x, ey = S1.y - P.y;
                bool axisAligned = zero(ex) != zero(ey);
                if (parallelogram && axisAligned) {
                    // Texture following the local axes: along a horizontal
                    // edge only u changes, along a vertical one only v.
                    Vec2 du{us1.x - up.x, us1.y - up.y};
                    bool turned = zero(ey) ? !zero(du.y) : !zero(du.x);
                    bool diagIsBack = (S2.x - S1.x) * (S2.y - S1.y) < 0;  // y up: "\\" has dx * dy < 0
                    const int kept[6] = {A[0], A[1], A[2], B[0], B[1], B[2]};
                    const int swapped[6] = {p, q, s1, q, p, s2};
                    // plain wants "\\" for untouched textures and "/" for turned ones.
                    bool keptFitsPlain = diagIsBack != turned;
                    auto& toKept = keptFitsPlain ? b.plain : b.other;
                    auto& toSwapped = keptFitsPlain ? b.other : b.plain;
                    toKept.insert(toKept.end(), kept, kept + 6);
                    toSwapped.insert(toSwapped.end(), swapped, swapped + 6);
                    t += 6;
                    paired = true;
                }
            }
        }
        if (!paired) {
            b.plain.insert(b.plain.end(), ix.begin() + t, ix.begin() + t + 3);
            b.other.insert(b.other.end(), ix.begin() + t, ix.begin() + t + 3);
            t += 3;
        }
    }
}

const std::vector<Mesh::Bucket>& Mesh::Buckets() const {
    Refresh();
    return buckets_;
}

Rect Mesh::LocalBounds() const {
    Refresh();
    return bounds_;
}

const std::vector<float>& Mesh::SdlUV() const {
    Refresh();
    return sdlUV_;
}

const std::vector<float>& Mesh::PackedSdlUV() const {
    Refresh();
    return packedUV_;
}

void MeshRenderer::Collect(DrawList& out, const CameraView& view) {
    if (!mesh || mesh->vertices.empty()) return;
    Backend* b = Engine::Get().backend();
    if (!b) return;
    std::shared_ptr<Texture> tex = material ? material->mainTexture : nullptr;
    if (tex && !tex->valid()) return;
    const auto& buckets = mesh->Buckets();
    if (buckets.empty()) return;

    WorldTransform wt = WorldTransformOf(node());
    Rect bounds = wt.m.Bounds(mesh->LocalBounds());
    if (!Overlaps(bounds, view.visible)) return;

    const size_t n = mesh->vertices.size();
    Color base = material ? Color{color.r * material->color.r, color.g * material->color.g,
                                  color.b * material->color.b, color.a * material->color.a}
                          : color;
    const bool perVertex = mesh->colors.size() == n;
    BlendKind blend = material ? material->blend() : BlendKind::Blend;
    // A tileset without a transparent pixel, drawn in an opaque colour, looks
    // the same copied as blended, at a fraction of the cost.
    if (blend == BlendKind::Blend && tex && !perVertex && base.A8() == 255 && tex->Opaque()) blend = BlendKind::Opaque;
    SDL_Texture* st = tex ? SdlTextureFor(*tex, blend, b->renderer()) : nullptr;
    if (tex && !st) return;

    const auto& last = buckets.back();
    const size_t packed = static_cast<size_t>(last.first) + last.verts.size();
    xy_.resize(packed * 2);  // sized before any pointer into it is handed out
    const Affine2& m = wt.m;
    // Fold the camera mapping into the transform: one multiply-add per axis.
    const float ax = m.a * view.tpu, cx = m.c * view.tpu, tx = (m.tx - view.originX) * view.tpu;
    const float by = -m.b * view.tpu, dy = -m.d * view.tpu, ty = view.h - (m.ty - view.originY) * view.tpu;
    if (perVertex) rgba_.resize(packed * 4);
    else rgba_.assign({base.R8(), base.G8(), base.B8(), base.A8()});
    const float* uv = mesh->PackedSdlUV().data();
    // Follow the local "\\" direction (1, -1) to the screen: `plain` is right
    // when it stays "\\" there and the mapping keeps the axes, or when it
    // turns into "/" and the mapping turns a quarter (then the roles swap).
    const float sx = ax - cx, sy = by - dy;
    const bool quarterTurn = std::fabs(ax) < 1e-6f && std::fabs(dy) < 1e-6f;
    const bool usePlain = (sx * sy > 0) != quarterTurn;
    for (const auto& bk : buckets) {
        // Rows of tiles outside the view cost nothing.
        if (!Overlaps(wt.m.Bounds(bk.bounds), view.visible)) continue;
        const size_t f = static_cast<size_t>(bk.first);
        for (size_t k = 0; k < bk.verts.size(); ++k) {
            const Vec3& v = mesh->vertices[bk.verts[k]];
            xy_[2 * (f + k)] = ax * v.x + cx * v.y + tx;
            xy_[2 * (f + k) + 1] = by * v.x + dy * v.y + ty;
        }
        if (perVertex)
            for (size_t k = 0; k < bk.verts.size(); ++k) {
                Color c = mesh->colors[bk.verts[k]];
                Color q{c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a};
                uint8_t* o = &rgba_[4 * (f + k)];
                o[0] = q.R8(), o[1] = q.G8(), o[2] = q.B8(), o[3] = q.A8();
            }
        const std::vector<int>& idx = usePlain ? bk.plainLocal : bk.otherLocal;
        const SDL_Color* colors = reinterpret_cast<const SDL_Color*>(rgba_.data() + (perVertex ? 4 * f : 0));
        out.AddGeometry({sortingOrder, wt.ZOf(bk.z), tieBreak, creationOrder()}, st, blend, xy_.data() + 2 * f,
                        colors, perVertex ? 4 : 0, st ? uv + 2 * f : nullptr, static_cast<int>(bk.verts.size()),
                        idx.data(), static_cast<int>(idx.size()));
    }
}

}  // namespace eng
