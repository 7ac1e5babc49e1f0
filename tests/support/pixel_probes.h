#pragma once
// Pixel probes for pictures of the preview tool: a colour near another, the
// number of pixels of a rectangle that pass a test, and a test base that
// renders one item of a package into its own temporary home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"
#include "support/preview_run.h"

namespace qtest {

inline bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}

// Pixels of [x0, x1) x [y0, y1) for which pred holds.
template <class Pred>
int CountPixels(const eng::Image& img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(img.GetPixel(x, y)) ? 1 : 0;
    return n;
}

class PreviewTest : public ::testing::Test {
public:
    // The item of the editor package drawn with the tool's arguments; the
    // picture, or nothing when the tool failed.
    std::optional<eng::Image> Render(const std::string& item, const std::string& args, const std::string& out) {
        std::string png = tmp_ / out;
        EXPECT_TRUE(RunPreview(tmp_, "EventEditor", item, args, png)) << item << " " << args;
        return eng::Image::Load(png);
    }

private:
    TempDir tmp_;
};

}  // namespace qtest
