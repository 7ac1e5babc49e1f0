#pragma once
// The tile layers of one map as chunk meshes: one node per layer ("0", "1",
// "2", at z -0.01 x layer) and under it one TileChunk per 32 x 32 cells.
// LoadMap builds them all; afterwards only the chunks of marked cells are
// rebuilt, each once, in the order they were marked. The drawn z of a tile
// is -0.01 x layer + depth of its class (0, -1, -2) - 0.1 x row, so the
// class beats the layer and lower rows come nearer.
#include <memory>
#include <vector>

#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "engine/material.h"
#include "engine/node.h"
#include "engine/object.h"
#include "world/tiles/TileChunk.h"

class TileChunkPool : public eng::Component {
public:
    static constexpr int k_TileChunkWidth = 32;
    static constexpr int k_TileChunkHeight = 32;

    struct TileChunkLayer {
        eng::Handle<eng::Node> ObjNode;
        std::vector<eng::Handle<TileChunk>> TileChunks;
    };

    std::vector<TileChunkLayer> TileChunkLayers;
    std::vector<eng::Handle<TileChunk>> m_tileChunkToBeUpdated;
    const MapInfoModel* mapdata = nullptr;
    const TilesetsModel* tilesetdata = nullptr;
    // Given to every chunk's renderer: at this scale or below a
    // TileZoomCache shows the tiles instead (0: the chunks always draw).
    float hideChunksAtOrBelowTpu = 0;

    // Binds the pool to a map and a tileset (both stay the caller's) and
    // drops everything drawn before. Without a material the tileset's shared
    // one is used.
    void Initialize(const MapInfoModel* _mapdata, const TilesetsModel* _tilesetdata,
                    std::shared_ptr<eng::Material> material = nullptr);
    // Marks every cell of every layer and builds every chunk.
    void LoadMap();
    // Marks the chunk of a cell for the next UpdateChunks; cells outside the
    // map (or a negative layer) are ignored.
    void MarkUpdatedTile(int tileX, int tileY, int layer);
    // Rebuilds the marked chunks, first marked first.
    void UpdateChunks();

    const std::shared_ptr<eng::Material>& material() const { return material_; }
    // Chunks per row and per column of the bound map.
    int ChunkColumns() const;
    int ChunkRows() const;
    // The chunk of a cell if it exists (nullptr otherwise); nothing is created.
    TileChunk* FindChunk(int tileX, int tileY, int layer) const;
    // Chunks rebuilt since the pool was made (the editor's checks).
    long long rebuildCount() const { return rebuilds_; }

private:
    TileChunkLayer& _GetTileChunkLayer(int layer);
    TileChunkLayer& _CreateTileChunkLayer(int layer);
    TileChunk* _GetTileChunk(int tileX, int tileY, int layer);
    int SlotOf(int tileX, int tileY) const;

    std::shared_ptr<eng::Material> material_;
    long long rebuilds_ = 0;
};
