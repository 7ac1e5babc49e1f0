/*
 * Builds brushes from the map, the tileset or as an eraser, previews them with child sprites, and
 * runs painted actions through a linear undo history. A brush holds relative cells; CopyRelative
 * turns them into map cells for an action, which PerformAction stores and paints through the tile
 * map manager. m_actionIdx is the last entry still in effect, -1 for none, and entries after it
 * can be redone. An action must have been done once before it is undone or redone, as only
 * DoAction records the earlier tiles and the layer.
 */
#include "map_editor/tiles/TileBrush.h"

#include <algorithm>
#include <string>

#include "engine/sprite.h"
#include "map_editor/tiles/TileMapManager.h"

// -1 is let through because it erases; lower values such as -2, the mark for outside the map, are
// not tiles to paint.
void TileBrush::TileAction::Push(int tile_x, int tile_y, int tileId) {
    if (tileId < -1) return;
    TileData d;
    d.Tile_x = tile_x;
    d.Tile_y = tile_y;
    d.Tile_type = tileId;
    aTileData.push_back(d);
}

// A brush cell (1, 0) laid down at (4, 7) becomes the map cell (5, 7).
void TileBrush::TileAction::CopyRelative(const TileAction& _action, int tile_x, int tile_y) {
    aTileData.reserve(aTileData.size() + _action.aTileData.size());
    for (const TileData& d : _action.aTileData) Push(d.Tile_x + tile_x, d.Tile_y + tile_y, d.Tile_type);
}

// The old tile is read before the cell is overwritten, as undo has no other source for it. Without
// map data it is recorded as -2, which undo and redo skip. Chunks are updated once, after the last
// cell.
void TileBrush::TileAction::DoAction(TileMapManager& m) {
    const int layer = m.CurrentLayer();
    for (TileData& d : aTileData) {
        d.Tile_type_prev = m._mapdata ? m._mapdata->GetMapTile(d.Tile_x, d.Tile_y, layer) : -2;
        d.Tile_layer = layer;
        m.SetMapTile(d.Tile_x, d.Tile_y, d.Tile_type, layer, true);
    }
    m.UpdateChunks();
}

void TileBrush::TileAction::UndoAction(TileMapManager& m) {
    // Cells that were outside the map (-2) are ignored by SetMapTile.
    for (const TileData& d : aTileData)
        if (d.Tile_type_prev >= -1) m.SetMapTile(d.Tile_x, d.Tile_y, d.Tile_type_prev, d.Tile_layer, true);
    m.UpdateChunks();
}

// Uses the recorded layer instead of the current one and leaves the recorded old tiles untouched,
// so the action can be undone again afterwards.
void TileBrush::TileAction::RedoAction(TileMapManager& m) {
    for (const TileData& d : aTileData)
        if (d.Tile_type_prev >= -1) m.SetMapTile(d.Tile_x, d.Tile_y, d.Tile_type, d.Tile_layer, true);
    m.UpdateChunks();
}

// With 5 entries and the index at 2, entries 3 and 4 are dropped and the new one becomes entry 3.
// At index -1 the whole history is dropped.
void TileBrush::PerformAction(TileAction _action) {
    if (m_actionIdx < static_cast<int>(m_actionsHistoric.size()) - 1)
        m_actionsHistoric.erase(m_actionsHistoric.begin() + (m_actionIdx + 1), m_actionsHistoric.end());
    m_actionsHistoric.push_back(std::move(_action));
    ++m_actionIdx;
    // Runs on the stored entry, not on the parameter, so that the recorded tiles stay in the
    // history.
    if (MyAutoTileMap) m_actionsHistoric.back().DoAction(*MyAutoTileMap);
}

// The index is a public field, so it is first pulled back to the last entry; with an empty history
// that makes it -1 and nothing is undone.
void TileBrush::UndoAction() {
    if (m_actionIdx >= static_cast<int>(m_actionsHistoric.size()))
        m_actionIdx = static_cast<int>(m_actionsHistoric.size()) - 1;
    if (m_actionIdx < 0) return;
    if (MyAutoTileMap) m_actionsHistoric[static_cast<size_t>(m_actionIdx)].UndoAction(*MyAutoTileMap);
    --m_actionIdx;
}

bool TileBrush::RedoAction() {
    if (!CanRedo()) return false;
    // Moves first, since the index names the last entry in effect and the one to redo comes after
    // it.
    ++m_actionIdx;
    if (MyAutoTileMap) m_actionsHistoric[static_cast<size_t>(m_actionIdx)].RedoAction(*MyAutoTileMap);
    return true;
}

// Cells are stored relative to the start corner. A start beyond the end gives an empty brush, as
// the loops don't run.
void TileBrush::RefreshBrushGizmo(int tile_start_x, int tile_start_y, int tile_end_x, int tile_end_y) {
    TileAction a;
    if (MyAutoTileMap && MyAutoTileMap->_mapdata) {
        const int layer = MyAutoTileMap->CurrentLayer();
        for (int x = tile_start_x; x <= tile_end_x; ++x)
            for (int y = tile_start_y; y <= tile_end_y; ++y) {
                const int id = MyAutoTileMap->_mapdata->GetMapTile(x, y, layer);
                // Leaving out empty cells means that painting with this brush keeps what lies
                // under its gaps instead of erasing it.
                if (id >= 0) a.Push(x - tile_start_x, y - tile_start_y, id);
            }
    }
    BrushAction = std::move(a);
    ShowPreview(true, tile_start_x, tile_start_y);
}

void TileBrush::RefreshBrushGizmoFromTileset(int start_x, int start_y, int end_x, int end_y) {
    const int x0 = std::min(start_x, end_x), x1 = std::max(start_x, end_x);
    const int y0 = std::min(start_y, end_y), y1 = std::max(start_y, end_y);
    const int w = MyAutoTileMap && MyAutoTileMap->_tileset ? MyAutoTileMap->_tileset->width : 0;
    TileAction a;
    // Tile ids count along the rows: with 8 tiles a row, corners (2, 1) and (1, 0) give the ids 1,
    // 2, 9 and 10.
    for (int r = 0; r <= y1 - y0; ++r)
        for (int c = 0; c <= x1 - x0; ++c) a.Push(c, r, (y0 + r) * w + (x0 + c));
    BrushAction = std::move(a);
    ShowPreview(false, x0, y0);
}

// Destroys the parts itself, because ShowPreview would make a part even for the erasing cell.
void TileBrush::RefreshBrushToClear() {
    for (auto& p : parts_)
        if (eng::Node* n = p.get()) n->Destroy();
    parts_.clear();
    TileAction a;
    a.Push(0, 0, -1);
    BrushAction = std::move(a);
}

// Reads BrushAction, so the brush has to be assigned before the call. Parts are matched to cells
// by position in the list and reused; one whose node is gone is made anew in the same slot.
void TileBrush::ShowPreview(bool fromMap, int, int) {
    std::shared_ptr<eng::Texture> tex = MyAutoTileMap ? MyAutoTileMap->TilesetTexture() : nullptr;
    const int w = MyAutoTileMap && MyAutoTileMap->_tileset ? MyAutoTileMap->_tileset->width : 0;
    const int texH = tex ? tex->height() : 0;
    size_t i = 0;
    for (const auto& d : BrushAction.aTileData) {
        eng::Node* part = i < parts_.size() ? parts_[i].get() : nullptr;
        if (!part) {
            part = eng::Node::Create("BrushGizmoPart");
            part->SetParent(node());
            part->layer = node()->layer;
            part->AddComponent<eng::SpriteRenderer>();
            if (i < parts_.size()) parts_[i] = part;
            else parts_.emplace_back(part);
        }
        part->SetName("BrushGizmoPart" + std::to_string(i));
        auto* r = part->GetComponent<eng::SpriteRenderer>();
        r->sortingOrder = TileMapManager::kBrushPreviewOrder;
        if (tex && w > 0 && d.Tile_type >= 0) {
            // The tile's square, counted from the bottom of the image.
            const float x = static_cast<float>((d.Tile_type % w) * 32);
            // In an image 256 pixels high with 8 tiles a row, tile 10 is column 2, row 1, so its
            // square starts at x 64, y 192.
            const float y = static_cast<float>(texH - (d.Tile_type / w + 1) * 32);
            // The pivot is the top left corner, and 32 pixels at 100 a unit are 0.32 wide, the
            // default spritewidth, so neighbouring parts meet without a gap.
            r->sprite = eng::Sprite::Create(tex, {x, y, 32, 32}, {0, 1}, 100);
        } else {
            r->sprite.reset();
        }
        if (fromMap) {
            r->color = eng::Color::FromRGBA8(192, 192, 192, 192);
            // Rows go up here, a mirror of the map; kept as the editor shows it.
            part->position = {static_cast<float>(d.Tile_x) * spritewidth, static_cast<float>(d.Tile_y) * spritewidth, 0};
        } else {
            r->color = eng::Color::FromRGBA8(255, 255, 255, 160);
            part->position = {static_cast<float>(d.Tile_x) * spritewidth, -static_cast<float>(d.Tile_y) * spritewidth, 0};
        }
        ++i;
    }
    // A smaller brush than the last one leaves parts over; their nodes are destroyed before the
    // handles to them are dropped.
    for (size_t k = i; k < parts_.size(); ++k)
        if (eng::Node* n = parts_[k].get()) n->Destroy();
    parts_.resize(std::min(parts_.size(), i));
}
