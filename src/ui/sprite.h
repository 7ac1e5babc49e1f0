#pragma once
// A sprite of a package atlas: a rectangle of a texture, optionally with
// nine-slice insets.
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/texture.h"

namespace ui {

struct Sprite {
    std::string name;
    std::shared_ptr<eng::Texture> texture;  // empty when the atlas is missing
    eng::RectInt rect;                      // pixels, top-left origin
    bool sliced = false;
    int sliceL = 0, sliceT = 0, sliceR = 0, sliceB = 0;

    // Which parts have no transparent pixel (bit j * 3 + i of the nine-slice
    // grid, or bit 0 for a whole sprite), for the texture and version they
    // were worked out for: such parts are drawn without blending.
    mutable uint16_t opaqueParts = 0;
    mutable const eng::Texture* opaqueTexture = nullptr;
    mutable uint64_t opaqueVersion = 0;
};

}  // namespace ui
