#pragma once
// Reading rendered frames in tests: colour matches and counts of inked, lit
// or given-colour pixels over a rectangle (x0, y0 inclusive; x1, y1 not).
#include <cstdlib>

#include "engine/image.h"

namespace qtest {

inline bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
inline bool IsDark(eng::Color c) { return c.R8() < 150 && c.G8() < 150 && c.B8() < 170; }

// Dark pixels: text drawn on a light fill.
inline int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += IsDark(img.GetPixel(x, y));
    return n;
}

// White pixels: glyphs or text on a dark or coloured fill.
inline int Lit(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            eng::Color c = img.GetPixel(x, y);
            n += c.R8() > 200 && c.G8() > 200 && c.B8() > 200;
        }
    return n;
}

// Pixels within `tol` of a colour.
inline int Count(const eng::Image& img, int x0, int y0, int x1, int y1, int r, int g, int b, int tol = 12) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(img.GetPixel(x, y), r, g, b, tol);
    return n;
}

}  // namespace qtest
