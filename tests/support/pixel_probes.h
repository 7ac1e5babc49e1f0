#pragma once
// Probing drawn frames and previews: the editor's colours and two checks, a
// pixel near a colour and the ink (text, glyphs) of a rectangle on a ground.
#include <cstdlib>

#include "engine/image.h"

namespace qtest {

struct Rgb {
    int r, g, b;
};

inline constexpr Rgb kBar{0x2D, 0x31, 0x42}, kPage{0xF4, 0xF5, 0xF7}, kWhite{0xFF, 0xFF, 0xFF},
    kOrange{0xFF, 0x8A, 0x3D}, kPressed{0xFF, 0xE8, 0xD6}, kGreen{0x3D, 0xBE, 0x7A}, kBorder{0xD0, 0xD5, 0xDD},
    kDivider{0xE1, 0xE4, 0xE8};

inline bool Near(eng::Color p, Rgb c, int tol = 12) {
    return std::abs(p.R8() - c.r) <= tol && std::abs(p.G8() - c.g) <= tol && std::abs(p.B8() - c.b) <= tol;
}

// Pixels of [x0, x1) x [y0, y1) that differ from the ground.
inline int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb ground) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += !Near(img.GetPixel(x, y), ground, 40);
    return n;
}

}  // namespace qtest
