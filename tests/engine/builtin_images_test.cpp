// The built-in images load by the names the editor and the game use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/resources.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

class BuiltinImages : public qtest::EngineTest {};

TEST_F(BuiltinImages, EachLoadsByNameWithItsSize) {
    struct Case {
        const char* name;
        int w, h;
        bool anyOpaque;  // whether some pixel is drawn at all
    };
    const Case cases[] = {
        {"EmptyTileset", 256, 256, false}, {"Quad", 32, 32, true},       {"SelectBox", 32, 32, true},
        {"MapGrid", 32, 32, true},         {"EventSpriteTile", 32, 32, true}, {"emptysprite", 32, 32, true},
        {"herosprite", 32, 32, true},      {"circle", 64, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tex = eng::Resources::LoadTexture(c.name);
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width(), c.w);
        EXPECT_EQ(tex->height(), c.h);
        int maxAlpha = 0;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x) maxAlpha = std::max<int>(maxAlpha, tex->GetPixel(x, y).A8());
        if (c.anyOpaque) {
            EXPECT_GT(maxAlpha, 100);
        } else {
            EXPECT_EQ(maxAlpha, 0) << "every tile of the empty tileset reads as empty";
        }
    }
    EXPECT_FALSE(eng::Resources::LoadTexture("NoSuchBuiltin"));
}

TEST_F(BuiltinImages, TheBrushIsAWhiteDiscWithASoftTwoPixelEdge) {
    auto c = eng::Resources::LoadTexture("circle");
    ASSERT_TRUE(c);
    // Along the middle row, from the left edge inwards: alpha climbs over two
    // pixels and is full from the third; the corners are empty.
    struct Probe {
        int x, y;
        int minAlpha, maxAlpha;
    };
    const Probe probes[] = {
        {0, 32, 1, 128},   {1, 32, 128, 254}, {2, 32, 255, 255}, {32, 32, 255, 255},
        {63, 31, 1, 128},  {62, 31, 128, 254}, {0, 0, 0, 0},     {63, 63, 0, 0},
        {32, 0, 1, 128},   {31, 63, 1, 128},  {10, 10, 0, 255},
    };
    for (const Probe& p : probes) {
        eng::Color px = c->GetPixel(p.x, p.y);
        EXPECT_GE(px.A8(), p.minAlpha) << p.x << "," << p.y;
        EXPECT_LE(px.A8(), p.maxAlpha) << p.x << "," << p.y;
        if (px.A8() > 0) {
            EXPECT_EQ(px.R8() + px.G8() + px.B8(), 3 * 255) << "white at " << p.x << "," << p.y;
        }
    }
}

}  // namespace
