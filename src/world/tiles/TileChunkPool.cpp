/*
 * Turns map cells into chunk nodes, made on demand, and rebuilds their meshes in batches. Marking
 * a cell finds or creates its layer and chunk and queues the chunk; UpdateChunks then works
 * through the queue and empties it. Initialize comes first: without a bound map, marking does
 * nothing and lookups return null. Slot numbers follow the map's current size while slot arrays
 * are sized when a layer is created, so a map that changes size has to be bound again.
 */
#include "world/tiles/TileChunkPool.h"

#include <algorithm>
#include <string>

#include "data/config.h"
#include "world/tiles/TilesetMaterial.h"

void TileChunkPool::Initialize(const MapInfoModel* _mapdata, const TilesetsModel* _tilesetdata,
                               std::shared_ptr<eng::Material> material) {
    mapdata = _mapdata;
    tilesetdata = _tilesetdata;
    material_ = material ? std::move(material)
                         : (tilesetdata ? TilesetMaterial::Get(*tilesetdata) : std::shared_ptr<eng::Material>());
    // Chunk nodes are children of these layer nodes, so they are not destroyed one by one. A
    // handle that yields null is skipped.
    for (auto& l : TileChunkLayers)
        if (eng::Node* n = l.ObjNode.get()) n->Destroy();
    TileChunkLayers.clear();
    m_tileChunkToBeUpdated.clear();
}

int TileChunkPool::ChunkColumns() const {
    // Rounds up: 96 cells give 95 / 32 + 1 = 3 columns, 97 give 4. A width of 0 still counts as
    // one column.
    return mapdata ? std::max(mapdata->Width - 1, 0) / k_TileChunkWidth + 1 : 0;
}

int TileChunkPool::ChunkRows() const {
    return mapdata ? std::max(mapdata->Height - 1, 0) / k_TileChunkHeight + 1 : 0;
}

int TileChunkPool::SlotOf(int tileX, int tileY) const {
    // Row by row: with 3 columns, cell (40, 70) lands in slot 2 * 3 + 1 = 7.
    return (tileY / k_TileChunkHeight) * ChunkColumns() + tileX / k_TileChunkWidth;
}

void TileChunkPool::LoadMap() {
    if (!mapdata) return;
    const int layers = static_cast<int>(mapdata->MapTileList.size());
    for (int layer = 0; layer < layers; ++layer)
        for (int x = 0; x < mapdata->Width; ++x)
            for (int y = 0; y < mapdata->Height; ++y) MarkUpdatedTile(x, y, layer);
    UpdateChunks();
}

void TileChunkPool::MarkUpdatedTile(int tileX, int tileY, int layer) {
    if (!mapdata || layer < 0 || !mapdata->IsValidTilePos(tileX, tileY)) return;
    TileChunk* c = _GetTileChunk(tileX, tileY, layer);
    if (!c) return;
    // One entry per chunk, so painting many of its cells costs a single rebuild.
    for (const auto& h : m_tileChunkToBeUpdated)
        if (h.get() == c) return;
    m_tileChunkToBeUpdated.emplace_back(c);
}

void TileChunkPool::UpdateChunks() {
    // Index walk: a list that keeps its capacity, cleared once at the end.
    for (size_t i = 0; i < m_tileChunkToBeUpdated.size(); ++i)
        if (TileChunk* c = m_tileChunkToBeUpdated[i].get()) {
            c->RefreshTileData();
            ++rebuilds_;
        }
    m_tileChunkToBeUpdated.clear();
}

TileChunk* TileChunkPool::FindChunk(int tileX, int tileY, int layer) const {
    if (!mapdata || layer < 0 || static_cast<size_t>(layer) >= TileChunkLayers.size() ||
        !mapdata->IsValidTilePos(tileX, tileY))
        return nullptr;
    const auto& slots = TileChunkLayers[static_cast<size_t>(layer)].TileChunks;
    const int slot = SlotOf(tileX, tileY);
    return slot >= 0 && static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)].get() : nullptr;
}

TileChunkPool::TileChunkLayer& TileChunkPool::_GetTileChunkLayer(int layer) {
    if (static_cast<size_t>(layer) < TileChunkLayers.size()) return TileChunkLayers[static_cast<size_t>(layer)];
    return _CreateTileChunkLayer(layer);
}

TileChunkPool::TileChunkLayer& TileChunkPool::_CreateTileChunkLayer(int layer) {
    // Fills the gaps so that index and layer number agree: asking an empty pool for layer 2 makes
    // 0, 1 and 2, and the last one is the answer.
    while (TileChunkLayers.size() <= static_cast<size_t>(layer)) {
        const int index = static_cast<int>(TileChunkLayers.size());
        TileChunkLayer l;
        l.TileChunks.resize(static_cast<size_t>(ChunkColumns()) * static_cast<size_t>(ChunkRows()));
        eng::Node* n = eng::Node::Create(std::to_string(index));
        n->SetParent(node());
        n->position = {0, 0, -0.01f * static_cast<float>(index)};
        n->layer = node()->layer;
        l.ObjNode = n;
        TileChunkLayers.push_back(std::move(l));
    }
    return TileChunkLayers.back();
}

TileChunk* TileChunkPool::_GetTileChunk(int tileX, int tileY, int layer) {
    TileChunkLayer& l = _GetTileChunkLayer(layer);
    eng::Node* layerNode = l.ObjNode.get();
    const int slot = SlotOf(tileX, tileY);
    if (!layerNode || slot < 0 || static_cast<size_t>(slot) >= l.TileChunks.size()) return nullptr;
    // A chunk whose handle has gone null is made anew in the same slot.
    if (TileChunk* c = l.TileChunks[static_cast<size_t>(slot)].get()) return c;
    // Integer division snaps to the chunk's first cell: 40 becomes 32.
    const int x0 = (tileX / k_TileChunkWidth) * k_TileChunkWidth;
    const int y0 = (tileY / k_TileChunkHeight) * k_TileChunkHeight;
    eng::Node* n = eng::Node::Create("_" + std::to_string(x0) + "_" + std::to_string(y0));
    n->SetParent(layerNode);
    n->layer = layerNode->layer;
    n->position = {static_cast<float>(x0), -static_cast<float>(y0), -static_cast<float>(y0) * Config::YZscale};
    auto* c = n->AddComponent<TileChunk>();
    l.TileChunks[static_cast<size_t>(slot)] = c;
    c->Configure(mapdata, tilesetdata, layer, x0, y0, k_TileChunkWidth, k_TileChunkHeight, material_);
    // Configure creates the renderer, so this has to follow it. The threshold is copied here once;
    // changing the pool's field later does not reach chunks already made.
    if (c->m_meshFilter) c->m_meshFilter->hiddenAtOrBelowTpu = hideChunksAtOrBelowTpu;
    return c;
}
