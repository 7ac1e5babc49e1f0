// Cutting sprites out of character sheets and tilesets: rectangles from the
// bottom-left, pivots, pixels per unit, and what a real sheet read through
// the image pool shows on a headless frame.
#include <gtest/gtest.h>

#include <string>

#include "data/config.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "shell/media/PoolHandler.h"
#include "support/harness.h"
#include "world/sprites/SpriteExtend.h"

namespace {

// One row of the rectangle tables: a sheet size in pixels, a cell index counted row by row from
// the top left, and the rectangle wanted, whose y is measured up from the bottom edge of the
// sheet.
struct RectCase {
    const char* what;
    float w, h;
    int index;
    eng::Rect want;
};

// Uses EXPECT, not ASSERT, so a wrong rectangle reports all four numbers with the label of its
// row.
void ExpectRect(const eng::Rect& got, const eng::Rect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.w, want.w) << what;
    EXPECT_FLOAT_EQ(got.h, want.h) << what;
}

TEST(SpriteExtendRects, HeadSquares) {
    const RectCase cases[] = {
        {"tall cells 32x48, cell 0: the top square", 128, 192, 0, {0, 160, 32, 32}},
        {"tall cells, cell 5 (column 1, row 1)", 128, 192, 5, {32, 112, 32, 32}},
        {"tall cells, cell 15 (bottom right)", 128, 192, 15, {96, 16, 32, 32}},
        {"wide cells 48x32, cell 0: the left square", 192, 128, 0, {0, 96, 32, 32}},
        {"wide cells, cell 6 (column 2, row 1)", 192, 128, 6, {96, 64, 32, 32}},
        {"square cells: the whole cell", 128, 128, 0, {0, 96, 32, 32}},
        {"square cells, cell 9", 128, 128, 9, {32, 32, 32, 32}},
        {"fractional cells are not rounded", 130, 200, 1, {32.5f, 167.5f, 32.5f, 32.5f}},
    };
    // The sheet is cut into 4 x 4 cells and the square takes the shorter side of a cell. Cell 5 of
    // 128x192: cells are 32x48, its bottom edge is 192 - 2 * 48 = 96, and the 32-pixel square is
    // pushed to the top, so y = 96 + 16 = 112. When cells are wider than high, the square stays at
    // the left edge instead.
    for (const RectCase& c : cases) ExpectRect(SpriteExtend::HeadRect(c.w, c.h, c.index), c.want, c.what);
}

TEST(SpriteExtendRects, CellsAndTiles) {
    const RectCase cells[] = {
        {"cell 0 is the top-left cell", 128, 192, 0, {0, 144, 32, 48}},
        {"cell 6 (column 2, row 1)", 128, 192, 6, {64, 96, 32, 48}},
        {"cell 12 is at the bottom", 128, 192, 12, {0, 0, 32, 48}},
        {"quarter cells of an odd size", 130, 190, 5, {32.5f, 95, 32.5f, 47.5f}},
    };
    // The whole cell, with the row flipped: cell 6 is column 2, row 1, so x = 2 * 32 = 64 and y =
    // 192 - 2 * 48 = 96.
    for (const RectCase& c : cells) ExpectRect(SpriteExtend::CellRect(c.w, c.h, c.index), c.want, c.what);
    const RectCase tiles[] = {
        {"tile 0 of 256x512", 256, 512, 0, {0, 480, 32, 32}},
        {"tile 9 of 256x512: second row from the top", 256, 512, 9, {32, 448, 32, 32}},
        {"tile 10 of 256x256", 256, 256, 10, {64, 192, 32, 32}},
        {"tile 63 of 256x256: bottom right", 256, 256, 63, {224, 0, 32, 32}},
        {"a 512-wide sheet has 64-pixel tiles", 512, 512, 9, {64, 384, 64, 64}},
    };
    // There are eight tiles in a row and they are square, so the side is the width divided by 8
    // and the height only sets where the top row lies. Tile 9 of 512x512 is column 1, row 1: x =
    // 64, y = 512 - 2 * 64 = 384.
    for (const RectCase& c : tiles) ExpectRect(SpriteExtend::TileRect(c.w, c.h, c.index), c.want, c.what);
}

TEST(SpriteExtendRects, CreatedSpritesCarryPivotAndScale) {
    auto tileset = eng::Texture::Create(256, 512);
    auto sheet = eng::Texture::Create(128, 192);
    struct Case {
        const char* what;
        std::shared_ptr<eng::Sprite> sprite;
        eng::Rect rect;
        eng::Vec2 pivot;
        // Size is the pixel size over pixelsPerUnit, and the corner is minus the pivot times that
        // size: for the role cell 48 / 32 = 1.5 high, starting at -0.2 * 1.5 = -0.3.
        eng::Rect local;  // the quad in world units
    };
    const Case cases[] = {
        {"map tile 9: one cell, centred", SpriteExtend::CreateMaptile(tileset, 9), {32, 448, 32, 32}, {0.5f, 0.5f},
         {-0.5f, -0.5f, 1, 1}},
        // The anchor is one fifth of the cell height above its bottom edge.
        {"role cell 6: anchored at the feet", SpriteExtend::CreateRole(sheet, 6), {64, 96, 32, 48}, {0.5f, 0.2f},
         {-0.5f, -0.3f, 1, 1.5f}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.sprite) << c.what;
        // The first letter of the label picks the expected texture, so a new map tile row must
        // begin with 'm' and a role row must not.
        EXPECT_EQ(c.sprite->texture, c.what[0] == 'm' ? tileset : sheet) << c.what;
        ExpectRect(c.sprite->rect, c.rect, c.what);
        EXPECT_FLOAT_EQ(c.sprite->pivot.x, c.pivot.x) << c.what;
        EXPECT_FLOAT_EQ(c.sprite->pivot.y, c.pivot.y) << c.what;
        EXPECT_FLOAT_EQ(c.sprite->pixelsPerUnit, 32) << c.what;
        ExpectRect(c.sprite->LocalBounds(), c.local, c.what);
    }
    // Without a texture both functions return an empty pointer, not a sprite that has no image.
    EXPECT_FALSE(SpriteExtend::CreateMaptile(nullptr, 0));
    EXPECT_FALSE(SpriteExtend::CreateRole(nullptr, 0));
}

// A 128x192 character sheet on disk: each cell's top 32 rows (its head) in
// one colour of its own, the rest of the cell in another.
class SpriteExtendSheet : public qtest::EngineTest {
protected:
    void SetUp() override {
        // The base class goes first because tmp_ is used two lines below, and both settings are in
        // place before the library folder is asked for.
        EngineTest::SetUp();
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "proj";
        auto t = eng::Texture::Create(128, 192);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 128; ++x) {
                // Texture rows count up from the bottom, cells from the top: y = 112 gives 112 /
                // 48 = 2, so row 3 - 2 = 1.
                const int col = x / 32, rowFromTop = 3 - y / 48;
                // Within a cell the lowest 16 rows are body and the 32 above them head: cell 5
                // covers y 96 to 143, its head 112 to 143.
                const bool head = y % 48 >= 16;
                t->SetPixel(x, y, CellColor(col + 4 * rowFromTop, head));
            }
        path_ = Config::CharacterLibFolder() + "hero.png";
        ASSERT_TRUE(eng::files::WriteFileAtomic(path_, *t->EncodePNG()));
    }
    void TearDown() override {
        // Config is shared by the whole test process, so later tests need the flag back.
        Config::isGame = true;
        EngineTest::TearDown();
    }
    static eng::Color CellColor(int cell, bool head) {
        // Red is the cell number times 16, at most 15 * 16 = 240, so no two cells share a colour;
        // green and blue tell head from body.
        return eng::Color::FromRGBA8(static_cast<uint8_t>(cell * 16), head ? 200 : 40, head ? 60 : 220, 255);
    }
    std::string path_;
};

TEST_F(SpriteExtendSheet, HeadAndRoleComeFromThePooledSheet) {
    eng::Node* n = eng::Node::Create("icon");
    auto* r = n->AddComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(SpriteExtend::SetSpriteHead(r, path_, 5));
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->texture, ImagePool::Inst().GetTexture(path_)) << "the pooled texture, not a copy";
    ExpectRect(r->sprite->rect, {32, 112, 32, 32}, "head of cell 5");
    EXPECT_FLOAT_EQ(r->sprite->pixelsPerUnit, 100);
    // Every pixel of the cut is the head of cell 5: the rows were read the right way up.
    const eng::Rect h = r->sprite->rect;
    // A step of 31 visits the first and last pixel in each direction, the corners x 32 and 63, y
    // 112 and 143. Had the file been read upside down, y = 112 would show row 191 - 112 = 79,
    // which belongs to cell 9.
    for (int y = static_cast<int>(h.y); y < static_cast<int>(h.y + h.h); y += 31)
        for (int x = static_cast<int>(h.x); x < static_cast<int>(h.x + h.w); x += 31)
            EXPECT_EQ(r->sprite->texture->GetPixel(x, y), CellColor(5, true)) << x << "," << y;

    // The same renderer now gets the whole cell, at 32 pixels a unit and with a centred pivot,
    // unlike CreateRole, which anchors at 0.2.
    ASSERT_TRUE(SpriteExtend::SetSpriteRole(r, path_, 5));
    ExpectRect(r->sprite->rect, {32, 96, 32, 48}, "role cell 5");
    EXPECT_FLOAT_EQ(r->sprite->pixelsPerUnit, 32);
    EXPECT_FLOAT_EQ(r->sprite->pivot.y, 0.5f);
}

TEST_F(SpriteExtendSheet, AMissingSheetLeavesTheRendererAlone) {
    eng::Node* n = eng::Node::Create("icon");
    auto* r = n->AddComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(SpriteExtend::SetSpriteHead(r, path_, 0));
    // Keeps the sprite pointer, so the check below proves that a failed call left the very same
    // object in place.
    const auto before = r->sprite;
    const std::string missing = Config::CharacterLibFolder() + "nobody.png";
    EXPECT_FALSE(SpriteExtend::SetSpriteHead(r, missing, 0));
    EXPECT_FALSE(SpriteExtend::SetSpriteRole(r, missing, 0));
    EXPECT_EQ(r->sprite, before);
    EXPECT_FALSE(SpriteExtend::SetSpriteHead(nullptr, path_, 0));
}

TEST_F(SpriteExtendSheet, TheHeadShowsOnAFrame) {
    UseHeadless(64, 64);
    auto* cam = eng::Node::Create("cam")->AddComponent<eng::Camera>();
    cam->orthographicSize = 0.32f;  // 64 pixels span 0.64 units: 100 pixels a unit
    cam->pixelsPerUnit = 100;
    cam->backgroundColor = {0, 0, 0, 1};
    eng::Node* n = eng::Node::Create("icon");
    auto* r = n->AddComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(SpriteExtend::SetSpriteHead(r, path_, 6));
    Step();
    eng::Image img = Frame();
    // The 32-pixel head fills the middle 32x32 pixels of the frame; outside is the background.
    for (auto [x, y] : {std::pair{20, 20}, {32, 32}, {43, 43}, {20, 43}})
        EXPECT_EQ(img.GetPixel(x, y), CellColor(6, true)) << x << "," << y;
    // The head covers pixels 16 to 47 both ways, so 10 and 53 lie just outside, one point on each
    // side of it.
    for (auto [x, y] : {std::pair{10, 32}, {53, 32}, {32, 10}, {32, 53}})
        EXPECT_EQ(img.GetPixel(x, y), (eng::Color{0, 0, 0, 1})) << x << "," << y;
}

}  // namespace
