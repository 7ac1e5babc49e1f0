#pragma once
// A CPU image: RGBA8, rows stored from the top. Decoding and encoding go
// through SDL2_image.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first

    Image() = default;
    Image(int w, int h, Color fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    // Top-left origin.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    const uint8_t* PixelPtr(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    uint8_t* PixelPtr(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }

    // PNG or JPEG bytes; nothing on failure.
    static std::optional<Image> Decode(std::string_view bytes);
    static std::optional<Image> Load(const std::string& path);
    // With withAlpha false the PNG has no alpha channel (RGB).
    std::optional<std::string> EncodePNG(bool withAlpha = true) const;
    bool SavePNG(const std::string& path) const;  // written atomically
};

}  // namespace eng
