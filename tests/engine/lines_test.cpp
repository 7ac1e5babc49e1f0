// Lines and rectangles in world space, checked by pixel probes of headless frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/draw.h"
#include "engine/lines.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/harness.h"

namespace {

const eng::Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

bool Lit(eng::Color c) { return c.R8() > 128 || c.G8() > 128 || c.B8() > 128; }

class Lines : public qtest::EngineTest {
protected:
    // A 100x100 frame, one world unit per pixel, the world origin near the centre.
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(100, 100);
        cam = eng::Node::Create("Main Camera")->AddComponent<eng::Camera>();
        cam->orthographicSize = 50;
        cam->pixelsPerUnit = 1;
        cam->backgroundColor = kBlack;
    }
    eng::LineRenderer* AddLines(const char* name, eng::Vec3 pos = {0, 0, 0}) {
        eng::Node* n = eng::Node::Create(name);
        n->position = pos;
        return n->AddComponent<eng::LineRenderer>();
    }
    // Columns of the frame row (y counted up from the bottom) that are lit, in [x0, x1).
    std::vector<int> LitColumns(const eng::Image& img, int yUp, int x0 = 0, int x1 = 100) {
        std::vector<int> out;
        for (int x = x0; x < x1; ++x)
            if (Lit(img.GetPixel(x, img.height - 1 - yUp))) out.push_back(x);
        return out;
    }
    std::vector<int> LitRows(const eng::Image& img, int x, int y0 = 0, int y1 = 100) {
        std::vector<int> out;
        for (int y = y0; y < y1; ++y)
            if (Lit(img.GetPixel(x, img.height - 1 - y))) out.push_back(y);
        return out;
    }
    eng::Color At(const eng::Image& img, int x, int yUp) { return img.GetPixel(x, img.height - 1 - yUp); }
    eng::Camera* cam = nullptr;
};

TEST_F(Lines, GridDrawsOneLinePerCellBorderAndNothingInside) {
    auto* grid = AddLines("grid");
    grid->AddGrid({-40, -40, 80, 80}, 8, 8, kWhite);
    EXPECT_EQ(grid->shapeCount(), 18u) << "9 vertical and 9 horizontal lines";
    Step();
    eng::Image img = Frame();
    // Vertical lines sit one cell (10 px) apart; a row through cell centres
    // crosses exactly nine one-pixel lines.
    std::vector<int> cols = LitColumns(img, 54);
    ASSERT_EQ(cols.size(), 9u);
    for (size_t i = 1; i < cols.size(); ++i) EXPECT_EQ(cols[i] - cols[i - 1], 10) << "column " << cols[i];
    std::vector<int> rows = LitRows(img, cols[0] + 5);
    ASSERT_EQ(rows.size(), 9u);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], 10) << "row " << rows[i];
    // The corners of the grid meet: both outer lines reach the corner pixel.
    EXPECT_TRUE(Lit(At(img, cols.front(), rows.front())));
    EXPECT_TRUE(Lit(At(img, cols.back(), rows.back())));
    // Nothing beyond the grid.
    EXPECT_TRUE(LitColumns(img, 54, 0, cols.front()).empty());
    EXPECT_TRUE(LitColumns(img, 54, cols.back() + 1, 100).empty());
    EXPECT_TRUE(LitColumns(img, rows.back() + 2).empty());
}

TEST_F(Lines, ShapesFollowTheNodeAndTheirWidth) {
    struct Case {
        const char* what;
        float nodeX;
        float width;
        int firstColumnShift;  // against the line of the first case
        size_t litColumns;
    };
    const Case cases[] = {
        {"one pixel", 0, 1, 0, 1},
        {"moved by the node", 7, 1, 7, 1},
        {"three pixels wide", 0, 3, 0, 3},
    };
    int base = -1;
    auto* l = AddLines("line");
    l->AddLine({0, -30}, {0, 30}, kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l->node()->position.x = c.nodeX;
        l->width = c.width;
        Step();
        std::vector<int> cols = LitColumns(Frame(), 50);
        ASSERT_EQ(cols.size(), c.litColumns);
        if (base < 0) base = cols[0];
        EXPECT_EQ(cols[0] - base, c.firstColumnShift);
        for (size_t i = 1; i < cols.size(); ++i) EXPECT_EQ(cols[i], cols[i - 1] + 1);
    }
}

TEST_F(Lines, RectanglesOutlinedFilledAndDiagonals) {
    auto* l = AddLines("shapes");
    l->AddRect({-40, 10, 20, 20}, kWhite);              // outline, upper left
    l->AddFilledRect({10, 10, 20, 20}, {1, 0, 0, 0.5f});  // half-transparent red, upper right
    l->AddLine({-40, -40}, {-10, -10}, kBlue);           // diagonal, lower left
    Step();
    eng::Image img = Frame();
    // Outline: its left and right edges cross a middle row, its inside stays dark.
    std::vector<int> cols = LitColumns(img, 49 + 20, 0, 50);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1] - cols[0], 20);
    EXPECT_FALSE(Lit(At(img, cols[0] + 10, 49 + 20)));
    // Filled: blended over the black background at half strength.
    eng::Color f = At(img, 70, 69);
    EXPECT_NEAR(f.R8(), 128, 3);
    EXPECT_EQ(f.G8(), 0);
    // Diagonal: lit along it (within a pixel of where the camera puts its
    // points), dark off it.
    auto blueNear = [&](eng::Vec2 world) {
        eng::Vec3 p = cam->WorldToScreenPoint({world.x, world.y, 0});
        int hits = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                hits += At(img, int(p.x) + dx, int(p.y) + dy).B8() > 128 ? 1 : 0;
        return hits;
    };
    for (float t : {-35.f, -25.f, -15.f}) EXPECT_GE(blueNear({t, t}), 3) << t;
    EXPECT_EQ(blueNear({-25, -15}), 0) << "nothing 10 units off the diagonal";
    EXPECT_EQ(blueNear({-5, -5}), 0) << "nothing past its end";
}

TEST_F(Lines, PainterOrderWithSprites) {
    // A red square sprite at z 0 and a white line across it, once behind
    // (larger z) and once in front.
    auto tex = eng::Texture::Create(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) tex->SetPixel(x, y, kRed);
    tex->Apply();
    eng::Node* sn = eng::Node::Create("sprite");
    auto* sr = sn->AddComponent<eng::SpriteRenderer>();
    sr->sprite = eng::Sprite::Create(tex, {0, 0, 20, 20}, {0.5f, 0.5f}, 1);
    auto* l = AddLines("line");
    l->width = 3;
    l->AddLine({-30, 0}, {30, 0}, kWhite);
    struct Case {
        const char* what;
        float lineZ;
        bool lineShows;
    };
    const Case cases[] = {{"line behind", 1, false}, {"line in front", -1, true}, {"equal z, made later", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l->node()->position.z = c.lineZ;
        Step();
        eng::Image img = Frame();
        std::vector<int> rows = LitRows(img, 50, 40, 60);  // column through the sprite
        bool white = false;
        for (int y : rows) white = white || (At(img, 50, y).G8() > 200);
        EXPECT_EQ(white, c.lineShows);
        EXPECT_GT(At(img, 50, 43).R8(), 200) << "the sprite shows off the line";
        EXPECT_GT(At(img, 25, 49).G8() + At(img, 25, 50).G8() + At(img, 25, 48).G8(), 200)
            << "the line shows beside the sprite";
    }
}

TEST_F(Lines, AllShapesOfARendererAreOneGeometryCall) {
    auto* l = AddLines("grid");
    l->AddGrid({-45, -45, 90, 90}, 90, 90, kWhite);
    l->AddRect({-5, -5, 10, 10}, kRed);
    l->AddFilledRect({0, 0, 3, 3}, kBlue);
    eng::CameraView view;
    view.originX = -50;
    view.originY = -50;
    view.tpu = 1;
    view.w = view.h = 100;
    view.visible = {-50, -50, 100, 100};
    eng::DrawList list;
    l->Collect(list, view);
    EXPECT_EQ(list.size(), 1u);
    list.Draw(eng::Engine::Get().backend()->renderer());
    EXPECT_EQ(list.lastCalls(), 1);
}

TEST_F(Lines, ColourMultipliesAndClearEmpties) {
    auto* l = AddLines("line");
    l->width = 2;
    l->AddLine({-30, 0}, {30, 0}, kWhite);
    l->color = {0, 1, 0, 1};
    Step();
    eng::Image img = Frame();
    std::vector<int> rows = LitRows(img, 50);
    ASSERT_FALSE(rows.empty());
    eng::Color c = At(img, 50, rows[0]);
    EXPECT_EQ(c.R8(), 0);
    EXPECT_GT(c.G8(), 250);
    l->Clear();
    Step();
    EXPECT_TRUE(LitRows(Frame(), 50).empty());
}

}  // namespace
