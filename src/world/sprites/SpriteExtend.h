#pragma once
// Cutting one sprite out of a sheet: a cell of a 4 x 4 character sheet, the
// head square of such a cell, or a tile of an eight-column tile sheet.
// Rectangles are in image pixels from the bottom-left corner, y up, so the
// top row of a sheet starts at the largest y. Cell sizes are not rounded: a
// 130-pixel-wide sheet has 32.5-pixel cells. Indices are not range-checked;
// callers keep them within the sheet. Nothing is cached: every call makes a
// new sprite from the (pooled) texture.
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/sprite.h"
#include "engine/texture.h"

class SpriteExtend {
public:
    SpriteExtend() = delete;

    // Pixels per unit of the head and tile icons of the editor, and of the
    // sprites that stand in the map (32: a 32-pixel tile is one cell).
    static constexpr float kIconPixelsPerUnit = 100;
    static constexpr float kMapPixelsPerUnit = 32;
    static constexpr int kSheetColumns = 4, kSheetRows = 4, kTileColumns = 8;

    // ---- rectangles for a w x h image
    // The head square of cell i: the top square of a tall (or square) cell,
    // the left square of a wide one.
    static eng::Rect HeadRect(float w, float h, int i);
    // The whole cell i, rows counted from the top.
    static eng::Rect CellRect(float w, float h, int i);
    // Tile i of an eight-column sheet of square tiles (side w / 8).
    static eng::Rect TileRect(float w, float h, int i);

    // ---- sprites
    // The head square of cell i of the sheet at `path` (from the image pool),
    // centred, 100 pixels per unit. False, with the renderer untouched, when
    // the pool has no image for the path or there is no renderer.
    static bool SetSpriteHead(eng::SpriteRenderer* renderer, const std::string& path, int i);
    // The whole cell i, centred, 32 pixels per unit; false as above.
    static bool SetSpriteRole(eng::SpriteRenderer* renderer, const std::string& path, int i);
    // Tile i of a tileset texture, centred, 32 pixels per unit; none without a texture.
    static std::shared_ptr<eng::Sprite> CreateMaptile(const std::shared_ptr<eng::Texture>& tex, int i);
    // Cell i of a character sheet, anchored at the character's feet
    // (Config::CharPivot), 32 pixels per unit; none without a texture.
    static std::shared_ptr<eng::Sprite> CreateRole(const std::shared_ptr<eng::Texture>& tex, int i);
};
