#pragma once
// Runs the preview tool (the test program defines QUILLORA_PREVIEW_BINARY) on
// one item of a UI package, with `home` as the program's home folder, and
// writes the picture to `png`. True when the tool exited with 0. Below it,
// the fixture and the pixel probes of the tests that look at such pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/image.h"
#include "support/harness.h"

namespace qtest {

inline bool RunPreview(const TempDir& home, const std::string& package, const std::string& item,
                       const std::string& args, const std::string& png) {
    std::string cmd = "QUILLORA_HOME=" + home.path() + " " + QUILLORA_PREVIEW_BINARY + " " + package + " " + item +
                      " " + args + " " + png + " >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

// Renders items of the editor package in a home of its own.
class PreviewTest : public ::testing::Test {
public:
    std::optional<eng::Image> Render(const std::string& item, const std::string& args, const std::string& out) {
        std::string png = tmp_ / out;
        EXPECT_TRUE(RunPreview(tmp_, "EventEditor", item, args, png)) << item << " " << args;
        return eng::Image::Load(png);
    }
    TempDir tmp_;
};

inline bool Near(eng::Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}
inline bool IsDark(eng::Color c) { return c.R8() < 150 && c.G8() < 150 && c.B8() < 170; }
// Dark pixels of a rectangle: text drawn there.
inline int Inked(const eng::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += IsDark(img.GetPixel(x, y));
    return n;
}
// Pixels of a rectangle near a colour.
inline int Count(const eng::Image& img, int x0, int y0, int x1, int y1, int r, int g, int b, int tol = 30) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(img.GetPixel(x, y), r, g, b, tol);
    return n;
}

}  // namespace qtest
