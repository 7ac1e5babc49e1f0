// The bar curve on its CPU canvas: bar heights, touches, the drag fill that
// leaves no gaps, and the least value a touch stores.
#include <gtest/gtest.h>

#include <vector>

#include "database_editor/careers/DrawData.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

class DrawDataTest : public qtest::EngineTest {};

// Pixels of column x that are drawn, counted from the bottom.
int BarHeight(const eng::Texture& t, int x) {
    int h = 0;
    for (int y = t.height() - 1; y >= 0; --y) {
        if (t.image().PixelPtr(x, y)[3] == 0) break;
        ++h;
    }
    return h;
}

TEST_F(DrawDataTest, BarsAreTheirValueOverTheTopOfTheCanvasHeight) {
    std::vector<int> data(99, 1);
    data[0] = 999;
    data[1] = 500;
    data[2] = 250;
    data[98] = 5000;  // above the top: drawn at full height
    DrawData d(198, 100);
    d.Init(99, 999, &data, {0, 1, 0, 1});
    const eng::Texture& t = *d.texture();
    EXPECT_EQ(BarHeight(t, 0), 100);
    EXPECT_EQ(BarHeight(t, 1), 100);  // two pixels a column
    EXPECT_EQ(BarHeight(t, 2), 50);
    EXPECT_EQ(BarHeight(t, 4), 25);
    EXPECT_EQ(BarHeight(t, 10), 0);
    EXPECT_EQ(BarHeight(t, 197), 100);
    const uint8_t* p = t.image().PixelPtr(0, 99);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);
    // Redrawn in place: a lower value leaves no trace of the old bar.
    data[0] = 0;
    d.DrawBrush();
    EXPECT_EQ(BarHeight(t, 0), 0);
}

TEST_F(DrawDataTest, TouchesSetAColumnByPosition) {
    std::vector<int> data(99, 1);
    DrawData d(99, 100);
    d.Init(99, 999, &data, {1, 0, 0, 1});
    d.OnMouseDown({0, 0.5f});
    EXPECT_EQ(data[0], 499);
    EXPECT_EQ(d.lastx, 0);
    d.OnMouseDown({0.999f, 0.1f});
    EXPECT_EQ(data[98], 99);
    // The right edge is past the last column: nothing.
    const std::vector<int> before = data;
    d.OnMouseDown({1.f, 0.7f});
    EXPECT_EQ(data, before);
    // The bottom edge gives 0 unless a least value is set.
    d.OnMouseDown({0.5f, 0});
    EXPECT_EQ(data[49], 0);
    d.minValue = 1;
    data[49] = 7;
    d.OnMouseDown({0.5f, 0});
    EXPECT_EQ(data[49], 1);
}

TEST_F(DrawDataTest, ADragOverColumnsFillsThemRisingFromTheLowerEnd) {
    struct Case {
        int fromValue, toValue;
        std::vector<int> between;  // levels 11, 12, 13
    } cases[] = {
        {100, 140, {110, 120, 130}},
        {100, 20, {80, 60, 40}},
        {100, 100, {100, 100, 100}},
        {100, 103, {100, 100, 100}},  // a step below 1 rounds to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromValue) + "->" + std::to_string(c.toValue));
        std::vector<int> data(99, 1);
        DrawData d(99, 100);
        d.Init(99, 999, &data, {1, 1, 0, 1});
        // Level 10 is column 9, level 14 column 13.
        data[9] = c.fromValue;
        d.lastx = 9;
        d.OnMouseMove({13.5f / 99, (c.toValue + 0.5f) / 999});
        EXPECT_EQ(data[13], c.toValue);
        EXPECT_EQ((std::vector<int>{data[10], data[11], data[12]}), c.between);
        EXPECT_EQ(d.lastx, 13);
        EXPECT_EQ(data[8], 1);
        EXPECT_EQ(data[14], 1);
    }
    // Backwards, from level 14 down to level 10.
    std::vector<int> data(99, 1);
    DrawData d(99, 100);
    d.Init(99, 999, &data, {1, 1, 0, 1});
    data[13] = 140;
    d.lastx = 13;
    d.OnMouseMove({9.5f / 99, 100.5f / 999});
    EXPECT_EQ((std::vector<int>{data[9], data[10], data[11], data[12], data[13]}),
              (std::vector<int>{100, 110, 120, 130, 140}));
}

}  // namespace
