/*
 * Computes the rectangle of one cell, head or tile in a sheet and makes a sprite from it. The
 * index is split into column and row counted from the top, and the row is then flipped because y
 * points up. The SetSprite functions fetch the texture by path and assign the result to a
 * renderer; the Create functions take a texture and return the sprite.
 */
#include "world/sprites/SpriteExtend.h"

#include "data/config.h"
#include "shell/media/PoolHandler.h"

namespace {

constexpr eng::Vec2 kCentre{0.5f, 0.5f};

float Width(const eng::Texture& t) { return static_cast<float>(t.width()); }
float Height(const eng::Texture& t) { return static_cast<float>(t.height()); }

}  // namespace

eng::Rect SpriteExtend::HeadRect(float w, float h, int i) {
    const float cw = w / kSheetColumns, ch = h / kSheetRows;
    const int c = i % kSheetColumns, r = i / kSheetColumns;
    // In a 128 x 192 sheet cells are 32 x 48, so cell 5 gives {32, 112, 32, 32}, whose top edge at
    // 144 is the top of the second row.
    if (cw <= ch) return {c * cw, ch * (kSheetRows - r) - cw, cw, cw};
    return {c * cw, ch * (kSheetRows - 1 - r), ch, ch};
}

eng::Rect SpriteExtend::CellRect(float w, float h, int i) {
    const float cw = w / kSheetColumns, ch = h / kSheetRows;
    const int c = i % kSheetColumns, r = i / kSheetColumns;
    return {c * cw, h - (r + 1) * ch, cw, ch};
}

eng::Rect SpriteExtend::TileRect(float w, float h, int i) {
    const float s = w / kTileColumns;
    const int c = i % kTileColumns, r = i / kTileColumns;
    // The side comes from the width alone, so the height may hold any number of rows: tile 10 of a
    // 256 x 320 sheet is {64, 256, 32, 32}.
    return {c * s, h - (r + 1) * s, s, s};
}

bool SpriteExtend::SetSpriteHead(eng::SpriteRenderer* renderer, const std::string& path, int i) {
    if (!renderer) return false;
    std::shared_ptr<eng::Texture> tex = ImagePool::Inst().GetTexture(path);
    if (!tex) return false;
    renderer->sprite = eng::Sprite::Create(tex, HeadRect(Width(*tex), Height(*tex), i), kCentre, kIconPixelsPerUnit);
    return true;
}

bool SpriteExtend::SetSpriteRole(eng::SpriteRenderer* renderer, const std::string& path, int i) {
    if (!renderer) return false;
    std::shared_ptr<eng::Texture> tex = ImagePool::Inst().GetTexture(path);
    if (!tex) return false;
    // (c*w, (3 - r)*h) is the cell counted from the bottom: the same as CellRect.
    renderer->sprite = eng::Sprite::Create(tex, CellRect(Width(*tex), Height(*tex), i), kCentre, kMapPixelsPerUnit);
    return true;
}

std::shared_ptr<eng::Sprite> SpriteExtend::CreateMaptile(const std::shared_ptr<eng::Texture>& tex, int i) {
    if (!tex) return nullptr;
    return eng::Sprite::Create(tex, TileRect(Width(*tex), Height(*tex), i), kCentre, kMapPixelsPerUnit);
}

std::shared_ptr<eng::Sprite> SpriteExtend::CreateRole(const std::shared_ptr<eng::Texture>& tex, int i) {
    if (!tex) return nullptr;
    return eng::Sprite::Create(tex, CellRect(Width(*tex), Height(*tex), i), Config::CharPivot, kMapPixelsPerUnit);
}
