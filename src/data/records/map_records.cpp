/*
 * Builds and repairs map records, answers tile lookups and picks the file name of a map list
 * entry. AfterRead first brings the size into range and then fits the layers to it. Both
 * GetMapTile overloads test the position, then leave the layer and index bounds to TileAt, so a
 * place outside gives -2 while an empty cell gives -1.
 */
#include "data/records/map_records.h"

#include <algorithm>
#include <cmath>

#include "data/config.h"
#include "engine/log.h"

MapInfoModel::MapInfoModel(int w, int h, int tilesetId, int mapid, std::string img)
    : MapID(mapid), Width(w), Height(h), TileID(tilesetId), FarImg(std::move(img)) {
    // Negative sizes become 0 before the cast, because a negative int converted to size_t would
    // turn into a huge count.
    size_t cells = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    MapTileList.assign(kLayers, std::vector<int>(cells, -1));
}

void MapInfoModel::AfterRead() {
    auto clamp = [this](int& side, const char* name, int most) {
        int c = std::clamp(side, 1, most);
        if (c != side) {
            eng::Log::Warning("map " + std::to_string(MapID) + ": " + name + " " + std::to_string(side) +
                              " out of range, using " + std::to_string(c));
            side = c;
        }
    };
    // Both sides must be clamped before cells is computed, since the padding uses their product.
    clamp(Width, "Width", Config::MapMaxWidth);
    clamp(Height, "Height", Config::MapMaxHeight);
    const size_t cells = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    // A map has three layers; more in a file are nobody's (and padding each
    // of them to the map's size would let a small file take gigabytes).
    if (MapTileList.size() > kLayers) {
        eng::Log::Warning("map " + std::to_string(MapID) + ": " + std::to_string(MapTileList.size()) +
                          " tile layers, using the first " + std::to_string(kLayers));
        MapTileList.resize(kLayers);
    }
    if (MapTileList.size() < kLayers) MapTileList.resize(kLayers);
    // Layers just added by the resize are empty, so they are filled entirely with -1. On a 10 x 10
    // map a layer of 90 ids gets ten more; a layer that is too long keeps its tail.
    for (auto& layer : MapTileList)
        if (layer.size() < cells) layer.resize(cells, -1);
}

bool MapInfoModel::IsValidTilePos(int x, int y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }

// Testing before truncation matters: -0.5 would become cell 0 but is rejected here. NaN fails the
// comparisons too.
bool MapInfoModel::IsValidTilePos(float x, float y) const {
    return x >= 0 && x < static_cast<float>(Width) && y >= 0 && y < static_cast<float>(Height);
}

namespace {
int TileAt(const std::vector<std::vector<int>>& layers, long long index, int layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -2;
    const auto& l = layers[static_cast<size_t>(layer)];
    if (index < 0 || static_cast<size_t>(index) >= l.size()) return -2;
    return l[static_cast<size_t>(index)];
}
}  // namespace

int MapInfoModel::GetMapTile(int x, int y, int layer) const {
    if (!IsValidTilePos(x, y)) return -2;
    // Widened before multiplying, so the index cannot overflow int. With Width 20, cell (3, 2) is
    // index 43.
    return TileAt(MapTileList, static_cast<long long>(x) + static_cast<long long>(y) * Width, layer);
}

int MapInfoModel::GetMapTile(float x, float y, int layer) const {
    if (!IsValidTilePos(x, y)) return -2;
    long long ix = static_cast<long long>(x), iy = static_cast<long long>(y);  // towards zero
    return TileAt(MapTileList, ix + iy * Width, layer);
}

std::string MapListItemModel::FileNameFor(int mapid) { return "map" + std::to_string(mapid) + ".json"; }

namespace {
// The length test comes first, which keeps s.size() - 5 from wrapping and leaves one to three
// characters for the digit loop.
bool IsPlainMapName(const std::string& s) {
    // ^map[0-9]{1,3}\.json$
    if (s.size() < 9 || s.size() > 11) return false;
    if (s.compare(0, 3, "map") != 0 || s.compare(s.size() - 5, 5, ".json") != 0) return false;
    for (size_t i = 3; i < s.size() - 5; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}
}  // namespace

std::string MapListItemModel::SafeFileName() const {
    if (IsPlainMapName(MapPath)) return MapPath;
    std::string derived = FileNameFor(MapID);
    eng::Log::Warning("map list entry " + std::to_string(MapID) + ": file name \"" + MapPath +
                      "\" not used, using " + derived);
    return derived;
}
