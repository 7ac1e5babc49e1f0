#pragma once
// World transforms of scene nodes: parent x translate x rotate x scale, in the
// plane, with z carried along (z only orders drawing; nothing is projected).
#include "engine/math.h"

namespace eng {

class Node;

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 TRS(Vec2 t, float degrees, Vec2 s);
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend Affine2 operator*(const Affine2& m, const Affine2& n);
    // Whether the transform mirrors (negative determinant).
    bool Mirrors() const { return a * d - b * c < 0; }
    // The axis-aligned box around a transformed local rectangle.
    Rect Bounds(const Rect& local) const;
};

// Whether two boxes touch or overlap.
inline bool Overlaps(const Rect& a, const Rect& b) {
    return !(a.x + a.w < b.x || a.x > b.x + b.w || a.y + a.h < b.y || a.y > b.y + b.h);
}

struct WorldTransform {
    Affine2 m;
    float z = 0;       // world z of the node's origin
    float zScale = 1;  // product of the scale.z values along the chain
    float ZOf(float localZ) const { return z + zScale * localZ; }
};

WorldTransform WorldTransformOf(const Node* n);
Vec3 WorldPosition(const Node* n);

}  // namespace eng
