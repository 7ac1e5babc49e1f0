#pragma once
// Tilesets ("tilesets.json", engine JSON utility): per-tile passability and
// depth class. A tile's id is its index in the image, row by row, 8 tiles of
// 32 pixels a row. The texture and material are not stored and do not live
// here: the renderer owns them and calls ApplyTextureSize when it sets one.
#include <optional>
#include <string>
#include <vector>

#include "data/core/fields.h"

struct TilesetsModel {
    int id = 0;
    std::string name;
    std::string path;  // image file name in the tileset folder
    // Per tile: blocking mask, 1 top, 2 right, 4 left, 8 bottom (15 blocks all).
    std::vector<int> collider;
    // Per tile: depth class 0, 1 or 2 (2 looks through to the layer below).
    std::vector<int> cengji;
    int height = 0;  // in tiles
    int width = 0;   // in tiles

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("path", path);
        v("collider", collider);
        v("cengji", cengji);
        v("height", height);
        v("width", width);
    }

    // What setting a texture of that pixel size does to the record: width
    // and height become the size over 32 (rounded down), and both tile
    // arrays are resized to width x height entries, keeping the first ones
    // and filling new ones with 0.
    void ApplyTextureSize(int pixelWidth, int pixelHeight);
    // ApplyTextureSize with the built-in "EmptyTileset" (the texture "none").
    void ApplyEmptyTexture();

    // Entries of a tile; 0 for a tile past the arrays (they are only resized
    // when a texture is set, so a file may hold fewer entries than tiles).
    int ColliderAt(int tile) const;
    int CengjiAt(int tile) const;

    // "%02d:%s" of id + 1 and the name ("01:Grass").
    std::string Text() const;

    // The image file in the given tileset folder; nothing when `path` is not
    // a bare file name (it comes from a file that may have been imported).
    std::optional<std::string> ImagePath(const std::string& tilesetFolder) const;
};

struct TilesetList {
    std::vector<TilesetsModel> tilesetList;
    template <class V>
    void Fields(V& v) { v("tilesetList", tilesetList); }
};
