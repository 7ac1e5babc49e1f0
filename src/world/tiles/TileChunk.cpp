#include "world/tiles/TileChunk.h"

#include <algorithm>
#include <string>

#include "data/config.h"
#include "engine/texture.h"

void TileChunk::Configure(const MapInfoModel* _mapdata, const TilesetsModel* _tileset, int layer, int startTileX,
                          int startTileY, int tileChunkWidth, int tileChunkHeight,
                          std::shared_ptr<eng::Material> material) {
    mapdata = _mapdata;
    tilesetdata = _tileset;
    MapLayerIdx = layer;
    StartTileX = startTileX;
    StartTileY = startTileY;
    TileWidth = std::max(tileChunkWidth, 0);
    TileHeight = std::max(tileChunkHeight, 0);
    node()->SetName("TileChunk" + std::to_string(startTileX) + std::to_string(startTileY));
    m_meshFilter = node()->GetComponent<eng::MeshRenderer>();
    if (!m_meshFilter) m_meshFilter = node()->AddComponent<eng::MeshRenderer>();
    m_meshFilter->material = std::move(material);
}

void TileChunk::RefreshTileData() {
    if (!m_meshFilter) return;
    if (!m_meshFilter->mesh) m_meshFilter->mesh = std::make_shared<eng::Mesh>();
    eng::Mesh& mesh = *m_meshFilter->mesh;
    FillData();
    // assign() keeps the mesh's capacity: no allocation once it has held a full chunk.
    mesh.vertices.assign(m_vertices.begin(), m_vertices.end());
    mesh.uv.assign(m_uv.begin(), m_uv.end());
    mesh.colors.clear();
    mesh.triangles.assign(m_triangles.begin(), m_triangles.end());
    mesh.MarkChanged();
    ++rebuilds_;
}

void TileChunk::FillData() {
    const size_t cells = static_cast<size_t>(TileWidth) * static_cast<size_t>(TileHeight);
    m_vertices.resize(cells * 4 + 4);
    m_uv.resize(cells * 4 + 4);
    m_triangles.resize(cells * 6 + 6);
    size_t v = 0, t = 0;

    const int w = tilesetdata ? tilesetdata->width : 0;
    const int h = tilesetdata ? tilesetdata->height : 0;
    const int tiles = tilesetdata ? static_cast<int>(tilesetdata->cengji.size()) : 0;
    // UVs by the texture's own pixel size, so a tileset image that is not a
    // multiple of 32 pixels still shows whole, unstretched tiles; without a
    // texture the tileset's size in tiles stands in.
    float texW = static_cast<float>(w) * 32, texH = static_cast<float>(h) * 32;
    if (m_meshFilter && m_meshFilter->material && m_meshFilter->material->mainTexture) {
        const auto& tex = *m_meshFilter->material->mainTexture;
        if (tex.width() > 0 && tex.height() > 0) texW = static_cast<float>(tex.width()), texH = static_cast<float>(tex.height());
    }
    // A tileset record without columns or rows has no tile to show (and
    // nothing to divide by).
    const bool drawable = mapdata && w > 0 && h > 0 && texW > 0 && texH > 0;

    // The layer read directly, with the checks GetMapTile makes: cells
    // outside the map or past the layer's length hold nothing.
    const std::vector<int>* layer =
        drawable && MapLayerIdx >= 0 && static_cast<size_t>(MapLayerIdx) < mapdata->MapTileList.size()
            ? &mapdata->MapTileList[static_cast<size_t>(MapLayerIdx)]
            : nullptr;
    if (layer && StartTileX >= 0 && StartTileY >= 0) {
        const size_t mapW = static_cast<size_t>(mapdata->Width);
        const int xEnd = std::min(TileWidth, mapdata->Width - StartTileX);
        const int yEnd = std::min(TileHeight, mapdata->Height - StartTileY);
        for (int lx = 0; lx < xEnd; ++lx)
            for (int ly = 0; ly < yEnd; ++ly) {
                const size_t cell = static_cast<size_t>(StartTileX + lx) + static_cast<size_t>(StartTileY + ly) * mapW;
                if (cell >= layer->size()) continue;
                const int id = (*layer)[cell];
                if (id < 0 || id >= tiles) continue;
                // A depth class outside 0..2 (a damaged file) takes the nearest one.
                const int cls = std::clamp(tilesetdata->cengji[static_cast<size_t>(id)], 0,
                                           static_cast<int>(Config::MapLayerDepth.size()) - 1);
                const float z = static_cast<float>(Config::MapLayerDepth[static_cast<size_t>(cls)]) -
                                static_cast<float>(ly) * Config::YZscale;
                const float x0 = static_cast<float>(lx), y0 = -static_cast<float>(ly);
                m_vertices[v] = {x0, y0, z};
                m_vertices[v + 1] = {x0, y0 - 1, z};
                m_vertices[v + 2] = {x0 + 1, y0 - 1, z};
                m_vertices[v + 3] = {x0 + 1, y0, z};
                const int col = id % w, row = id / w;
                const float u0 = static_cast<float>(col) * 32 / texW, u1 = static_cast<float>(col + 1) * 32 / texW;
                const float vt = 1 - static_cast<float>(row) * 32 / texH, vb = 1 - static_cast<float>(row + 1) * 32 / texH;
                m_uv[v] = {u0, vt};
                m_uv[v + 1] = {u0, vb};
                m_uv[v + 2] = {u1, vb};
                m_uv[v + 3] = {u1, vt};
                const int b = static_cast<int>(v);
                m_triangles[t] = b + 1;
                m_triangles[t + 1] = b;
                m_triangles[t + 2] = b + 3;
                m_triangles[t + 3] = b + 1;
                m_triangles[t + 4] = b + 3;
                m_triangles[t + 5] = b + 2;
                v += 4;
                t += 6;
            }
    }
    // The collapsed quad: the mesh is never empty, and it draws nothing.
    const eng::Vec3 far{-1, -1,
                        static_cast<float>(Config::MapLayerDepth[0]) - static_cast<float>(TileHeight) * Config::YZscale};
    for (size_t k = 0; k < 4; ++k) {
        m_vertices[v + k] = far;
        m_uv[v + k] = {0, 0};
    }
    for (size_t k = 0; k < 6; ++k) m_triangles[t + k] = static_cast<int>(v);
    m_vertices.resize(v + 4);
    m_uv.resize(v + 4);
    m_triangles.resize(t + 6);
}
