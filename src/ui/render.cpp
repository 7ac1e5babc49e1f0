#include "ui/render.h"

#include <algorithm>
#include <cmath>

#include "engine/texture.h"
#include "ui/sprite.h"

namespace ui {

namespace {
// Pixels from which an opaque quad is drawn in a call of its own.
constexpr float kOwnRunArea = 64 * 64;
}  // namespace

SDL_Color ToSdl(eng::Color c, float alpha) {
    eng::Color k{c.r, c.g, c.b, c.a * alpha};
    return SDL_Color{k.R8(), k.G8(), k.B8(), k.A8()};
}

// The clipped source rectangle and the nine-slice source edges of a sprite,
// as DrawSprite cuts it; false when nothing of it lies on the texture.
namespace {
bool SpriteSource(const Sprite& s, const eng::Texture& tex, eng::RectInt& r, int sx[4], int sy[4]) {
    r = s.rect;
    int x1 = std::min(r.x + r.w, tex.width()), y1 = std::min(r.y + r.h, tex.height());
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    r.w = x1 - r.x;
    r.h = y1 - r.y;
    if (r.w <= 0 || r.h <= 0) return false;
    sx[0] = r.x, sx[1] = r.x + s.sliceL, sx[2] = r.x + r.w - s.sliceR, sx[3] = r.x + r.w;
    sy[0] = r.y, sy[1] = r.y + s.sliceT, sy[2] = r.y + r.h - s.sliceB, sy[3] = r.y + r.h;
    return true;
}
}  // namespace

uint16_t OpaqueParts(const Sprite& s) {
    const eng::Texture* tex = s.texture.get();
    if (!tex || !tex->valid()) return 0;
    if (s.opaqueTexture == tex && s.opaqueVersion == tex->version()) return s.opaqueParts;
    uint16_t bits = 0;
    eng::RectInt r;
    int sx[4], sy[4];
    if (SpriteSource(s, *tex, r, sx, sy)) {
        if (!s.sliced) {
            bits = tex->RegionOpaque(r) ? 1 : 0;
        } else {
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    eng::RectInt part{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                    if (part.w > 0 && part.h > 0 && tex->RegionOpaque(part)) bits |= 1u << (j * 3 + i);
                }
        }
    }
    s.opaqueParts = bits;
    s.opaqueTexture = tex;
    s.opaqueVersion = tex->version();
    return bits;
}

namespace {
// The vertex and index storage of the last batcher, handed to the next one:
// a frame's batcher then allocates nothing once the lists have grown. A
// batcher made while another is alive starts with fresh lists.
struct SpareLists {
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
};
SpareLists& Spare() {
    static SpareLists s;
    return s;
}
}  // namespace

Batcher::Batcher(SDL_Renderer* r) : r_(r) {
    if (r_) SDL_GetRendererOutputSize(r_, &targetW_, &targetH_);
    SDL_Texture* t = r_ ? SDL_GetRenderTarget(r_) : nullptr;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &targetW_, &targetH_);
    verts_.swap(Spare().verts);
    idx_.swap(Spare().idx);
    verts_.clear();
    idx_.clear();
    verts_.reserve(1024);
    idx_.reserve(1536);
}

Batcher::~Batcher() {
    Flush();
    verts_.clear();
    idx_.clear();
    Spare().verts.swap(verts_);
    Spare().idx.swap(idx_);
}

void Batcher::Quad(SDL_Texture* tex, const Affine& m, float x, float y, float w, float h, float u0, float v0,
                   float u1, float v1, SDL_Color col, bool opaque) {
    if (w <= 0 || h <= 0 || col.a == 0) return;
    eng::Vec2 p[4] = {m.Apply({x, y}), m.Apply({x + w, y}), m.Apply({x + w, y + h}), m.Apply({x, y + h})};
    // Snap axis-aligned, unscaled quads to whole pixels so sprites and text
    // stay crisp with nearest filtering.
    if (m.AxisAligned() && m.a == 1 && m.d == 1) {
        float ox = std::round(p[0].x) - p[0].x, oy = std::round(p[0].y) - p[0].y;
        for (auto& q : p) q.x += ox, q.y += oy;
    }
    float minx = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), maxx = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    float miny = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), maxy = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (maxx <= 0 || maxy <= 0 || minx >= targetW_ || miny >= targetH_) return;
    // Blending an opaque pixel gives the pixel itself, at many times the cost.
    const bool blend = !(opaque && col.a == 255);
    if (!tex && !blend && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // The renderer turns a rectangle of geometry into a blended fill
        // whatever the draw mode; an opaque fill goes to it directly.
        Flush();
        SDL_BlendMode before = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(r_, &before);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        SDL_FRect rc{p[0].x, p[0].y, p[2].x - p[0].x, p[2].y - p[0].y};
        SDL_RenderFillRectF(r_, &rc);
        SDL_SetRenderDrawBlendMode(r_, before);
        ++calls_;
        return;
    }
    // One call per run of a texture, as before: a small opaque quad joins a
    // blended run (blending it gives the same pixels) and a blended quad turns
    // a run of small opaque ones blended; only a large opaque quad is worth a
    // call of its own without blending.
    const bool big = (maxx - minx) * (maxy - miny) >= kOwnRunArea;
    bool split = tex != tex_;
    if (!split && blend != blend_) split = blend ? bigOpaque_ : big;
    if (split || verts_.empty()) {
        Flush();
        tex_ = tex;
        blend_ = blend;
        bigOpaque_ = false;
    } else if (blend) {
        blend_ = true;
    }
    if (!blend && big) bigOpaque_ = true;
    int base = static_cast<int>(verts_.size());
    float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) verts_.push_back(SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, col, SDL_FPoint{u[i], v[i]}});
    for (int k : {0, 1, 2, 0, 2, 3}) idx_.push_back(base + k);
}

void Batcher::Fill(const Affine& m, float x, float y, float w, float h, eng::Color c, float alpha) {
    Quad(nullptr, m, x, y, w, h, 0, 0, 0, 0, ToSdl(c, alpha), true);
}

void Batcher::Image(eng::Texture* tex, const eng::RectInt& src, const Affine& m, float x, float y, float w,
                    float h, eng::Color tint, float alpha) {
    if (!tex || !tex->valid()) return;
    Image(tex, src, m, x, y, w, h, tint, alpha, tex->Opaque());
}

void Batcher::Image(eng::Texture* tex, const eng::RectInt& src, const Affine& m, float x, float y, float w,
                    float h, eng::Color tint, float alpha, bool opaque) {
    if (!tex || !tex->valid() || tex->width() <= 0 || tex->height() <= 0) return;
    SDL_Texture* st = tex->GetSdlTexture(r_);
    if (!st) return;
    // Smooth scaling may pull in texels from around the region.
    if (opaque && !tex->pointFilter) opaque = tex->Opaque();
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    Quad(st, m, x, y, w, h, src.x / tw, src.y / th, (src.x + src.w) / tw, (src.y + src.h) / th, ToSdl(tint, alpha),
         opaque);
}

void Batcher::DrawSprite(const Sprite& s, const Affine& m, float x, float y, float w, float h, eng::Color tint,
                         float alpha) {
    eng::Texture* tex = s.texture.get();
    if (!tex || !tex->valid()) return;
    // Clip the sprite's rectangle to the texture (a skin of another layout).
    eng::RectInt r;
    int sx[4], sy[4];
    if (!SpriteSource(s, *tex, r, sx, sy)) return;
    const uint16_t opaque = OpaqueParts(s);
    if (!s.sliced) {
        Image(tex, r, m, x, y, w, h, tint, alpha, (opaque & 1) != 0);
        return;
    }
    // Nine-slice: corners keep their size, edges stretch one way, the centre both.
    float l = static_cast<float>(s.sliceL), t = static_cast<float>(s.sliceT);
    float rr = static_cast<float>(s.sliceR), b = static_cast<float>(s.sliceB);
    if (l + rr > w && l + rr > 0) {
        float k = w / (l + rr);
        l *= k, rr *= k;
    }
    if (t + b > h && t + b > 0) {
        float k = h / (t + b);
        t *= k, b *= k;
    }
    float dx[4] = {x, x + l, x + w - rr, x + w};
    float dy[4] = {y, y + t, y + h - b, y + h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            eng::RectInt src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            if (src.w <= 0 || src.h <= 0) continue;
            Image(tex, src, m, dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j], tint, alpha,
                  (opaque >> (j * 3 + i) & 1) != 0);
        }
}

void Batcher::Flush() {
    if (!r_ || idx_.empty()) {
        verts_.clear();
        idx_.clear();
        return;
    }
    // Unblended runs switch the mode for their own call only: the renderer
    // takes the mode when the call is queued, and others expect theirs back.
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    if (!blend_) {
        if (tex_) {
            SDL_GetTextureBlendMode(tex_, &before);
            SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
        } else {
            SDL_GetRenderDrawBlendMode(r_, &before);
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        }
    }
    SDL_RenderGeometry(r_, tex_, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
    if (!blend_) {
        if (tex_) SDL_SetTextureBlendMode(tex_, before);
        else SDL_SetRenderDrawBlendMode(r_, before);
    }
    ++calls_;
    verts_.clear();
    idx_.clear();
}

void Batcher::PushClip(const SDL_Rect& r) {
    Flush();
    SDL_Rect c = r;
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips_.back(), &r, &out)) out = SDL_Rect{0, 0, 0, 0};
        c = out;
    }
    clips_.push_back(c);
    if (c.w <= 0 || c.h <= 0) c = SDL_Rect{-1, -1, 1, 1};  // nothing visible
    SDL_RenderSetClipRect(r_, &c);
}

void Batcher::PopClip() {
    Flush();
    if (!clips_.empty()) clips_.pop_back();
    if (clips_.empty()) SDL_RenderSetClipRect(r_, nullptr);
    else SDL_RenderSetClipRect(r_, &clips_.back());
}

SDL_Rect StageBounds(const Affine& m, float w, float h) {
    eng::Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    int ix = static_cast<int>(std::floor(x0 + 0.5f)), iy = static_cast<int>(std::floor(y0 + 0.5f));
    return SDL_Rect{ix, iy, static_cast<int>(std::floor(x1 + 0.5f)) - ix, static_cast<int>(std::floor(y1 + 0.5f)) - iy};
}

}  // namespace ui
