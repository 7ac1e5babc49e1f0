/*
 * Keeps a list of shapes and turns it into one batch of coloured triangles whenever Collect runs.
 * The Add methods append to shapes_, which lasts until Clear, so unchanged shapes need no
 * re-adding between frames. Collect transforms, tints and culls each shape, then PushQuad writes
 * the survivors into vertex, colour and index buffers that go out in a single call.
 */
#include "engine/lines.h"

#include <algorithm>
#include <cmath>

#include "engine/draw.h"
#include "engine/transform.h"

namespace eng {

void LineRenderer::Clear() { shapes_.clear(); }

void LineRenderer::AddLine(Vec2 a, Vec2 b, Color c) { shapes_.push_back({a, b, c, false}); }

void LineRenderer::AddRect(const Rect& r, Color c) {
    Vec2 bl{r.x, r.y}, br{r.x + r.w, r.y}, tr{r.x + r.w, r.y + r.h}, tl{r.x, r.y + r.h};
    AddLine(bl, br, c);
    AddLine(br, tr, c);
    AddLine(tr, tl, c);
    AddLine(tl, bl, c);
}

void LineRenderer::AddFilledRect(const Rect& r, Color c) {
    shapes_.push_back({{r.x, r.y}, {r.x + r.w, r.y + r.h}, c, true});
}

void LineRenderer::AddGrid(const Rect& area, int cols, int rows, Color c) {
    // Also keeps the divisions below from dividing by zero.
    if (cols < 1 || rows < 1) return;
    shapes_.reserve(shapes_.size() + cols + rows + 2);
    for (int i = 0; i <= cols; ++i) {
        // Each position comes from its index, so rounding errors don't add up: width 10 with 4
        // columns gives offsets 0, 2.5, 5, 7.5 and 10.
        float x = area.x + area.w * static_cast<float>(i) / cols;
        AddLine({x, area.y}, {x, area.y + area.h}, c);
    }
    for (int j = 0; j <= rows; ++j) {
        float y = area.y + area.h * static_cast<float>(j) / rows;
        AddLine({area.x, y}, {area.x + area.w, y}, c);
    }
}

void LineRenderer::PushQuad(const Vec2 p[4], SDL_Color c) {
    // Index of the first new vertex, at two floats per vertex: with 8 floats stored, base is 4 and
    // the indices are 4 5 6 and 4 6 7. Both triangles share the diagonal p[0]-p[2], so the corners
    // must be given in order around the quad.
    int base = static_cast<int>(xy_.size() / 2);
    for (int i = 0; i < 4; ++i) {
        xy_.push_back(p[i].x);
        xy_.push_back(p[i].y);
        colors_.push_back(c);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

namespace {
SDL_Color ToSdl(Color c) { return SDL_Color{c.R8(), c.G8(), c.B8(), c.A8()}; }
}  // namespace

void LineRenderer::Collect(DrawList& out, const CameraView& view) {
    xy_.clear();
    colors_.clear();
    indices_.clear();
    if (shapes_.empty()) return;
    WorldTransform wt = WorldTransformOf(node());
    // A width of zero or less counts as 1. Dividing it by view.tpu gives world units: width 2 at
    // 16 texels per unit widens the view by 0.125 on each side.
    const float w = width > 0 ? width : 1;
    // Shapes just outside the view still cover their width inside it.
    Rect vis{view.visible.x - w / view.tpu, view.visible.y - w / view.tpu, view.visible.w + 2 * w / view.tpu,
             view.visible.h + 2 * w / view.tpu};
    for (const Shape& s : shapes_) {
        Color c{s.color.r * color.r, s.color.g * color.g, s.color.b * color.b, s.color.a * color.a};
        if (c.a <= 0) continue;
        SDL_Color sc = ToSdl(c);
        if (s.fill) {
            // All four corners are transformed, since a rotated node turns the rectangle. Fills
            // keep their exact edges; only lines are snapped.
            Vec2 w4[4] = {wt.m.Apply(s.a), wt.m.Apply({s.b.x, s.a.y}), wt.m.Apply(s.b), wt.m.Apply({s.a.x, s.b.y})};
            Rect box = wt.m.Bounds({s.a.x, s.a.y, s.b.x - s.a.x, s.b.y - s.a.y});
            if (!Overlaps(box, vis)) continue;
            Vec2 t[4];
            for (int i = 0; i < 4; ++i) t[i] = {view.TexelX(w4[i].x), view.TexelY(w4[i].y)};
            PushQuad(t, sc);
            continue;
        }
        Vec2 wa = wt.m.Apply(s.a), wb = wt.m.Apply(s.b);
        Rect box{std::min(wa.x, wb.x), std::min(wa.y, wb.y), std::fabs(wb.x - wa.x), std::fabs(wb.y - wa.y)};
        if (!Overlaps(box, vis)) continue;
        float ax = view.TexelX(wa.x), ay = view.TexelY(wa.y), bx = view.TexelX(wb.x), by = view.TexelY(wb.y);
        float dx = bx - ax, dy = by - ay;
        const float eps = 1e-3f;
        // Tested after the transform, so a line turned onto an axis by its node snaps too. A
        // zero-length line also ends up here, which keeps len below from being zero.
        if (std::fabs(dx) < eps || std::fabs(dy) < eps) {
            // Along an axis: whole texels, from the first end's texel through the last's.
            float x0, x1, y0, y1;
            if (std::fabs(dx) < eps) {
                // The small eps lets 4.9998 count as texel 5 despite rounding. A vertical line
                // from y 2 to 10 with width 1 covers 2 to 11, so the last texel is included.
                x0 = std::floor(std::min(ax, bx) + eps);
                x1 = x0 + w;
                y0 = std::floor(std::min(ay, by) + eps);
                y1 = std::floor(std::max(ay, by) + eps) + w;
            } else {
                y0 = std::floor(std::min(ay, by) + eps);
                y1 = y0 + w;
                x0 = std::floor(std::min(ax, bx) + eps);
                x1 = std::floor(std::max(ax, bx) + eps) + w;
            }
            Vec2 q[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            PushQuad(q, sc);
            continue;
        }
        // Any other direction: a band of the width around the segment.
        float len = std::sqrt(dx * dx + dy * dy);
        // Normal of the segment scaled to half the width: dx 3, dy 4 and width 2 give (-0.8, 0.6),
        // one texel to each side.
        float nx = -dy / len * w / 2, ny = dx / len * w / 2;
        Vec2 q[4] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
        PushQuad(q, sc);
    }
    if (indices_.empty()) return;
    // One sort key covers the whole batch, so other renderers can't be drawn between its shapes.
    out.AddGeometry({sortingOrder, wt.z, tieBreak, creationOrder()}, nullptr, BlendKind::Blend, xy_.data(),
                    colors_.data(), static_cast<int>(sizeof(SDL_Color)), nullptr, static_cast<int>(xy_.size() / 2),
                    indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace eng
