#pragma once
// The map as the running game shows it and as actors collide with it: the
// three tile layers as chunk meshes (built once), the parallax picture
// stretched over the map behind them, and the passability answers.
//
// World space: one cell per unit; cell (c, r), row 0 at the top, spans x c..c+1
// and y -r-1..-r. Sides of a tile's blocking mask: 1 top, 2 right, 4 left,
// 8 bottom. Depth class 2 is looked through to the layer below.
#include <array>
#include <memory>

#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/object.h"
#include "world/tiles/TileChunkPool.h"

class SceneMapDraw : public eng::Component {
public:
    // Step direction index (dir.x + 2 dir.y + 2) -> bit number of the side crossed.
    static constexpr std::array<int, 5> offset{3, 2, 0, 1, 0};

    TilesetsModel _tileset;
    std::shared_ptr<const MapInfoModel> _mapData;
    eng::Handle<TileChunkPool> _tileChunkView;
    eng::Handle<eng::Node> parallax;  // none without a readable parallax picture

    // A new node "SceneMapDraw" at the scene root showing the map with the
    // tileset of its TileID (the built-in empty tileset for an unknown id).
    static SceneMapDraw* GenerateMap(std::shared_ptr<const MapInfoModel> map);
    void Initialize(const TilesetsModel& tileset, std::shared_ptr<const MapInfoModel> mapinfo);

    // The listed map of that id read from the project's data folder with its
    // MapID set; none for an id not in the map list; an empty record with
    // the id when the file cannot be read.
    static std::shared_ptr<MapInfoModel> GetMapInfoByID(int id);

    // May an actor at vPos take one unit step in dir? true = blocked. No
    // deciding tile in the target cell, and any cell off the map, block.
    bool GetCollisionAtPosition(eng::Vec3 vPos, eng::Vec3 dir) const;
    // Is the cell under vPos off the map or blocking on any side of any layer?
    bool GetCollisionAtPosition(eng::Vec3 vPos) const;
    // The blocking mask of a cell's tile on a layer; 0 when empty or off the map.
    int GetTileCollision(int tile_x, int tile_y, int layer) const;

    int Width() const { return _mapData ? _mapData->Width : 0; }
    int Height() const { return _mapData ? _mapData->Height : 0; }
};
