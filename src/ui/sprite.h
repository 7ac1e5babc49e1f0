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
};

}  // namespace ui
