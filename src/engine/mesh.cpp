#include "engine/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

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
    buckets_.clear();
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
    std::map<float, std::vector<int>, std::greater<float>> byZ;  // far (large z) first
    const int n = static_cast<int>(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        const Vec3 &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-12f) continue;
        auto& idx = byZ[a.z];
        idx.insert(idx.end(), {i0, i1, i2});
    }
    buckets_.reserve(byZ.size());
    for (auto& [z, idx] : byZ) {
        Bucket b{z, std::move(idx), {}, {}};
        SplitQuads(b);
        buckets_.push_back(std::move(b));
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

    BlendKind blend = material ? material->blend() : BlendKind::Blend;
    SDL_Texture* st = tex ? SdlTextureFor(*tex, blend, b->renderer()) : nullptr;
    if (tex && !st) return;

    const size_t n = mesh->vertices.size();
    xy_.resize(n * 2);
    const Affine2& m = wt.m;
    // Fold the camera mapping into the transform: one multiply-add per axis.
    const float ax = m.a * view.tpu, cx = m.c * view.tpu, tx = (m.tx - view.originX) * view.tpu;
    const float by = -m.b * view.tpu, dy = -m.d * view.tpu, ty = view.h - (m.ty - view.originY) * view.tpu;
    for (size_t i = 0; i < n; ++i) {
        const Vec3& v = mesh->vertices[i];
        xy_[2 * i] = ax * v.x + cx * v.y + tx;
        xy_[2 * i + 1] = by * v.x + dy * v.y + ty;
    }
    Color base = material ? Color{color.r * material->color.r, color.g * material->color.g,
                                  color.b * material->color.b, color.a * material->color.a}
                          : color;
    int stride = 0;
    if (mesh->colors.size() == n) {
        rgba_.resize(n * 4);
        for (size_t i = 0; i < n; ++i) {
            Color k = mesh->colors[i];
            Color q{k.r * base.r, k.g * base.g, k.b * base.b, k.a * base.a};
            rgba_[4 * i] = q.R8();
            rgba_[4 * i + 1] = q.G8();
            rgba_[4 * i + 2] = q.B8();
            rgba_[4 * i + 3] = q.A8();
        }
        stride = 4;
    } else {
        rgba_.assign({base.R8(), base.G8(), base.B8(), base.A8()});
    }
    const float* uv = mesh->SdlUV().data();
    // Follow the local "\\" direction (1, -1) to the screen: `plain` is right
    // when it stays "\\" there and the mapping keeps the axes, or when it
    // turns into "/" and the mapping turns a quarter (then the roles swap).
    const float sx = ax - cx, sy = by - dy;
    const bool quarterTurn = std::fabs(ax) < 1e-6f && std::fabs(dy) < 1e-6f;
    const bool usePlain = (sx * sy > 0) != quarterTurn;
    for (const auto& bk : buckets) {
        const std::vector<int>& idx = usePlain ? bk.plain : bk.other;
        out.AddGeometry({sortingOrder, wt.ZOf(bk.z), tieBreak, creationOrder()}, st, blend, xy_.data(),
                        reinterpret_cast<const SDL_Color*>(rgba_.data()), stride, st ? uv : nullptr,
                        static_cast<int>(n), idx.data(), static_cast<int>(idx.size()));
    }
}

}  // namespace eng
