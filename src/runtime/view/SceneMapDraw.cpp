/*
 * Builds the visible map and answers whether actors may move on it. GenerateMap picks the tileset
 * and calls Initialize, which keeps the tileset and the map record and creates the chunk node and,
 * if there is a picture, the parallax quad. The collision queries read those two records, not the
 * drawn meshes; without a map the position queries answer blocked. World y is negative below the
 * top edge, so the queries negate it to get a row.
 */
#include "runtime/view/SceneMapDraw.h"

#include <cmath>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "engine/files.h"
#include "engine/material.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "shell/media/PoolHandler.h"

SceneMapDraw* SceneMapDraw::GenerateMap(std::shared_ptr<const MapInfoModel> map) {
    if (!map) return nullptr;
    TilesetsModel tileset;
    bool found = false;
    if (SingleData::tilesets)
        for (const auto& t : *SingleData::tilesets)
            if (t.id == map->TileID) {
                tileset = t;
                found = true;
                break;
            }
    if (!found) {
        // Zeros for as many tiles as the built-in empty picture holds.
        tileset.id = map->TileID;
        tileset.ApplyEmptyTexture();
    }
    eng::Node* n = eng::Node::Create("SceneMapDraw");
    auto* view = n->AddComponent<SceneMapDraw>();
    view->Initialize(tileset, std::move(map));
    return view;
}

void SceneMapDraw::Initialize(const TilesetsModel& tileset, std::shared_ptr<const MapInfoModel> mapinfo) {
    // The pool below gets raw pointers to this copy and to the map record, so both are set first
    // and have to stay in place while it lives.
    _tileset = tileset;
    _mapData = std::move(mapinfo);
    if (auto* old = _tileChunkView.get()) old->node()->Destroy();
    if (auto* old = parallax.get()) old->Destroy();
    if (!_mapData) return;

    eng::Node* data = eng::Node::Create("TilemapData");
    data->SetParent(node());
    data->layer = node()->layer;
    auto* pool = data->AddComponent<TileChunkPool>();
    pool->Initialize(_mapData.get(), &_tileset);
    pool->LoadMap();
    _tileChunkView = pool;

    const std::string& far = _mapData->FarImg;
    if (far.empty() || !eng::files::IsSafeName(far)) return;
    auto tex = ImagePool::Inst().GetTexture(Config::ParallaxLibFolder() + far);
    if (!tex || !tex->valid() || tex->width() <= 0 || tex->height() <= 0) return;
    eng::Node* quad = eng::Node::Create("Quad");
    quad->SetParent(node());
    quad->layer = node()->layer;
    auto* r = quad->AddComponent<eng::SpriteRenderer>();
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // A unit square: the sprite is one unit wide, and the y scale makes it one unit high.
    r->sprite = eng::Sprite::Create(tex, {0, 0, tw, th}, {0.5f, 0.5f}, tw);
    r->material = std::make_shared<eng::Material>("Unlit/Texture", tex);
    // Behind the row-0 tiles of layer 0, which share its depth.
    r->tieBreak = -2;
    const float w = static_cast<float>(_mapData->Width), h = static_cast<float>(_mapData->Height);
    // With a 640 x 480 picture on a 20 x 15 map the sprite is 1 x 0.75 units; the y scale 15 * 640
    // / 480 = 20 makes it 15 units high. The pivot is the centre, so the quad sits at (10, -7.5).
    quad->scale = {w, h * tw / th, 0};
    quad->position = {w * 0.5f, -h * 0.5f, 0};
    parallax = quad;
}

std::shared_ptr<MapInfoModel> SceneMapDraw::GetMapInfoByID(int id) {
    auto* maps = DataManager::Inst().Find<MapInfoDataServer>();
    if (!maps) return nullptr;
    MapListItemModel* item = maps->GetMapByID(id);
    if (!item) return nullptr;
    EventDataServer server;
    auto map = std::make_shared<MapInfoModel>(server.GetMapInfo(Config::DataLibFolder() + item->SafeFileName()));
    map->MapID = id;
    return map;
}

namespace {
// What the tiles of one cell say about crossing one of its sides, top layer
// down: 1 blocked, 0 passes, -1 no deciding tile.
int Decide(const MapInfoModel& map, const TilesetsModel& ts, float x, float y, int mask) {
    const size_t n = std::min(ts.collider.size(), ts.cengji.size());
    for (int layer = 2; layer >= 0; --layer) {
        const int id = map.GetMapTile(x, y, layer);
        // An id of -2 blocks at once, whatever the layers below hold; other negative ids count as
        // empty and the next layer is tried.
        if (id == -2) return 1;
        if (id < 0 || static_cast<size_t>(id) >= n) continue;
        // The mask is tested before the depth class, so a tile that is looked through can still
        // block this side.
        if (ts.collider[static_cast<size_t>(id)] & mask) return 1;
        if (ts.cengji[static_cast<size_t>(id)] == 2) continue;
        return 0;
    }
    return -1;
}
}  // namespace

bool SceneMapDraw::GetCollisionAtPosition(eng::Vec3 vPos, eng::Vec3 dir) const {
    if (!_mapData) return true;
    // k is 1 for right, -1 for left, 2 for up and -2 for down, and negating it gives the opposite
    // side. A step right leaves through offset[3] = 1, mask 2, the right side, and enters through
    // offset[1] = 2, mask 4, the next cell's left side.
    const int k = static_cast<int>(dir.x + 2 * dir.y);
    if (k < -2 || k > 2) return true;
    const int exitMask = 1 << offset[static_cast<size_t>(k + 2)];
    const int entryMask = 1 << offset[static_cast<size_t>(2 - k)];
    // Leaving: a cell without a deciding tile lets the actor out.
    if (Decide(*_mapData, _tileset, vPos.x, -vPos.y, exitMask) == 1) return true;
    const eng::Vec3 t = vPos + dir;
    // Entering: only a deciding tile that does not block lets it in.
    return Decide(*_mapData, _tileset, t.x, -t.y, entryMask) != 0;
}

bool SceneMapDraw::GetCollisionAtPosition(eng::Vec3 vPos) const {
    if (!_mapData) return true;
    if (vPos.x < 0 || vPos.y > 0 || vPos.x >= static_cast<float>(_mapData->Width) ||
        -vPos.y >= static_cast<float>(_mapData->Height))
        return true;
    // The bounds check has ruled out negative columns and rows, so cutting off the fraction gives
    // the cell: (3.5, -2.5) becomes column 3, row 2.
    const int cx = static_cast<int>(vPos.x), cy = -static_cast<int>(vPos.y);
    // Depth class plays no part here: one blocked side on one layer is enough to refuse the whole
    // cell.
    for (int layer = 0; layer < 3; ++layer)
        if (GetTileCollision(cx, cy, layer) != 0) return true;
    return false;
}

int SceneMapDraw::GetTileCollision(int tile_x, int tile_y, int layer) const {
    if (!_mapData) return 0;
    const int id = _mapData->GetMapTile(tile_x, tile_y, layer);
    // A negative id answers 0, which reads as not blocking, so the position query above checks the
    // map edges itself first.
    if (id < 0) return 0;
    return _tileset.ColliderAt(id);
}
