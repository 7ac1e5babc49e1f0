#pragma once
// The frame editor's palette: the animation sheet shown scaled to the
// palette's width, cut the way the player cuts it (192-pixel cells, as many
// across as the sheet's width holds), so the cell under a finger is the cell
// the player shows for that number, whatever the sheet's width.
#include <optional>

#include "engine/math.h"

struct AniPalette {
    static constexpr int kCell = 192;
    // Palette pixels of the standard cell (a 960-pixel sheet on a 720-pixel palette).
    static constexpr float kAgentSize = 144;

    int sheetWidth = 0, sheetHeight = 0;
    float paletteWidth = 720;

    int columns() const { return sheetWidth / kCell; }
    int rows() const { return sheetHeight / kCell; }
    float scale() const { return sheetWidth > 0 ? paletteWidth / static_cast<float>(sheetWidth) : 0; }
    // Height of the scaled sheet in palette pixels.
    float shownHeight() const { return scale() * static_cast<float>(sheetHeight); }
    // One cell's side in palette pixels.
    float cellSide() const { return kCell * scale(); }
    // The cell under a point of the palette content, none outside the cells.
    std::optional<int> CellAt(float px, float py) const {
        const float side = cellSide();
        if (side <= 0 || px < 0 || py < 0) return std::nullopt;
        const int col = static_cast<int>(px / side), row = static_cast<int>(py / side);
        if (col >= columns() || row >= rows()) return std::nullopt;
        return col + columns() * row;
    }
    // A cell's part of the sheet in sheet pixels from its top-left corner.
    eng::Rect CellRect(int cell) const {
        const int c = columns() > 0 ? columns() : 1;
        return {static_cast<float>(kCell * (cell % c)), static_cast<float>(kCell * (cell / c)), kCell, kCell};
    }
    // The numbers the cell drop-down offers: 0 to count - 1.
    int CellCount() const { return columns() * rows(); }
};
