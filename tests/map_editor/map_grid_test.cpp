// The event grid of the map editor: icons per cell (placeholder, start
// marker, tile, character head), moving and removing them, the grid lines,
// and what a headless frame shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/config.h"
#include "data/records/map_records.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "map_editor/tiles/MapGrid.h"
#include "support/harness.h"

namespace {

// Full-strength red has the same value in the tileset texture and in the rendered frame, so tile
// pixels can be compared for exact equality.
const eng::Color kRed{1, 0, 0, 1};

// Gives each head cell its own red channel: cell 6 gets 20 + 60 = 80, cell 9 gets 110. The highest
// cell of a 4x4 sheet, 15, gets 170, so the cast to a byte never wraps and no two cells share a
// colour.
eng::Color HeadColor(int cell) { return eng::Color::FromRGBA8(static_cast<uint8_t>(20 + cell * 10), 30, 200, 255); }

// Prepares what the icon cases draw from: a character sheet on disk, which the grid has to load by
// name, and a tileset held in memory, which is handed to the grid directly. Tests still have to
// call SetMap themselves, since the grid has no size chosen here.
class MapGridTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        // The project path must point into the temporary folder before the sheet is written below,
        // because CharacterLibFolder() is asked for the destination.
        Config::ProjectPath = tmp_ / "proj";
        // A 128x128 character sheet of square cells, each a colour of its own.
        auto sheet = eng::Texture::Create(128, 128);
        // Texture rows count from the bottom while cells count from the top left, hence the 3 - y
        // / 32. Pixel (64, 64) gives 2 + 4 * (3 - 2) = cell 6.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) sheet->SetPixel(x, y, HeadColor(x / 32 + 4 * (3 - y / 32)));
        ASSERT_TRUE(eng::files::WriteFileAtomic(Config::CharacterLibFolder() + "people.png", *sheet->EncodePNG()));
        // A 256x256 tileset: tile 10 red, the rest transparent.
        tileset = eng::Texture::Create(256, 256);
        // With 32-pixel tiles there are 8 in a row, so tile 10 is column 2 of the second row from
        // the top. Counted from the bottom that row starts at 256 - 64 = 192.
        for (int y = 192; y < 224; ++y)
            for (int x = 64; x < 96; ++x) tileset->SetPixel(x, y, kRed);
        grid = MapGrid::Create();
        grid->SetTileSetImage(tileset);
    }
    void TearDown() override {
        // The flag is static and outlives the fixture, so it is put back for whatever test runs
        // next in the same process.
        Config::isGame = true;
        EngineTest::TearDown();
    }
    static eng::Vec3 WorldOf(eng::SpriteRenderer* r) { return eng::WorldPosition(r->node()); }

    std::shared_ptr<eng::Texture> tileset;
    MapGrid* grid = nullptr;
};

// The map's top-left corner sits at the world origin and rows run towards negative y, so the
// grid's node is centred at half the width and minus half the height. For 12x10 cells of size 2
// that is a scale of 24 by 20 at (12, -10).
TEST_F(MapGridTest, LaysItselfOverTheMap) {
    struct Case {
        int w, h;
        float tw;
    } cases[] = {{10, 10, 1}, {96, 40, 1}, {12, 10, 2}};
    // One grid is laid out again for each case, so every round after the first also starts with an
    // icon left over from the previous size.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        grid->SetMap(c.w, c.h, c.tw);
        const eng::Node* n = grid->node();
        EXPECT_EQ(grid->Col, c.w);
        EXPECT_EQ(grid->Row, c.h);
        EXPECT_FLOAT_EQ(n->scale.x, c.w * c.tw);
        EXPECT_FLOAT_EQ(n->scale.y, c.h * c.tw);
        EXPECT_FLOAT_EQ(n->position.x, c.w * c.tw * 0.5f);
        EXPECT_FLOAT_EQ(n->position.y, -c.h * c.tw * 0.5f);
        EXPECT_FLOAT_EQ(n->position.z, -18);
        EXPECT_EQ(grid->slotCount(), static_cast<size_t>(c.w * c.h));
        EXPECT_FLOAT_EQ(grid->material().GetFloat(MapGrid::kTickWidth), c.tw);
        EXPECT_EQ(grid->lines()->shapeCount(), static_cast<size_t>(c.w + 1 + c.h + 1)) << "a line per cell border";
        // The last cell's centre, and an icon there keeps its world size.
        const int last = c.w * c.h - 1;
        // For the 12x10 map with cells of 2 the last index is 119, column 11 of row 9, whose
        // centre is (23, -19).
        const eng::Vec3 v = grid->IntToVector(last);
        EXPECT_FLOAT_EQ(v.x, c.tw * (c.w - 0.5f));
        EXPECT_FLOAT_EQ(v.y, -c.tw * (c.h - 0.5f));
        EXPECT_FLOAT_EQ(v.z, -18);
        grid->SetTileIcon(last, "", 0);
        eng::SpriteRenderer* icon = grid->IconAt(last);
        ASSERT_TRUE(icon);
        // The world position is worked out through the scaled grid node, so it is compared with a
        // tolerance and not exactly.
        EXPECT_NEAR(WorldOf(icon).x, v.x, 1e-4);
        EXPECT_NEAR(WorldOf(icon).y, v.y, 1e-4);
        EXPECT_NEAR(WorldOf(icon).z, -18, 1e-4);
        const eng::Rect b = icon->WorldBounds();
        EXPECT_NEAR(b.w, 0.8f, 1e-4) << "32 pixels at 100 a unit, scaled 2.5, whatever the grid's scale";
        EXPECT_NEAR(b.h, 0.8f, 1e-4);
        EXPECT_EQ(icon->node()->layer, grid->node()->layer);
    }
}

TEST_F(MapGridTest, IconsTakeTheirGraphic) {
    grid->SetMap(10, 10, 1);
    struct Case {
        const char* what;
        std::string icon;
        int index;
        bool placeholder, hero;
        // In texture pixels with y counted from the bottom. Head cell 6 is column 2 of row 1 in a
        // 128-pixel sheet, so its y is 128 - 64 = 64.
        eng::Rect rect;  // for cut graphics
        // Left null for the head, since the grid loads that sheet from disk itself and the test
        // holds no pointer to compare with.
        std::shared_ptr<eng::Texture> texture;
    };
    const Case cases[] = {
        {"no graphic: the placeholder", "", 0, true, false, {}, nullptr},
        {"the start marker", "hero", 3, false, true, {}, nullptr},
        {"tile 10: the square at x 64 in the second row from the top", "[tile]", 10, false, false,
         {64, 192, 32, 32}, tileset},
        {"a character head: cell 6 of a square-celled sheet", "people.png", 6, false, false, {64, 64, 32, 32},
         nullptr},
        {"a sheet that cannot be loaded: the placeholder", "nobody.png", 0, true, false, {}, nullptr},
    };
    eng::Node* node7 = nullptr;
    // All cases go to cell 7 in turn without clearing it, so each one also proves that the graphic
    // of the case before is fully replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->SetTileIcon(7, c.icon, c.index);
        eng::SpriteRenderer* r = grid->IconAt(7);
        ASSERT_TRUE(r);
        if (!node7) node7 = r->node();
        EXPECT_EQ(r->node(), node7) << "setting a cell again reuses its icon";
        EXPECT_NEAR(WorldOf(r).x, 7.5f, 1e-4);
        EXPECT_NEAR(WorldOf(r).y, -0.5f, 1e-4);
        if (c.placeholder) {
            EXPECT_EQ(r->sprite, grid->emptySprite);
        } else if (c.hero) {
            EXPECT_EQ(r->sprite, grid->heroSprite);
        } else {
            ASSERT_TRUE(r->sprite);
            EXPECT_EQ(r->sprite->rect, c.rect);
            if (c.texture) {
                EXPECT_EQ(r->sprite->texture, c.texture);
            }
            EXPECT_FLOAT_EQ(r->sprite->pivot.x, 0.5f);
            EXPECT_FLOAT_EQ(r->sprite->pivot.y, 0.5f);
            EXPECT_FLOAT_EQ(r->sprite->pixelsPerUnit, 100);
        }
    }
    // The cases above only compare pointers, which would also match if both sprites were null or
    // were the same one. These checks rule that out.
    ASSERT_TRUE(grid->emptySprite);
    ASSERT_TRUE(grid->heroSprite);
    EXPECT_NE(grid->emptySprite, grid->heroSprite);
}

TEST_F(MapGridTest, MovingAndRemovingIcons) {
    grid->SetMap(10, 10, 1);
    grid->SetTileIcon(12, "hero", 0);
    grid->SetTileIcon(40, "", 0);
    eng::SpriteRenderer* from12 = grid->IconAt(12);
    // A handle turns false once its object is destroyed, so it can be tested after the move below,
    // where a plain pointer would dangle. The icon from cell 12 survives the move, so a pointer is
    // enough for it.
    eng::Handle<eng::SpriteRenderer> at40 = grid->IconAt(40);

    // A move clears its target first in effect, so source and target being the same cell needs its
    // own treatment or the icon would be lost.
    grid->SetHeadIconPos(12, 12);
    EXPECT_EQ(grid->IconAt(12), from12) << "a move onto its own cell changes nothing";
    EXPECT_NEAR(WorldOf(from12).x, 2.5f, 1e-4);

    // Cell 40 is column 0 of row 4 on a map 10 wide, so the moved icon must end up at (0.5, -4.5).
    grid->SetHeadIconPos(12, 40);
    EXPECT_EQ(grid->IconAt(40), from12);
    EXPECT_EQ(grid->IconAt(12), nullptr);
    EXPECT_FALSE(at40) << "the icon that stood on the target is destroyed";
    EXPECT_NEAR(WorldOf(from12).x, 0.5f, 1e-4);
    EXPECT_NEAR(WorldOf(from12).y, -4.5f, 1e-4);

    grid->SetHeadIconPos(55, 40);  // from an empty cell: the target is emptied too
    EXPECT_EQ(grid->IconAt(40), nullptr);

    // Cells beyond the map are ignored.
    grid->SetTileIcon(100, "", 0);
    grid->SetTileIcon(-1, "", 0);
    grid->DestoryObj(100);
    grid->DestoryObj(-1);
    grid->SetHeadIconPos(3, 100);
    size_t icons = 0;
    // Cells 12 and 40 were both emptied above, so any icon counted here was made by one of the
    // out-of-range calls.
    for (size_t i = 0; i < grid->slotCount(); ++i) icons += grid->IconAt(static_cast<int>(i)) != nullptr;
    EXPECT_EQ(icons, 0u);

    grid->SetTileIcon(1, "", 0);
    grid->SetTileIcon(2, "", 0);
    eng::Handle<eng::SpriteRenderer> one = grid->IconAt(1);
    grid->DestoryObj(1);
    EXPECT_FALSE(one);
    EXPECT_EQ(grid->IconAt(1), nullptr);
    EXPECT_TRUE(grid->IconAt(2));
    eng::Handle<eng::SpriteRenderer> two = grid->IconAt(2);
    grid->SetMap(20, 10, 1);
    EXPECT_FALSE(two) << "a new layout removes every icon";
}

TEST_F(MapGridTest, HidingTheLinesKeepsTheIcons) {
    grid->SetMap(10, 10, 1);
    grid->SetTileIcon(5, "", 0);
    grid->SetVisable(false);
    EXPECT_FALSE(grid->linesVisible());
    EXPECT_TRUE(grid->IconAt(5)->IsActiveAndEnabled());
    grid->SetVisable(true);
    EXPECT_TRUE(grid->linesVisible());
}

// Covers the choice of graphic for an event and the precedence on a shared cell: the start marker
// replaces the event's head, but only when the map's own id, 4 here, equals the start map.
TEST_F(MapGridTest, EventsShowTheirFirstPageAndTheStartShowsTheHero) {
    MapInfoModel map(10, 10, 0, 4, "");
    auto event = [](int pos, std::vector<std::pair<std::string, int>> pages) {
        MapElementModel ev;
        ev.Pos = pos;
        for (auto& [path, index] : pages) {
            EventPageModel p;
            p.HeadPath = path;
            p.HeadIndex = index;
            ev.PageList.push_back(p);
        }
        return ev;
    };
    map.MapEventList = {
        event(0, {}),                                   // no page at all
        event(1, {{"[t]", 10}, {"people.png", 2}}),     // the first page counts
        event(2, {{"people.png", 6}}),
        event(3, {{"", 0}}),
        event(9, {{"people.png", 1}}),                  // the start is on this cell too
    };
    // Both outputs start with values that are wrong on purpose, so the check fails if EventIcon
    // leaves them untouched for an event without pages.
    std::string icon = "x";
    int index = 7;
    MapGrid::EventIcon(map.MapEventList[0], icon, index);
    EXPECT_EQ(icon, "");
    EXPECT_EQ(index, 0);

    struct Case {
        const char* what;
        int startMap, startPos;
        bool heroAt9;
    } cases[] = {{"the game starts on this map", 4, 9, true}, {"the game starts elsewhere", 5, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Laying out the map again drops the icons of the previous case, so a start marker from
        // the first round cannot linger into the second.
        grid->SetMap(10, 10, 1);
        grid->ShowEvents(map, c.startMap, c.startPos);
        ASSERT_TRUE(grid->IconAt(0));
        EXPECT_EQ(grid->IconAt(0)->sprite, grid->emptySprite) << "an event without pages shows the placeholder";
        ASSERT_TRUE(grid->IconAt(1) && grid->IconAt(1)->sprite);
        // The path is "[t]" here and "[tile]" in the single-icon test; both must lead to the
        // tileset.
        EXPECT_EQ(grid->IconAt(1)->sprite->texture, tileset);
        EXPECT_EQ(grid->IconAt(1)->sprite->rect, (eng::Rect{64, 192, 32, 32}));
        ASSERT_TRUE(grid->IconAt(2) && grid->IconAt(2)->sprite);
        EXPECT_EQ(grid->IconAt(2)->sprite->rect, (eng::Rect{64, 64, 32, 32}));
        EXPECT_EQ(grid->IconAt(3)->sprite, grid->emptySprite);
        ASSERT_TRUE(grid->IconAt(9));
        // Comparing the equality with the flag lets one line demand the marker in the first case
        // and forbid it in the second.
        EXPECT_EQ(grid->IconAt(9)->sprite == grid->heroSprite, c.heroAt9);
        EXPECT_EQ(grid->IconAt(4), nullptr);
    }
}

// A 4x3 map seen at 100 pixels a unit: cell (c, r) is the 100-pixel square at
// (100c, 100r) of the frame.
TEST_F(MapGridTest, IconsAndLinesOnAFrame) {
    UseHeadless(400, 300);
    auto* cam = eng::Node::Create("cam")->AddComponent<eng::Camera>();
    cam->node()->position = {2, -1.5f, 0};
    // Half the visible height in units: 2 * 1.5 * 100 fills the 300 pixels, and the 4:3 frame then
    // shows 4 units across. With the camera at the map's centre the map fills the frame exactly.
    cam->orthographicSize = 1.5f;
    cam->pixelsPerUnit = 100;
    const eng::Color bg = eng::Color::FromRGBA8(0, 90, 0, 255);
    cam->backgroundColor = bg;

    MapInfoModel map(4, 3, 0, 1, "");
    MapElementModel noPage;
    noPage.Pos = 0;
    MapElementModel tile;
    tile.Pos = 1;
    tile.PageList.resize(1);
    tile.PageList[0].HeadPath = "[t]";
    tile.PageList[0].HeadIndex = 10;
    MapElementModel person;
    person.Pos = 2;
    person.PageList.resize(1);
    person.PageList[0].HeadPath = "people.png";
    person.PageList[0].HeadIndex = 9;
    map.MapEventList = {noPage, tile, person};
    grid->SetMap(4, 3, 1);
    // The start is on cell 3, which has no event, so the marker has to appear without one.
    grid->ShowEvents(map, 1, 3);
    Step();
    eng::Image img = Frame();
    Dump("map_grid_icons");
    auto centre = [&](int c, int r) { return img.GetPixel(100 * c + 50, 100 * r + 50); };

    EXPECT_EQ(centre(1, 0), kRed) << "tile 10 of the tileset";
    EXPECT_EQ(centre(2, 0), HeadColor(9)) << "the head of cell 9";
    // The placeholder: a light cross at its centre on a dark plate.
    const eng::Color ph = centre(0, 0);
    EXPECT_GT(ph.R8(), 150);
    EXPECT_GT(ph.B8(), 150);
    // The icon is 80 pixels wide in a 100-pixel cell, covering 10 to 90, so this point lies on the
    // plate but away from the cross and the grid lines.
    EXPECT_NE(img.GetPixel(25, 75), bg) << "the plate darkens the cell around the cross";
    // The start marker is a green disc.
    int green = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 320; x < 380; ++x) {
            eng::Color p = img.GetPixel(x, y);
            // The background's green is only 90, so it never counts as part of the marker.
            green += p.G8() > 150 && p.R8() < 120 && p.B8() < 160;
        }
    EXPECT_GT(green, 60 * 60 / 3);
    // Cells without an event show the map under the grid.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(centre(c, 1), bg) << "cell " << c << ",1";

    // Grid lines cross a row of empty cells at the cell borders only.
    auto litColumns = [](const eng::Image& f, int y, eng::Color back) {
        std::vector<int> xs;
        for (int x = 0; x < f.width; ++x)
            if (!(f.GetPixel(x, y) == back)) xs.push_back(x);
        return xs;
    };
    // Row 150 runs through the middle of the second row of cells, which has no events and is 50
    // pixels from the nearest horizontal line, so only vertical lines can differ from the
    // background.
    std::vector<int> xs = litColumns(img, 150, bg);
    // The inner borders at 100, 200 and 300 must show. Those at 0 and 400 lie on the frame's edge
    // and are not required.
    ASSERT_GE(xs.size(), 3u);
    // Distance to the nearest border, from either side: x 99 gives min(99, 1) = 1 and passes, x
    // 150 gives 50 and fails.
    for (int x : xs) EXPECT_LE(std::min(x % 100, 100 - x % 100), 1) << "a line at x " << x << " is off a border";

    grid->SetVisable(false);
    Step();
    eng::Image hidden = Frame();
    EXPECT_TRUE(litColumns(hidden, 150, bg).empty()) << "no lines";
    EXPECT_EQ(hidden.GetPixel(150, 50), kRed) << "icons stay";
}

}  // namespace

namespace {

// The map pickers draw their maps on a layer of their own camera: a grid made
// under such a node puts its icons, plates included, on that layer.
TEST_F(MapGridTest, IconsTakeTheLayerOfTheGrid) {
    eng::Node* picker = eng::Node::Create("picker map");
    // The layer is set before the grid is created under the node, and the grid is expected to have
    // it straight after Create.
    picker->layer = 8;
    MapGrid* g = MapGrid::Create(picker);
    EXPECT_EQ(g->node()->parent(), picker);
    EXPECT_EQ(g->node()->layer, 8);
    g->SetMap(10, 10, 1);
    g->SetTileIcon(3, "hero", 0);
    eng::Node* icon = g->IconAt(3)->node();
    EXPECT_EQ(icon->layer, 8);
    // Stops the test if the plate is absent, since child(0) is read next.
    ASSERT_EQ(icon->childCount(), 1u);
    EXPECT_EQ(icon->child(0)->layer, 8) << "the plate behind the icon";
}

}  // namespace
