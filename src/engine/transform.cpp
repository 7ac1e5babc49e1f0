/*
 * Builds world transforms for scene nodes by recursing to the root and multiplying each node's
 * local matrix onto its parent's. Depth travels beside the matrix as an offset and a scale.
 * Nothing is cached, so each query reads the nodes' current values and costs one step per
 * ancestor.
 */
#include "engine/transform.h"

#include <algorithm>

#include <cmath>
#include <numbers>

#include "engine/node.h"

namespace eng {

Affine2 Affine2::TRS(Vec2 t, float degrees, Vec2 s) {
    Affine2 m;
    float r = degrees * std::numbers::pi_v<float> / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    // Exact quarter turns keep axis-aligned sprites axis-aligned.
    if (std::fmod(degrees, 90.f) == 0) {
        // For 90 degrees the float cosine is a tiny non-zero number; rounding leaves a and d at 0,
        // with b = s.x and c = -s.y.
        cs = std::round(cs);
        sn = std::round(sn);
    }
    m.a = cs * s.x;
    m.b = sn * s.x;
    m.c = -sn * s.y;
    m.d = cs * s.y;
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

// The product applies n first and then m, so the parent belongs on the left.
Affine2 operator*(const Affine2& m, const Affine2& n) {
    Affine2 r;
    r.a = m.a * n.a + m.c * n.b;
    r.b = m.b * n.a + m.d * n.b;
    r.c = m.a * n.c + m.c * n.d;
    r.d = m.b * n.c + m.d * n.d;
    r.tx = m.a * n.tx + m.c * n.ty + m.tx;
    r.ty = m.b * n.tx + m.d * n.ty + m.ty;
    return r;
}

WorldTransform WorldTransformOf(const Node* n) {
    if (!n) return {};
    WorldTransform parent = WorldTransformOf(n->parent());
    WorldTransform w;
    w.m = parent.m * Affine2::TRS({n->position.x, n->position.y}, n->rotation, {n->scale.x, n->scale.y});
    // The parent's accumulated scale stretches the local depth: parent z 5 and zScale 2 with local
    // z 3 give 11.
    w.z = parent.ZOf(n->position.z);
    w.zScale = parent.zScale * n->scale.z;
    return w;
}

Vec3 WorldPosition(const Node* n) {
    WorldTransform w = WorldTransformOf(n);
    return {w.m.tx, w.m.ty, w.z};
}

Rect Affine2::Bounds(const Rect& lb) const {
    Vec2 c[4] = {Apply({lb.x, lb.y}), Apply({lb.x + lb.w, lb.y}), Apply({lb.x + lb.w, lb.y + lb.h}),
                 Apply({lb.x, lb.y + lb.h})};
    // Rotation or mirroring can make any corner the extreme one, so all four are compared and the
    // size never comes out negative.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng
