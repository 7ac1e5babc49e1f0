#pragma once
// Pixel probes for drawn frames and pictures of the preview tool: the
// editor's colours, a colour near another, the number of pixels of a
// rectangle that pass a test, the ink (text, glyphs) of a rectangle on a
// ground, and a test base that renders one item of a package into its own
// temporary home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#ifdef QUILLORA_PREVIEW_BINARY
#include "support/preview_run.h"
#endif

namespace qtest {

struct Rgb {
    int r, g, b;
};

inline constexpr Rgb kBar{0x2D, 0x31, 0x42}, kPage{0xF4, 0xF5, 0xF7}, kWhite{0xFF, 0xFF, 0xFF},
    kOrange{0xFF, 0x8A, 0x3D}, kPressed{0xFF, 0xE8, 0xD6}, kGreen{0x3D, 0xBE, 0x7A}, kBorder{0xD0, 0xD5, 0xDD},
    kDivider{0xE1, 0xE4, 0xE8};

inline bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
inline bool Near(eng::Color p, Rgb c, int tol = 12) { return Near(p, c.r, c.g, c.b, tol); }

// Pixels of [x0, x1) x [y0, y1) for which pred holds.
template <class Pred>
int CountPixels(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(img.GetPixel(x, y)) ? 1 : 0;
    return n;
}

// Pixels of [x0, x1) x [y0, y1) that differ from the ground.
inline int Inked(const eng::Image& img, int x0, int y0, int x1, int y1, Rgb ground) {
    return CountPixels(img, x0, y0, x1, y1, [ground](eng::Color p) { return !Near(p, ground, 40); });
}

inline bool IsDark(eng::Color c) { return c.R8() < 150 && c.G8() < 150 && c.B8() < 170; }

// Dark pixels: text drawn on a light fill.
inline int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    return CountPixels(img, x0, y0, x1, y1, [](eng::Color c) { return IsDark(c); });
}

// White pixels: glyphs or text on a dark or coloured fill.
inline int Lit(const eng::Image& img, int x0, int y0, int x1, int y1) {
    return CountPixels(img, x0, y0, x1, y1, [](eng::Color c) { return c.R8() > 200 && c.G8() > 200 && c.B8() > 200; });
}

// Pixels within `tol` of a colour.
inline int Count(const eng::Image& img, int x0, int y0, int x1, int y1, int r, int g, int b, int tol = 12) {
    return CountPixels(img, x0, y0, x1, y1, [=](eng::Color c) { return Near(c, r, g, b, tol); });
}

#ifdef QUILLORA_PREVIEW_BINARY
// (Programs that run the preview tool only.)
class PreviewTest : public ::testing::Test {
public:
    // The item of the editor package drawn with the tool's arguments; the
    // picture, or nothing when the tool failed.
    std::optional<eng::Image> Render(const std::string& item, const std::string& args, const std::string& out) {
        std::string png = tmp_ / out;
        EXPECT_TRUE(RunPreview(tmp_, "EventEditor", item, args, png)) << item << " " << args;
        return eng::Image::Load(png);
    }

    TempDir tmp_;
};

// The same for an item of the game package, drawn without arguments.
class GamePreviewTest : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item) {
        std::string png = tmp_ / (item + ".png");
        EXPECT_TRUE(RunPreview(tmp_, "RunUI", item, "", png)) << item;
        return eng::Image::Load(png);
    }
    // Rendered at the design's size w x h, or nothing (with a failure).
    std::optional<eng::Image> RenderSized(const std::string& item, int w, int h) {
        auto img = Render(item);
        EXPECT_TRUE(img && img->width == w && img->height == h) << item << " is not " << w << "x" << h;
        if (!img || img->width != w || img->height != h) return std::nullopt;
        return img;
    }

    TempDir tmp_;
};
#endif

}  // namespace qtest
