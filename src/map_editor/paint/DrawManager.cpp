/*
 * Turns stroke points and picture stamps into RGBA8 pixels held in memory, and records what each
 * step overwrote so it can be taken back. OnMouseMove() gathers the stamp centres of a segment;
 * PaintRun() lays them in one pass or declines, and Stamp() then lays them singly. Both routes
 * call Keep() before they write, and widen dirty_ for Upload() and stepBox_ for EndStep(), which
 * moves the old pixels into undo_. Init() has to come first, since without texRender the drawing
 * calls do nothing. Boxes and centres count rows from the bottom; the flip happens where image
 * memory is addressed.
 */
#include "map_editor/paint/DrawManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/texture.h"

namespace {
// Undo keeps this many steps; older ones are dropped first.
constexpr size_t kUndoSteps = 30;
// Undo keeps the pixels a step changes in tiles of this side, copied before
// the first change.
constexpr int kTile = 64;
// The alpha bytes of two RGBA pixels read as one 64-bit word.
constexpr uint64_t kAlphaBytes =
    std::endian::native == std::endian::little ? 0xFF000000FF000000ull : 0x000000FF000000FFull;

// Bilinear sample with clamped edges at texel coordinates (bottom-origin
// rows), as floats in [0, 1]: the channels from `first` to alpha, written
// to out[first..3].
template <int first>
void SampleFrom(const eng::Image& img, float tx, float ty, float out[4]) {
    const int w = img.width, h = img.height;
    // std::clamp needs w and h of at least 1, so DrawBrush() and PaintRun() turn empty textures
    // away. Once clamped, the coordinates are not negative and the casts below round down.
    tx = std::clamp(tx, 0.f, static_cast<float>(w - 1));
    ty = std::clamp(ty, 0.f, static_cast<float>(h - 1));
    const int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float ax = tx - x0, ay = ty - y0;
    // Image rows run from the top.
    const uint8_t* p00 = img.PixelPtr(x0, h - 1 - y0);
    const uint8_t* p10 = img.PixelPtr(x1, h - 1 - y0);
    const uint8_t* p01 = img.PixelPtr(x0, h - 1 - y1);
    const uint8_t* p11 = img.PixelPtr(x1, h - 1 - y1);
    for (int k = first; k < 4; ++k) {
        const float b = p00[k] + (p10[k] - p00[k]) * ax;
        const float t = p01[k] + (p11[k] - p01[k]) * ax;
        out[k] = (b + (t - b) * ay) / 255.f;
    }
}

void Sample(const eng::Image& img, float tx, float ty, float out[4]) { SampleFrom<0>(img, tx, ty, out); }

float SampleAlpha(const eng::Image& img, float tx, float ty) {
    float out[4];
    SampleFrom<3>(img, tx, ty, out);
    return out[3];
}

uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// One stamp sample s (straight RGBA) in the colour c laid over the canvas
// pixel d: source-over in straight alpha, keeping the stronger alpha.
inline void Over(uint8_t* d, const float* s, eng::Color c) {
    const float sa = s[3] * c.a;
    // Returning here also keeps den above 0 for the divisions below.
    if (sa <= 0) return;
    const float da = d[3] / 255.f;
    // keep is the canvas's share of the colour. Half-opaque red over opaque white has sa 0.5, keep
    // 0.5 and den 1, giving (255, 128, 128) with alpha 255; over a transparent pixel keep is 0 and
    // the stamp's colour stands alone.
    const float keep = da * (1 - sa);
    const float den = sa + keep;
    d[0] = To8((s[0] * c.r * sa + d[0] / 255.f * keep) / den);
    d[1] = To8((s[1] * c.g * sa + d[1] / 255.f * keep) / den);
    d[2] = To8((s[2] * c.b * sa + d[2] / 255.f * keep) / den);
    d[3] = To8(std::max(da, sa));
}

// Where a stamp of tw x th texels at scales sx, sy lands around the offset
// (fx, fy) from a whole pixel: its edges, and the pixels whose centres lie
// inside it (none for an empty texture or a flat quad).
struct Quad {
    // A negative scale puts left beyond right (or bottom beyond top); the samplers divide by that
    // signed width, which is what mirrors the texture. ox and oy are relative to the whole pixel,
    // not to the canvas.
    float left, right, bottom, top;
    int ox, oy, w, h;
};
Quad QuadFor(int tw, int th, float sx, float sy, float fx, float fy) {
    Quad q;
    q.left = fx - tw * sx / 2, q.right = fx + tw * sx / 2;
    q.bottom = fy - th * sy / 2, q.top = fy + th * sy / 2;
    const float lo_x = std::min(q.left, q.right), hi_x = std::max(q.left, q.right);
    const float lo_y = std::min(q.bottom, q.top), hi_y = std::max(q.bottom, q.top);
    // Pixels whose centres lie inside [lo, hi).
    q.ox = static_cast<int>(std::ceil(lo_x - 0.5f));
    q.oy = static_cast<int>(std::ceil(lo_y - 0.5f));
    // 64 texels at scale 0.2 around offset 0 span -6.4 to 6.4: ox is ceil(-6.9) = -6, the end is
    // ceil(5.9) = 6, so w is 12.
    q.w = std::max(0, static_cast<int>(std::ceil(hi_x - 0.5f)) - q.ox);
    q.h = std::max(0, static_cast<int>(std::ceil(hi_y - 0.5f)) - q.oy);
    // A flat quad would divide by zero when pixels are mapped to texels; with w and h at 0 those
    // loops do not run.
    if (tw <= 0 || th <= 0 || q.right == q.left || q.top == q.bottom) q.w = q.h = 0;
    return q;
}
}  // namespace

// An empty box has to be ignored or replaced, not merged: joining {100, 100, 120, 120} to the
// default zeros would stretch it to the canvas corner.
void DrawManager::Box::Add(const Box& b) {
    if (b.empty()) return;
    if (empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

DrawManager::~DrawManager() = default;

void DrawManager::Init(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    texRender = eng::Texture::Create(width, height, "PaintCanvas");
    texRender->pointFilter = true;
    ClearCanvas();
}

void DrawManager::ClearCanvas() {
    if (!texRender) return;
    uint8_t* p = texRender->image().rgba.data();
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i, p += 4) p[0] = p[1] = p[2] = 255, p[3] = 0;
    // Stored steps describe the painting just wiped, and undoing one would bring parts of it back.
    // Dropping inStep_ makes the next OnMouseMove() open a new step from the cleared pixels.
    undo_.clear();
    inStep_ = false;
    dirty_ = {0, 0, width, height};
}

// Holds one mask at a time, keyed by texture, version, scales and offset. The returned reference
// is to mask_ itself, so a call with another key overwrites what an earlier caller still holds.
const DrawManager::Mask& DrawManager::MaskFor(const eng::Texture& tex, float sx, float sy, float fx, float fy) {
    if (mask_.tex == &tex && mask_.version == tex.version() && mask_.sx == sx && mask_.sy == sy &&
        mask_.fx == fx && mask_.fy == fy)
        return mask_;
    mask_.tex = &tex;
    mask_.version = tex.version();
    mask_.sx = sx, mask_.sy = sy, mask_.fx = fx, mask_.fy = fy;
    const int tw = tex.width(), th = tex.height();
    const Quad q = QuadFor(tw, th, sx, sy, fx, fy);
    const float left = q.left, right = q.right, bottom = q.bottom, top = q.top;
    mask_.ox = q.ox, mask_.oy = q.oy, mask_.w = q.w, mask_.h = q.h;
    mask_.rgba.resize(static_cast<size_t>(mask_.w) * mask_.h * 4);
    const eng::Image& img = tex.image();
    float* out = mask_.rgba.data();
    mask_.white = true;
    mask_.alphaFor = -1;
    mask_.coverFor = -1;
    for (int j = 0; j < mask_.h; ++j) {
        const float v = (mask_.oy + j + 0.5f - bottom) / (top - bottom);
        for (int i = 0; i < mask_.w; ++i, out += 4) {
            // Maps the pixel's centre to a fraction of the quad, then to texels. With 64 texels at
            // 0.2, the first pixel's centre is -5.5 and left is -6.4, so u is 0.9 / 12.8 and the
            // texel 4.5 - 0.5 = 4; the half is taken off because whole texel coordinates name
            // texel centres.
            const float u = (mask_.ox + i + 0.5f - left) / (right - left);
            Sample(img, u * tw - 0.5f, v * th - 0.5f, out);
            if (out[3] > 0 && (out[0] < 1 || out[1] < 1 || out[2] < 1)) mask_.white = false;
        }
    }
    return mask_;
}

void DrawManager::DrawBrush(float x, float y, const eng::Texture& tex, eng::Color c, float sx, float sy, Pass pass) {
    if (!texRender || !tex.valid() || tex.width() <= 0 || tex.height() <= 0) return;
    if (sy == 0) sy = sx;
    if (pass == Pass::Erase) {
        Erase(x, y, tex, sx, sy);
        return;
    }
    // Rounding down, not towards zero, keeps the fraction in [0, 1) left of the canvas too: -0.25
    // splits into -1 and 0.75. Equal fractions let MaskFor() reuse its mask.
    const float bx = std::floor(x), by = std::floor(y);
    const Mask& m = MaskFor(tex, sx, sy, x - bx, y - by);
    const int ox = static_cast<int>(bx) + m.ox, oy = static_cast<int>(by) + m.oy;
    Box on;
    if (!Touch(ox, oy, m.w, m.h, on)) return;
    const int i0 = on.x0 - ox, j0 = on.y0 - oy, i1 = on.x1 - ox, j1 = on.y1 - oy;
    eng::Image& canvas = texRender->image();
    // Inside a stroke most pixels already hold the colour at least as
    // opaque as the stamp makes them; laying it again changes nothing, so
    // they are passed over (the stamp must be white for that).
    const bool same = pass == Pass::Paint && m.white;
    const uint8_t cr = To8(c.r), cg = To8(c.g), cb = To8(c.b);
    // Rebuilt only after a new mask or a new colour alpha. m is const, so the write goes through
    // mask_, the same object.
    if (same && mask_.alphaFor != c.a) {
        mask_.alphaFor = c.a;
        mask_.alpha8.resize(static_cast<size_t>(m.w) * m.h);
        for (size_t k = 0; k < mask_.alpha8.size(); ++k) mask_.alpha8[k] = To8(m.rgba[k * 4 + 3] * c.a);
    }
    for (int j = j0; j < j1; ++j) {
        const float* s = m.rgba.data() + (static_cast<size_t>(j) * m.w + i0) * 4;
        uint8_t* d = canvas.PixelPtr(ox + i0, height - 1 - (oy + j));
        const uint8_t* a8 = same ? m.alpha8.data() + static_cast<size_t>(j) * m.w + i0 : nullptr;
        for (int i = i0; i < i1; ++i, s += 4, d += 4, a8 += same ? 1 : 0) {
            if (same && d[3] >= *a8 && d[0] == cr && d[1] == cg && d[2] == cb) continue;
            Over(d, s, c);
        }
    }
}

bool DrawManager::Touch(int ox, int oy, int w, int h, Box& on) {
    on = {std::max(ox, 0), std::max(oy, 0), std::min(ox + w, width), std::min(oy + h, height)};
    if (on.empty()) return false;
    // Keep() must see the pixels before the caller writes, so callers touch first and draw second.
    // Outside a step it does nothing.
    Keep(on);
    dirty_.Add(on);
    stepBox_.Add(on);
    return true;
}

void DrawManager::Erase(float x, float y, const eng::Texture& tex, float sx, float sy) {
    // Erase centres are not whole pixels, so each stamp has a coverage of
    // its own; it is sampled only where the canvas still has some alpha
    // (inside a stroke nearly everything is already gone).
    const float bx = std::floor(x), by = std::floor(y);
    const int tw = tex.width(), th = tex.height();
    const Quad q = QuadFor(tw, th, sx, sy, x - bx, y - by);
    const int ox = static_cast<int>(bx) + q.ox, oy = static_cast<int>(by) + q.oy;
    Box on;
    if (!Touch(ox, oy, q.w, q.h, on)) return;
    const int i0 = on.x0 - ox, j0 = on.y0 - oy, i1 = on.x1 - ox, j1 = on.y1 - oy;
    eng::Image& canvas = texRender->image();
    const eng::Image& img = tex.image();
    for (int j = j0; j < j1; ++j) {
        const float v = (q.oy + j + 0.5f - q.bottom) / (q.top - q.bottom);
        uint8_t* d = canvas.PixelPtr(ox + i0, height - 1 - (oy + j));
        for (int i = i0; i < i1; ++i, d += 4) {
            // Four transparent pixels at a time are passed over at once.
            while (i + 4 <= i1) {
                uint64_t two[2];
                std::memcpy(two, d, sizeof two);
                if (((two[0] | two[1]) & kAlphaBytes) != 0) break;
                i += 4, d += 16;
            }
            // The skip can end exactly at i1, and d then points past the span.
            if (i >= i1) break;
            if (d[3] == 0) continue;
            const float u = (q.ox + i + 0.5f - q.left) / (q.right - q.left);
            const float a = SampleAlpha(img, u * tw - 0.5f, v * th - 0.5f);
            if (a <= 0) continue;
            // Only alpha falls; the colour bytes stay. A sample of 0.25 takes 255 to 191. Colour
            // left at alpha 0 gets no weight in Over().
            d[3] = To8(d[3] / 255.f * (1 - a));
        }
    }
}

// Opens no step of its own: an erase can be undone only when it runs inside one, as it does under
// OnMouseMove(). The colour passed on is unused by the erase pass.
void DrawManager::ClearBrush(eng::Vec3 p, const eng::Texture& tex, float scale) {
    DrawBrush(p.x, p.y, tex, eng::Color{1, 1, 1, 1}, scale, scale, Pass::Erase);
}

void DrawManager::DrawBrush(eng::Vec3 p, const eng::Texture& tex, float sx, float sy) {
    // BeginStep() discards the record of a step still open, so a running stroke has to be ended
    // first if it is to stay undoable.
    BeginStep();
    DrawBrush(std::trunc(p.x), std::trunc(p.y), tex, eng::Color{1, 1, 1, 1}, sx, sy, Pass::Paint);
    EndStep();
}

void DrawManager::Stamp(eng::Vec3 p) {
    if (!brushTypeTexture) return;
    if (eraser)
        ClearBrush(p, *brushTypeTexture, brushScale);
    else
        DrawBrush(std::trunc(p.x), std::trunc(p.y), *brushTypeTexture, mcolor, brushScale, brushScale);
}

void DrawManager::OnMouseMove(eng::Vec3 p) {
    if (!inStep_) BeginStep();
    endPosition = p;
    centres_.clear();
    centres_.push_back(p);
    // (0, 0, 0) stands for no previous point; EndStroke() sets it.
    if (startPosition.x != 0 || startPosition.y != 0 || startPosition.z != 0) {
        const float dx = p.x - startPosition.x, dy = p.y - startPosition.y, dz = p.z - startPosition.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > 1) {
            // From (10, 10) to (13, 14) d is 5, so n is 5 and t runs 0, 0.2 to 0.8: the start is
            // stamped again, while the end is in the list already as its first entry.
            const int n = static_cast<int>(std::floor(d));
            for (int i = 0; i < n; ++i) {
                const float t = i / d;
                centres_.push_back({startPosition.x + dx * t, startPosition.y + dy * t, startPosition.z + dz * t});
            }
        }
    }
    // Erasing multiplies alpha stamp by stamp, which a maximum cannot stand in for. When
    // PaintRun() returns false it has written nothing, so the single stamps start from the
    // unchanged canvas.
    if (eraser || !PaintRun())
        for (const eng::Vec3& c : centres_) Stamp(c);
    startPosition = p;
}

void DrawManager::PrepareCover(Mask& m, float alpha) {
    if (m.coverFor == alpha) return;
    m.coverFor = alpha;
    const int w = m.w, h = m.h;
    m.cover.resize(static_cast<size_t>(w) * h);
    for (size_t k = 0; k < m.cover.size(); ++k) {
        const float sa = m.rgba[k * 4 + 3] * alpha;
        // The extra 1 tells a very faint stamp from none: alpha 0.001 rounds to byte 0 and is
        // stored as 1. Byte 255 becomes 256, hence 16 bits.
        m.cover[k] = sa > 0 ? static_cast<uint16_t>(To8(sa) + 1) : 0;
    }
    auto at = [&](int i, int j) -> uint16_t {
        return i < 0 || j < 0 || i >= w || j >= h ? 0 : m.cover[static_cast<size_t>(j) * w + i];
    };
    m.full.clear();
    for (int j = 0; j < h; ++j) {
        int i0 = -1, i1 = -1;
        for (int i = 0; i < w; ++i)
            if (at(i, j)) {
                if (i0 < 0) i0 = i;
                i1 = i + 1;
            }
        if (i0 >= 0) m.full.push_back({j, i0, i1});
    }
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            std::vector<Mask::Span>& out = m.ahead[(dy + 1) * 3 + dx + 1];
            out.clear();
            for (int j = 0; j < h; ++j) {
                int i0 = -1;
                for (int i = 0; i <= w; ++i) {
                    // After a move by (dx, dy), this pixel lay at (i + dx, j + dy) in the stamp
                    // before. Outside the mask at() gives 0, so newly reached pixels count. i runs
                    // on to w to close a span that touches the right edge.
                    const bool more = i < w && at(i, j) > at(i + dx, j + dy);
                    if (more && i0 < 0) i0 = i;
                    if (!more && i0 >= 0) {
                        out.push_back({j, i0, i});
                        i0 = -1;
                    }
                }
            }
        }
}

// Works in passes: join the stamps' boxes, gather the highest coverage per pixel in run_, then
// write the canvas. True also means there was nothing to lay, as with a missing brush, scale 0 or
// a segment off the canvas.
bool DrawManager::PaintRun() {
    if (!texRender || !brushTypeTexture) return true;
    const eng::Texture& tex = *brushTypeTexture;
    if (!tex.valid() || tex.width() <= 0 || tex.height() <= 0) return true;
    const float s = brushScale;
    if (s == 0) return true;
    // Whole-pixel centres: every stamp has the offset 0.
    MaskFor(tex, s, s, 0, 0);
    Mask& m = mask_;
    if (!m.white) return false;
    if (m.w == 0 || m.h == 0) return true;
    PrepareCover(m, mcolor.a);
    Box box;
    for (const eng::Vec3& c : centres_) {
        const int ox = static_cast<int>(std::trunc(c.x)) + m.ox, oy = static_cast<int>(std::trunc(c.y)) + m.oy;
        box.Add({ox, oy, ox + m.w, oy + m.h});
    }
    box = {std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width), std::min(box.y1, height)};
    if (box.empty()) return true;
    const uint8_t cr = To8(mcolor.r), cg = To8(mcolor.g), cb = To8(mcolor.b);
    eng::Image& canvas = texRender->image();
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    // Pixels of another colour take the stamps one after another; where most
    // of a stamp's area is such pixels, laying the stamps one by one is
    // quicker.
    size_t foreign = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        const uint8_t* d = canvas.PixelPtr(box.x0, height - 1 - y);
        for (int x = 0; x < bw; ++x, d += 4) foreign += d[3] != 0 && (d[0] != cr || d[1] != cg || d[2] != cb);
    }
    if (foreign * 2 > static_cast<size_t>(m.w) * m.h) return false;
    run_.assign(static_cast<size_t>(bw) * bh, 0);
    bool first = true;
    int px = 0, py = 0;
    for (const eng::Vec3& c : centres_) {
        const int cx = static_cast<int>(std::trunc(c.x)), cy = static_cast<int>(std::trunc(c.y));
        const int dx = cx - px, dy = cy - py;
        // Where the previous stamp covered at least as much, run_ already holds that maximum, so
        // only the gains of a one-pixel step are needed. A step of (1, 0) picks ahead[5]; a
        // repeated centre picks ahead[4], which is empty. The first stamp and longer jumps need
        // full.
        const bool near = !first && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
        const std::vector<Mask::Span>& spans = near ? m.ahead[(dy + 1) * 3 + dx + 1] : m.full;
        first = false;
        px = cx, py = cy;
        const int ox = cx + m.ox - box.x0, oy = cy + m.oy - box.y0;
        for (const Mask::Span& sp : spans) {
            const int ry = oy + sp.j;
            if (ry < 0 || ry >= bh) continue;
            const int a = std::max(sp.i0, -ox), b = std::min(sp.i1, bw - ox);
            const uint16_t* v = m.cover.data() + static_cast<size_t>(sp.j) * m.w;
            uint16_t* r = run_.data() + static_cast<size_t>(ry) * bw + ox;
            for (int i = a; i < b; ++i) r[i] = std::max(r[i], v[i]);
        }
    }
    Keep(box);
    dirty_.Add(box);
    stepBox_.Add(box);
    for (int y = 0; y < bh; ++y) {
        const uint16_t* r = run_.data() + static_cast<size_t>(y) * bw;
        uint8_t* d = canvas.PixelPtr(box.x0, height - 1 - (box.y0 + y));
        for (int x = 0; x < bw; ++x, d += 4) {
            if (r[x] == 0) continue;
            if (d[3] != 0 && (d[0] != cr || d[1] != cg || d[2] != cb)) {
                // Another colour: the stamps mix into it one after another.
                const int X = box.x0 + x, Y = box.y0 + y;
                for (const eng::Vec3& c : centres_) {
                    const int i = X - (static_cast<int>(std::trunc(c.x)) + m.ox);
                    const int j = Y - (static_cast<int>(std::trunc(c.y)) + m.oy);
                    if (i < 0 || j < 0 || i >= m.w || j >= m.h) continue;
                    const size_t k = static_cast<size_t>(j) * m.w + i;
                    const uint16_t v = m.cover[k];
                    const int a8 = v ? v - 1 : 0;
                    if (d[3] >= a8 && d[0] == cr && d[1] == cg && d[2] == cb) continue;
                    Over(d, m.rgba.data() + k * 4, mcolor);
                }
                continue;
            }
            // Takes the stored 1 off again. Stamps of 40, 128 and 90 left 129 in run_, so alpha
            // becomes 128 unless the canvas is already stronger.
            const uint8_t a = static_cast<uint8_t>(r[x] - 1);
            d[0] = cr, d[1] = cg, d[2] = cb;
            if (a > d[3]) d[3] = a;
        }
    }
    return true;
}

void DrawManager::EndStroke() {
    // Without the reset the next stroke would be joined to this one by a line of stamps.
    startPosition = {0, 0, 0};
    EndStep();
}

void DrawManager::BeginStep() {
    if (!texRender) return;
    const auto& px = texRender->image().rgba;
    if (before_.size() != px.size()) before_.resize(px.size());
    tilesX_ = (width + kTile - 1) / kTile;
    // Nothing is copied yet; a 0 says that before_ holds no valid pixels for that tile. Tile
    // counts round up, so a width of 720 takes 12 columns.
    kept_.assign(static_cast<size_t>(tilesX_) * ((height + kTile - 1) / kTile), 0);
    stepBox_ = {};
    inStep_ = true;
}

void DrawManager::Keep(const Box& box) {
    if (!inStep_ || box.empty() || !texRender) return;
    const auto& px = texRender->image().rgba;
    // Tiles are counted on image rows, which run from the top.
    const int r0 = height - box.y1, r1 = height - box.y0;
    for (int ty = r0 / kTile; ty <= (r1 - 1) / kTile; ++ty)
        for (int tx = box.x0 / kTile; tx <= (box.x1 - 1) / kTile; ++tx) {
            uint8_t& k = kept_[static_cast<size_t>(ty) * tilesX_ + tx];
            // A second copy in the same step would take pixels already painted, and undo would
            // bring back the wrong ones.
            if (k) continue;
            k = 1;
            const int x0 = tx * kTile, x1 = std::min(width, x0 + kTile);
            for (int row = ty * kTile; row < std::min(height, (ty + 1) * kTile); ++row) {
                const size_t off = (static_cast<size_t>(row) * width + x0) * 4;
                std::memcpy(before_.data() + off, px.data() + off, static_cast<size_t>(x1 - x0) * 4);
            }
        }
}

void DrawManager::EndStep() {
    if (!inStep_) return;
    if (stepBox_.empty()) {
        inStep_ = false;
        return;
    }
    // Tiles of the box that nothing changed still hold their old pixels.
    Keep(stepBox_);
    // Cleared only after the Keep() above, which does nothing outside a step.
    inStep_ = false;
    Step step;
    step.box = stepBox_;
    const int bw = stepBox_.x1 - stepBox_.x0;
    step.pixels.resize(static_cast<size_t>(bw) * (stepBox_.y1 - stepBox_.y0) * 4);
    uint8_t* out = step.pixels.data();
    for (int y = stepBox_.y0; y < stepBox_.y1; ++y, out += bw * 4) {
        const size_t off = (static_cast<size_t>(height - 1 - y) * width + stepBox_.x0) * 4;
        std::memcpy(out, before_.data() + off, static_cast<size_t>(bw) * 4);
    }
    if (undo_.size() >= kUndoSteps) undo_.erase(undo_.begin());
    undo_.push_back(std::move(step));
}

bool DrawManager::Undo() {
    // Closing a stroke still under way turns it into the newest step, and so the one taken back.
    EndStroke();
    if (undo_.empty() || !texRender) return false;
    const Step& step = undo_.back();
    const int bw = step.box.x1 - step.box.x0;
    const uint8_t* in = step.pixels.data();
    for (int y = step.box.y0; y < step.box.y1; ++y, in += bw * 4)
        std::memcpy(texRender->image().PixelPtr(step.box.x0, height - 1 - y), in, static_cast<size_t>(bw) * 4);
    dirty_.Add(step.box);
    undo_.pop_back();
    return true;
}

void DrawManager::Upload() {
    // On a canvas 100 high, a box {10, 20, 30, 50} goes out as x 10, y 50, 20 wide and 30 high.
    if (!texRender || dirty_.empty()) return;
    // Texture rectangles count rows from the top.
    texRender->ApplyRect(dirty_.x0, height - dirty_.y1, dirty_.x1 - dirty_.x0, dirty_.y1 - dirty_.y0);
    dirty_ = {};
}

void DrawManager::Dispose() {
    // Others may still share the pointer, so the texture is destroyed outright and not just let
    // go.
    if (texRender) texRender->Destroy();
    texRender.reset();
    undo_.clear();
    before_.clear();
    before_.shrink_to_fit();
    mask_ = {};
    inStep_ = false;
}

eng::Color DrawManager::Pixel(int x, int y) const {
    const uint8_t* p = PixelPtr(x, y);
    if (!p) return {0, 0, 0, 0};
    return eng::Color::FromRGBA8(p[0], p[1], p[2], p[3]);
}

const uint8_t* DrawManager::PixelPtr(int x, int y) const {
    if (!texRender || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return texRender->image().PixelPtr(x, height - 1 - y);
}
