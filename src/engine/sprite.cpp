/*
 * Turns scene sprites into textured quads for a camera's draw list and does the rectangle
 * arithmetic for texture regions and sprites. Renderers enter a shared registry of handles when
 * they awake, and dead handles are swept out when the list is read. Collecting runs from the
 * sprite's local bounds through the node's world transform to a visibility test, then to texel
 * positions and texture coordinates. Two vertical conventions meet here: regions count rows from
 * the top, sprite rectangles from the bottom.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/draw.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "engine/transform.h"

namespace eng {

TextureRegion::TextureRegion(std::shared_ptr<Texture> tex) : texture(std::move(tex)) {
    if (texture) rect = {0, 0, texture->width(), texture->height()};
}

bool TextureRegion::valid() const {
    if (!texture || !texture->valid()) return false;
    RectInt c = Clipped();
    return c.w > 0 && c.h > 0;
}

RectInt TextureRegion::Clipped() const {
    if (!texture) return {};
    // Both edges are clamped, not the origin and size, so cutting off the left also shortens the
    // width. On a texture 64 wide, x = -10 and w = 30 give x0 = 0 and x1 = 20.
    int x0 = std::clamp(rect.x, 0, texture->width()), y0 = std::clamp(rect.y, 0, texture->height());
    int x1 = std::clamp(rect.x + rect.w, 0, texture->width()), y1 = std::clamp(rect.y + rect.h, 0, texture->height());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(tex);
    s->rect = rect;
    s->pivot = pivot;
    // A zero or negative value falls back to 100, because LocalBounds divides by it.
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    return s;
}

Rect Sprite::LocalBounds() const {
    float w = rect.w / pixelsPerUnit, h = rect.h / pixelsPerUnit;
    // A 50 by 100 pixel sprite at 100 pixels per unit with a centred pivot gives {-0.25, -0.5,
    // 0.5, 1}.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Rect Sprite::UV() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {};
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    return {rect.x / tw, rect.y / th, rect.w / tw, rect.h / th};
}

namespace {
std::vector<Handle<Renderer>>& Registry() {
    static auto* v = new std::vector<Handle<Renderer>>();
    return *v;
}

SDL_Color ToSdl(Color c) { return SDL_Color{c.R8(), c.G8(), c.B8(), c.A8()}; }

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

const std::vector<Handle<Renderer>>& Renderer::All() {
    auto& v = Registry();
    // The result refers to the registry itself, so a renderer that awakes while a caller iterates
    // can reallocate the vector under it.
    v.erase(std::remove_if(v.begin(), v.end(), [](const Handle<Renderer>& h) { return !h; }), v.end());
    return v;
}

void Renderer::Awake() {
    Registry().emplace_back(this);
    Graphics::EnsureHook();
}

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite) return {};
    return WorldTransformOf(node()).m.Bounds(sprite->LocalBounds());
}

void SpriteRenderer::Collect(DrawList& out, const CameraView& view) {
    if (!sprite || !sprite->texture || !sprite->texture->valid()) return;
    Backend* b = Engine::Get().backend();
    if (!b) return;
    WorldTransform wt = WorldTransformOf(node());
    Rect lb = sprite->LocalBounds();
    // Corners run bottom-left, bottom-right, top-right, top-left in local space; us and vs below
    // must keep that order.
    Vec2 c[4] = {wt.m.Apply({lb.x, lb.y}), wt.m.Apply({lb.x + lb.w, lb.y}), wt.m.Apply({lb.x + lb.w, lb.y + lb.h}),
                 wt.m.Apply({lb.x, lb.y + lb.h})};
    if (!Overlaps(wt.m.Bounds(lb), view.visible)) return;

    BlendKind blend = material ? material->blend() : BlendKind::Blend;
    SDL_Texture* tex = SdlTextureFor(*sprite->texture, blend, b->renderer());
    if (!tex) return;
    Rect uv = sprite->UV();
    float u0 = uv.x, u1 = uv.x + uv.w;
    // Texture rows are stored top first, so v is flipped: a sprite on the bottom quarter has uv.y
    // = 0 and uv.h = 0.25, giving vBottom = 1 and vTop = 0.75.
    float vBottom = 1 - uv.y, vTop = 1 - (uv.y + uv.h);
    SDL_Color col = ToSdl(material ? Mul(color, material->color) : color);
    SDL_Vertex v[4];
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {vBottom, vBottom, vTop, vTop};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {view.TexelX(c[i].x), view.TexelY(c[i].y)};
        v[i].color = col;
        v[i].tex_coord = {us[i], vs[i]};
    }
    out.AddQuad({sortingOrder, wt.z, tieBreak, creationOrder()}, tex, blend, v);
}

}  // namespace eng
