/*
 * Keeps the per-tile arrays of a tileset in step with the size of its image, and reads them with 0
 * as the answer for a tile outside.
 */
#include "data/records/tileset.h"

#include <algorithm>
#include <cstdio>

#include "data/platform.h"
#include "engine/files.h"

void TilesetsModel::ApplyTextureSize(int pixelWidth, int pixelHeight) {
    // A partial tile at the edge is dropped: 256 x 100 pixels give 8 x 3 tiles, so 24 entries.
    // Negative sizes count as 0.
    width = std::max(pixelWidth, 0) / 32;
    height = std::max(pixelHeight, 0) / 32;
    const size_t tiles = static_cast<size_t>(width) * static_cast<size_t>(height);
    collider.resize(tiles, 0);
    cengji.resize(tiles, 0);
}

void TilesetsModel::ApplyEmptyTexture() {
    TextureSize s = DataPlatform::BuiltinTextureSize("EmptyTileset");
    ApplyTextureSize(s.width, s.height);
}

int TilesetsModel::ColliderAt(int tile) const {
    return tile >= 0 && static_cast<size_t>(tile) < collider.size() ? collider[static_cast<size_t>(tile)] : 0;
}

int TilesetsModel::CengjiAt(int tile) const {
    return tile >= 0 && static_cast<size_t>(tile) < cengji.size() ? cengji[static_cast<size_t>(tile)] : 0;
}

std::string TilesetsModel::Text() const {
    char buf[32];
    // The id is widened before adding 1, so the largest int cannot overflow. The name is appended
    // outside buf and may be of any length.
    std::snprintf(buf, sizeof buf, "%02lld:", static_cast<long long>(id) + 1);
    return buf + name;
}

std::optional<std::string> TilesetsModel::ImagePath(const std::string& tilesetFolder) const {
    if (!eng::files::IsSafeName(path)) return std::nullopt;
    std::string folder = tilesetFolder;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return eng::files::SafeJoin(folder, path);
}
