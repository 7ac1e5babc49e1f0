#pragma once
// One 32 x 32-cell piece of one tile layer, drawn as a single mesh: a quad
// per non-empty cell, with the depth of its tile's class and map row, and a
// collapsed quad at the end (so a chunk with n tiles holds 4n + 4 vertices
// and 6n + 6 indices).
#include <memory>
#include <vector>

#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/mesh.h"
#include "engine/node.h"

class TileChunk : public eng::Component {
public:
    std::vector<eng::Vec3> m_vertices;
    std::vector<eng::Vec2> m_uv;
    std::vector<int> m_triangles;
    const MapInfoModel* mapdata = nullptr;
    const TilesetsModel* tilesetdata = nullptr;
    int TileWidth = 32, TileHeight = 32;
    int MapLayerIdx = 0;
    int StartTileX = 0, StartTileY = 0;
    eng::MeshRenderer* m_meshFilter = nullptr;

    // Stores the values, names the node "TileChunk" + x + y and gives it its
    // mesh renderer with the shared material.
    void Configure(const MapInfoModel* _mapdata, const TilesetsModel* _tileset, int layer, int startTileX,
                   int startTileY, int tileChunkWidth, int tileChunkHeight,
                   std::shared_ptr<eng::Material> material);
    // Builds the arrays again from the map and hands them to the mesh.
    void RefreshTileData();
    // Builds the three arrays. The buffers keep their capacity between
    // builds, so a rebuild after the first allocates nothing.
    void FillData();

    // How many times the mesh was rebuilt (for the editor's checks).
    int rebuildCount() const { return rebuilds_; }

private:
    int rebuilds_ = 0;
};
