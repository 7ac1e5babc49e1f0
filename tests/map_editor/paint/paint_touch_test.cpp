// Canvas touches: taps flip the page and paint nothing, a drag paints once a
// frame after crossing the threshold, two fingers never paint, and the two
// sliders' formulas.
#include <gtest/gtest.h>

#include "engine/texture.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/PaintTouch.h"

namespace {

class PaintTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dm.Init(200, 300);
        auto dot = eng::Texture::Create(1, 1);
        dot->SetPixel(0, 0, {1, 1, 1, 1});
        dot->Apply();
        dm.brushTypeTexture = dot;
        dm.brushScale = 1;
        touch.SetViewHeight(300);
    }
    int Covered() const {
        int n = 0;
        for (int y = 0; y < dm.height; ++y)
            for (int x = 0; x < dm.width; ++x) n += dm.PixelPtr(x, y)[3] > 0;
        return n;
    }
    DrawManager dm;
    PaintTouch touch{dm};
};

TEST_F(PaintTouchTest, ATapPaintsNothingAndFlipsThePage) {
    touch.Down({50, 50}, 1);
    touch.Move({53, 52}, 1);  // within 5 px
    touch.Frame();
    EXPECT_EQ(touch.Up(0), 1);
    touch.Down({50, 50}, 1);
    EXPECT_EQ(touch.Up(1), 0);
    touch.Down({50, 50}, 1);
    EXPECT_EQ(touch.Up(2), 1);
    EXPECT_EQ(Covered(), 0);
    EXPECT_EQ(dm.UndoDepth(), 0u);
}

TEST_F(PaintTouchTest, ADragPaintsFromTheMoveAfterTheThresholdOnceAFrame) {
    touch.Down({50, 50}, 1);
    touch.Move({60, 50}, 1);  // crosses the threshold: no paint yet
    touch.Frame();
    EXPECT_EQ(Covered(), 0);
    // Three move events in one frame: one stroke point, the latest.
    touch.Move({70, 50}, 1);
    touch.Move({80, 50}, 1);
    touch.Move({90, 100}, 1);
    touch.Frame();
    EXPECT_EQ(Covered(), 1);
    EXPECT_EQ(dm.PixelPtr(89, 199)[3], 255);  // y flipped with the view height
    touch.Move({100, 100}, 1);
    touch.Frame();
    EXPECT_EQ(Covered(), 11);
    EXPECT_EQ(touch.Up(0), 0);  // a stroke does not flip the page
    EXPECT_EQ(dm.UndoDepth(), 1u);
    // The next touch starts a new stroke: nothing joins it to the old one.
    touch.Down({10, 10}, 1);
    touch.Move({20, 10}, 1);
    touch.Move({30, 10}, 1);
    touch.Frame();
    touch.Up(0);
    EXPECT_EQ(Covered(), 12);
}

TEST_F(PaintTouchTest, TwoFingersPaintNothingAndDoNotFlip) {
    touch.Down({50, 50}, 1);
    touch.Down({150, 150}, 2);
    touch.Move({70, 50}, 2);
    touch.Frame();
    touch.Move({90, 50}, 2);
    touch.Frame();
    EXPECT_EQ(touch.Up(0), 0);
    EXPECT_EQ(touch.Up(0), 0);
    EXPECT_EQ(Covered(), 0);
}

TEST_F(PaintTouchTest, TheEraserCursorShowsOnlyWhileErasing) {
    dm.eraser = true;
    touch.Down({50, 50}, 1);
    EXPECT_FALSE(touch.cursorShown());
    touch.Move({60, 50}, 1);
    EXPECT_TRUE(touch.cursorShown());
    EXPECT_EQ(touch.cursor().x, 60);
    touch.Up(0);
    EXPECT_FALSE(touch.cursorShown());
}

TEST(PaintSliders, WidthAndTransparency) {
    EXPECT_FLOAT_EQ(paint::BrushScaleFor(20, 100), 0.5f);
    EXPECT_FLOAT_EQ(paint::BrushScaleFor(0, 100), 0.1f);
    EXPECT_FLOAT_EQ(paint::BrushScaleFor(100, 100), 2.1f);
    EXPECT_FLOAT_EQ(paint::AlphaFor(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(paint::AlphaFor(100, 100), 1.0f);
}

}  // namespace
