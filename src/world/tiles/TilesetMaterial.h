#pragma once
// The one material every chunk of a tileset draws with ("Unlit/Transparent"
// over the tileset's image). The data record holds no texture, so the
// materials live here, one per tileset id and image file; replacing the
// image of a tileset swaps the texture inside the same material, and every
// chunk drawn with it shows the new picture without a rebuild.
#include <memory>
#include <string>

#include "data/records/tileset.h"
#include "engine/material.h"
#include "engine/texture.h"

class TilesetMaterial {
public:
    // The shared material of a tileset. Its texture is the tileset's image in
    // the project's tileset folder, or the built-in "EmptyTileset" when the
    // record names no readable image.
    static std::shared_ptr<eng::Material> Get(const TilesetsModel& tileset);
    // Gives the shared material of that tileset another texture (nothing
    // keeps the old one).
    static void SetTexture(const TilesetsModel& tileset, std::shared_ptr<eng::Texture> tex);
    // The built-in empty tileset image (256 x 256, fully transparent).
    static std::shared_ptr<eng::Texture> EmptyTexture();
    // Forgets every material (a project closes).
    static void Clear();
};
