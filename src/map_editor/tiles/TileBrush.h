#pragma once
// The brush of the map editor and its history. A brush is a list of cells
// relative to the touched cell with the tile each paints (-1 erases); an
// action is the brush laid down at a cell, remembering what each cell held
// and on which layer, so undo and redo restore exactly that layer whatever
// layer is shown meanwhile. The history is never trimmed; a new action after
// undos drops the undone entries.
#include <memory>
#include <vector>

#include "engine/node.h"
#include "engine/texture.h"

class TileMapManager;

class TileBrush : public eng::Component {
public:
    struct TileAction {
        struct TileData {
            int Tile_x = 0, Tile_y = 0;
            int Tile_type = -1;       // tile to paint, -1 erases
            int Tile_layer = 0;       // recorded when done
            int Tile_type_prev = -1;  // recorded when done; -2 outside the map
        };
        std::vector<TileData> aTileData;

        // Appends a cell, unless the tile id is below -1.
        void Push(int tile_x, int tile_y, int tileId);
        // Appends every cell of another action moved by (tile_x, tile_y), in its order.
        void CopyRelative(const TileAction& _action, int tile_x, int tile_y);
        // Paints on the manager's current layer, recording what each cell held.
        void DoAction(TileMapManager& m);
        // Puts back what each cell held, on the layer it was painted on.
        void UndoAction(TileMapManager& m);
        // Paints again what DoAction painted, on the layer it was painted on.
        void RedoAction(TileMapManager& m);
    };

    TileMapManager* MyAutoTileMap = nullptr;
    TileAction BrushAction;
    int m_actionIdx = -1;
    std::vector<TileAction> m_actionsHistoric;
    float spritewidth = 0.32f;

    void PerformAction(TileAction _action);
    // Undoes the entry at m_actionIdx; nothing with an empty history.
    void UndoAction();
    // Does again the entry after m_actionIdx; false when there is none.
    bool RedoAction();
    bool CanUndo() const { return m_actionIdx >= 0 && !m_actionsHistoric.empty(); }
    bool CanRedo() const { return m_actionIdx + 1 < static_cast<int>(m_actionsHistoric.size()); }

    // The brush from a rectangle of the map on the current layer (corners
    // ordered); empty cells are left out.
    void RefreshBrushGizmo(int tile_start_x, int tile_start_y, int tile_end_x, int tile_end_y);
    // The brush from a rectangle of the tileset, corners in any order.
    void RefreshBrushGizmoFromTileset(int start_x, int start_y, int end_x, int end_y);
    // The eraser: one cell painting -1, no preview.
    void RefreshBrushToClear();

private:
    // Shows one preview part per brush cell; parts beyond them are destroyed.
    void ShowPreview(bool fromMap, int x0, int y0);
    std::vector<eng::Handle<eng::Node>> parts_;
};
