// The run-time map view: the step test (exit side of the current cell, entry
// side of the target, top layer down, class 2 looked through, no deciding
// tile = blocked, off the map = blocked), the cell test of the action key,
// the tileset fallback, the parallax quad and the map lookup by id.
#include <gtest/gtest.h>

#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "engine/files.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "runtime/runtime_fixture.h"
#include "runtime/view/SceneMapDraw.h"
#include "support/harness.h"

using namespace rtest;

namespace {

// World y points up while map rows count down from 0 at the top, so a step down one row is y - 1.
// A direction's x adds to the column and its y is subtracted from the row.
const eng::Vec3 kDown{0, -1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0}, kUp{0, 1, 0};

// Builds map views straight from a tileset and a map held in memory, so a test controls the exact
// tiles under each probe.
class Passability : public RuntimeTest {
protected:
    // Puts a new view on its own node and initialises it with the given tileset, which bypasses
    // the lookup by TileID that GenerateMap does. The node holds the component, so callers get a
    // plain pointer and must not delete it.
    SceneMapDraw* View(std::shared_ptr<MapInfoModel> m, const TilesetsModel& ts = Tiles()) {
        auto* v = eng::Node::Create("SceneMapDraw")->AddComponent<SceneMapDraw>();
        v->Initialize(ts, std::move(m));
        return v;
    }
    // Cell (1, 2) gives (1.5, -2.5), half a unit from each border, so rounding cannot move the
    // probe into a neighbouring cell.
    static eng::Vec3 Centre(int x, int y) { return {x + 0.5f, -y - 0.5f, 0}; }
};

// From the centre cell (1, 1) of a 3 x 3 map to its neighbour in `dir`.
TEST_F(Passability, StepTable) {
    // The first argument of T is the side mask and the second the class. As the rows show, 1 is
    // the top side, 2 the right, 4 the left, 8 the bottom and 15 all four. A step tests two sides:
    // going right out of T(2, 0) hits its right side, going right into T(4, 0) hits the left side
    // of the target.
    struct Case {
        const char* what;
        std::array<int, 3> from, to;  // layers 0, 1, 2
        eng::Vec3 dir;
        bool blocked;
    } cases[] = {
        {"open floor, every way", {T(0, 0), E, E}, {T(0, 0), E, E}, kRight, false},
        {"empty target", {T(0, 0), E, E}, {E, E, E}, kLeft, true},
        {"empty own cell lets out", {E, E, E}, {T(0, 0), E, E}, kUp, false},
        // A tile blocking only its bottom side.
        {"bottom side: down out of it", {T(8, 0), E, E}, {T(0, 0), E, E}, kDown, true},
        {"bottom side: left out of it", {T(8, 0), E, E}, {T(0, 0), E, E}, kLeft, false},
        {"bottom side: right out of it", {T(8, 0), E, E}, {T(0, 0), E, E}, kRight, false},
        {"bottom side: up out of it", {T(8, 0), E, E}, {T(0, 0), E, E}, kUp, false},
        {"bottom side: up into it", {T(0, 0), E, E}, {T(8, 0), E, E}, kUp, true},
        {"bottom side: down into it", {T(0, 0), E, E}, {T(8, 0), E, E}, kDown, false},
        {"top side: down into it", {T(0, 0), E, E}, {T(1, 0), E, E}, kDown, true},
        {"top side: up out of it", {T(1, 0), E, E}, {T(0, 0), E, E}, kUp, true},
        {"left side: right into it", {T(0, 0), E, E}, {T(4, 0), E, E}, kRight, true},
        {"left side: left out of it", {T(4, 0), E, E}, {T(0, 0), E, E}, kLeft, true},
        {"right side: left into it", {T(0, 0), E, E}, {T(2, 0), E, E}, kLeft, true},
        {"right side: right out of it", {T(2, 0), E, E}, {T(0, 0), E, E}, kRight, true},
        {"right side: up into it", {T(0, 0), E, E}, {T(2, 0), E, E}, kUp, false},
        // Layers, top down; class 2 looked through.
        {"class 2 over passable class 0", {T(0, 0), E, E}, {E, T(0, 0), T(0, 2)}, kRight, false},
        {"class 2 over a wall", {T(0, 0), E, E}, {E, T(15, 0), T(0, 2)}, kRight, true},
        {"class 2 over nothing", {T(0, 0), E, E}, {E, E, T(0, 2)}, kRight, true},
        {"class 2 blocking its own entry side", {T(0, 0), E, E}, {T(0, 0), E, T(4, 2)}, kRight, true},
        {"only layer 0, open", {T(0, 0), E, E}, {T(0, 0), E, E}, kDown, false},
        {"a class-0 wall on layer 2 above open floor", {T(0, 0), E, E}, {T(0, 0), E, T(15, 0)}, kDown, true},
        {"an open class-0 tile above a wall decides", {T(0, 0), E, E}, {T(15, 0), T(0, 0), E}, kDown, false},
        {"class 1 decides like class 0", {T(0, 0), E, E}, {T(15, 0), T(0, 1), E}, kLeft, false},
        {"own cell: class 2 blocking the exit", {T(0, 0), E, T(2, 2)}, {T(0, 0), E, E}, kRight, true},
        {"own cell: class 2 open over a blocking floor", {T(2, 0), E, T(0, 2)}, {T(0, 0), E, E}, kRight, true},
        {"own cell: open top decides over a blocking floor", {T(2, 0), T(0, 1), E}, {T(0, 0), E, E}, kRight, false},
        {"ids beyond the tables are skipped", {T(0, 0), E, E}, {T(0, 0), E, kBeyond}, kRight, false},
        {"a target of ids beyond the tables only", {T(0, 0), E, E}, {kBeyond, E, E}, kRight, true},
        {"own cell of ids beyond the tables lets out", {kBeyond, kBeyond, E}, {T(0, 0), E, E}, kRight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new map for each case keeps tiles from carrying over. It is filled with E, so just the
        // two cells set below hold tiles and a view that read a wrong target cell would find
        // nothing there.
        auto m = Map(3, 3, E);
        SetCell(*m, 1, 1, c.from);
        // The minus turns world y into a row: kUp has y = 1 and gives row 0, kDown has y = -1 and
        // gives row 2.
        SetCell(*m, 1 + static_cast<int>(c.dir.x), 1 - static_cast<int>(c.dir.y), c.to);
        SceneMapDraw* v = View(m);
        EXPECT_EQ(v->GetCollisionAtPosition(Centre(1, 1), c.dir), c.blocked);
    }
}

TEST_F(Passability, EdgesOfTheMapBlock) {
    SceneMapDraw* v = View(Map(3, 3));
    // The last three probes start outside and head for a cell that is open floor: (-0.5, -1.5) is
    // column -1, row 1, and a step right would land on (0, 1). They are still blocked, unlike a
    // start on an empty cell inside the map, which lets the step out.
    struct Case {
        eng::Vec3 pos, dir;
        bool blocked;
    } cases[] = {
        {Centre(0, 1), kLeft, true},   {Centre(2, 1), kRight, true}, {Centre(1, 0), kUp, true},
        {Centre(1, 2), kDown, true},   {Centre(0, 0), kRight, false},
        // From outside onto the map: the own cell reads "outside".
        {{-0.5f, -1.5f, 0}, kRight, true}, {{1.5f, 0.5f, 0}, kDown, true}, {{3.5f, -1.5f, 0}, kLeft, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        EXPECT_EQ(v->GetCollisionAtPosition(c.pos, c.dir), c.blocked);
    }
}

TEST_F(Passability, CellTestIgnoresClassesAndBlocksOffTheMap) {
    auto m = Map(3, 3);
    SetCell(*m, 0, 0, {T(0, 0), E, T(8, 2)});  // a mask on a looked-through tile still counts
    // Both masks are 0, so the cell is open although two layers are filled.
    SetCell(*m, 2, 0, {T(0, 0), T(0, 1), E});
    // With no tile there is no mask to block, so this cell passes here, while the step test
    // refuses to enter an empty cell.
    SetCell(*m, 1, 2, {E, E, E});
    // This test has no direction, so one blocked side is enough to block the whole cell.
    SetCell(*m, 2, 2, {T(1, 0), E, E});
    SceneMapDraw* v = View(m);
    // The last four probes pin the borders of the 3 x 3 map. Just left of x = 0 and just above y =
    // 0 is outside, and so are x = 3 and y = -3 themselves, since columns and rows run from 0 to
    // 2.
    struct Case {
        eng::Vec3 pos;
        bool blocked;
    } cases[] = {
        {Centre(0, 0), true}, {Centre(2, 0), false}, {Centre(1, 2), false}, {Centre(2, 2), true},
        {Centre(1, 1), false}, {{-0.01f, -1, 0}, true}, {{1, 0.01f, 0}, true}, {{3, -1, 0}, true},
        {{1, -3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos.x) + "," + std::to_string(c.pos.y));
        EXPECT_EQ(v->GetCollisionAtPosition(c.pos), c.blocked);
    }
    EXPECT_EQ(v->GetTileCollision(0, 0, 2), 8);
    EXPECT_EQ(v->GetTileCollision(0, 0, 1), 0);   // empty
    // Off the map reads 0, the same as an empty layer, although the cell test blocks there. A zero
    // from this call therefore does not prove that the position is on the map.
    EXPECT_EQ(v->GetTileCollision(-1, 0, 0), 0);  // off the map
}

TEST_F(Passability, UnknownTilesetFallsBackToTheEmptyOne) {
    // With the list emptied, no tileset can match the TileID of 42 set below.
    SingleData::tilesets->clear();
    // Filled with tile 0, which the fallback tileset has to know as open for the step up to pass.
    auto m = Map(3, 3, 0);
    m->TileID = 42;
    // The id is skipped as unknown, which leaves the target without a deciding tile, so the step
    // right is blocked.
    SetCell(*m, 2, 1, {5000, E, E});  // beyond the empty tileset's tiles
    SceneMapDraw* v = SceneMapDraw::GenerateMap(m);
    ASSERT_NE(v, nullptr);
    EXPECT_GT(v->_tileset.collider.size(), 0u);
    EXPECT_FALSE(v->GetCollisionAtPosition(Centre(1, 1), kUp));
    EXPECT_TRUE(v->GetCollisionAtPosition(Centre(1, 1), kRight));
    ASSERT_TRUE(v->_tileChunkView);
    EXPECT_EQ(v->_tileChunkView->node()->name(), "TilemapData");
    EXPECT_EQ(v->_tileChunkView->node()->parent(), v->node());
}

TEST_F(Passability, ParallaxQuadCoversTheMapExactly) {
    // The image is 2 : 1 and the map 6 x 4, so the quad fits only if it is stretched on each axis
    // by itself.
    auto tex = eng::Texture::Create(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, {0.2f, 0.4f, 0.6f, 1});
    tex->Apply();
    eng::files::MakeDirs(Config::ParallaxLibFolder());
    ASSERT_TRUE(eng::files::WriteFileAtomic(Config::ParallaxLibFolder() + "far.png", *tex->EncodePNG()).ok);

    // A map without an image name, one naming a file that is not there and one whose name leads
    // out of the folder all leave parallax unset.
    auto none = Map(6, 4);
    EXPECT_FALSE(View(none)->parallax);
    auto missing = Map(6, 4);
    missing->FarImg = "gone.png";
    EXPECT_FALSE(View(missing)->parallax);
    auto outside = Map(6, 4);
    outside->FarImg = "../far.png";
    EXPECT_FALSE(View(outside)->parallax);

    auto m = Map(6, 4);
    m->FarImg = "far.png";
    SceneMapDraw* v = View(m);
    ASSERT_TRUE(v->parallax);
    auto* r = v->parallax->GetComponent<eng::SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    const eng::Rect b = r->WorldBounds();
    // Rows go down from y = 0, so a map four rows high spans y from -4 to 0 and the lower edge of
    // the bounds is -4.
    EXPECT_FLOAT_EQ(b.x, 0);
    EXPECT_FLOAT_EQ(b.w, 6);
    EXPECT_FLOAT_EQ(b.y, -4);
    EXPECT_FLOAT_EQ(b.h, 4);
    EXPECT_EQ(r->material->shader, "Unlit/Texture");
}

TEST_F(Passability, MapsByIdFromTheMapList) {
    eng::files::MakeDirs(Config::DataLibFolder());
    auto& maps = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    MapListItemModel item;
    item.MapID = 4;
    item.MapPath = MapListItemModel::FileNameFor(4);
    // Added to the list in memory alone; no map file is written, which sets up the case of a
    // listed map without a file.
    maps.MapList().push_back(item);

    // An id that is not listed gives null, whereas a listed one without a file gives an empty map
    // carrying its id. Callers have to handle both.
    EXPECT_EQ(SceneMapDraw::GetMapInfoByID(9), nullptr);
    auto empty = SceneMapDraw::GetMapInfoByID(4);  // listed, no file
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->MapID, 4);
    EXPECT_TRUE(empty->MapEventList.empty());
}

}  // namespace
