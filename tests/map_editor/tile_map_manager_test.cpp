// The editor's tile map: painting by touches, double-tap picking, the brush
// shapes, SetMapTile's limits, the undo history across layers, the chunks a
// step rebuilds and the event layer's taps.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records/map_records.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/tileset.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "map_editor/tiles/TileMapManager.h"
#include "map_editor/tiles/TileMapPreview.h"
#include "world/tiles/MapPreview.h"
#include "world/tiles/TileZoomCache.h"
#include "support/harness.h"

namespace {

using Cells = std::vector<std::array<int, 3>>;  // relative x, y, tile id

// Keeps the order in which the action stores its cells, so comparing with a Cells literal checks
// the order as well as the tiles.
Cells BrushCells(const TileBrush::TileAction& a) {
    Cells out;
    for (const auto& d : a.aTileData) out.push_back({d.Tile_x, d.Tile_y, d.Tile_type});
    return out;
}

// cengji and collider need one entry per tile id, hence w * h. The default 8 x 8 set has ids 0 to
// 63.
TilesetsModel Tileset(int w, int h) {
    TilesetsModel t;
    t.id = 3;
    t.width = w;
    t.height = h;
    t.cengji.assign(static_cast<size_t>(w * h), 0);
    t.collider.assign(static_cast<size_t>(w * h), 0);
    return t;
}

// A map whose cell (x, y) on layer 0 holds (x + y) % 5 + 10, and -1 on the
// other layers.
MapInfoModel Map(int w, int h) {
    MapInfoModel m(w, h, 3, 1, "");
    // Cells lie row by row, so (x, y) is at x + y * w: in a 10-wide map (4, 6) is entry 64. The
    // tests work out a cell's original tile from the sum, e.g. (4, 4) gives 8 % 5 + 10 = 13.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.MapTileList[0][static_cast<size_t>(x + y * w)] = (x + y) % 5 + 10;
    return m;
}

// Owns the map and tileset that the manager works on through pointers. Painted tiles therefore
// show up in map directly, and a test may edit map behind the manager's back. Each Make() refills
// both, so a test that needs several managers destroys the old one before making the next.
class TileMap : public qtest::EngineTest {
protected:
    // A 320 x 320 frame and a main camera showing the 10 x 10 cells of the
    // top-left of the map: cell (x, y) is the stage pixels 32x..32x+31, 32y..32y+31.
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(320, 320);
        auto* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        // Half the view's height: 10 units over 320 pixels make one cell 32 pixels.
        cam->orthographicSize = 5;
        cn->position = {5, -5, -10};
    }
    // Builds a manager over a fresh map. The host's services are replaced by fields of the
    // fixture, so a test sets the clock and the UI flag by hand and reads back what the manager
    // asked for.
    TileMapManager* Make(int w = 10, int h = 10, int tilesW = 8, int tilesH = 8) {
        map = Map(w, h);
        ts = Tileset(tilesW, tilesH);
        auto* m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
        // Time moves only when a test changes now, which makes the double-tap window exact however
        // long the frames really take.
        m->hooks.now = [this] { return now; };
        m->hooks.pointerOverUI = [this] { return overUI; };
        m->hooks.vibrate = [this] { ++vibrations; };
        // The callback is stored and not run. A test calls click() itself, and an empty function
        // shows that the manager has withdrawn it.
        m->hooks.setClick = [this](std::function<void()> f) { click = std::move(f); };
        m->hooks.setLongPress = [this](std::function<void()> f) { longPress = std::move(f); };
        m->hooks.setScaleLimit = [this](float lo, float hi) { limits = {lo, hi}; };
        m->hooks.showGridLines = [this](bool on) { gridLines = on; };
        auto tex = eng::Texture::Create(tilesW * 32, tilesH * 32, "tiles");
        // The hooks must be in place by now, because Initialize already reports the zoom limits
        // through setScaleLimit.
        m->Initialize(&ts, &map, std::make_shared<eng::Material>("Unlit/Transparent", tex));
        return m;
    }
    // Stage pixels of a cell's middle under the SetUp camera: (2, 3) gives (80, 112). If a test
    // moves the camera, x and y count cells of the view and no longer cells of the map.
    static eng::Vec2 Centre(int x, int y) { return {x * 32.f + 16, y * 32.f + 16}; }
    // Each touch helper ends with a Step, so the manager handles the change in a frame of its own.
    // To put two changes into one frame, call the injector directly and step once.
    void Down(int x, int y, int id = 0) {
        auto p = Centre(x, y);
        eng::InputInjector::TouchDown(id, p.x, p.y);
        Step();
    }
    void Move(int x, int y, int id = 0) {
        auto p = Centre(x, y);
        eng::InputInjector::TouchMove(id, p.x, p.y);
        Step();
    }
    void Up(int x, int y, int id = 0) {
        auto p = Centre(x, y);
        eng::InputInjector::TouchUp(id, p.x, p.y);
        Step();
    }
    void Tap(int x, int y) {
        Down(x, y);
        Up(x, y);
    }
    // Reads the map data itself, not the manager's picture of it.
    int Tile(int x, int y, int layer = 0) const { return map.GetMapTile(x, y, layer); }

    eng::Camera* cam = nullptr;
    MapInfoModel map;
    TilesetsModel ts;
    double now = 100;
    bool overUI = false;
    int vibrations = 0;
    std::function<void()> click, longPress;
    std::pair<float, float> limits{0, 0};
    bool gridLines = false;
};

TEST_F(TileMap, ATapPaintsTheBrushOnceAtTheCell) {
    TileMapManager* m = Make();
    // The arguments are column and row in the tileset, from corner to corner: column 1, row 2 of
    // an 8-wide set is 1 + 2 * 8 = 17.
    m->SetBrush(1, 2, 1, 2);  // tile 17
    Tap(2, 3);
    EXPECT_EQ(Tile(2, 3), 17);
    EXPECT_EQ(Tile(3, 3), 11);
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 1u);
    // Holding still adds nothing.
    Down(6, 6);
    Step(5);
    // The press at (6, 6) recorded the second action. Neither the held frames nor the release may
    // add a third.
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 2u);
    Up(6, 6);
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 2u);
}

TEST_F(TileMap, DragRecordsOneActionPerCellEntered) {
    TileMapManager* m = Make();
    m->SetBrush(0, 0, 0, 0);
    Down(1, 1);
    Move(2, 1);
    Move(2, 1);
    Move(3, 2);
    Up(3, 2);
    // Four touch positions but three actions: the second move to (2, 1) stays in the cell and
    // records nothing.
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 3u);
    EXPECT_EQ(Tile(1, 1), 0);
    EXPECT_EQ(Tile(2, 1), 0);
    EXPECT_EQ(Tile(3, 2), 0);
    EXPECT_EQ(Tile(2, 2), 14);  // skipped, as a fast finger skips cells
    // Each cell of the drag is its own step, so one undo gives back only the last, (3, 2), whose
    // original tile is 5 % 5 + 10 = 10.
    m->UndoOperate();
    EXPECT_EQ(Tile(3, 2), 10);
    EXPECT_EQ(Tile(2, 1), 0);
}

// The first tap paints at once, without waiting to see whether a second follows. If one comes in
// time on the same cell, the manager takes that paint back before it picks, so the pick reads the
// original tile.
TEST_F(TileMap, SecondPressDecidesBetweenPaintingAndPicking) {
    struct Case {
        std::string name;
        double gap;
        int secondX, secondY;
        bool picks;
    } cases[] = {
        {"same cell within 0.3 s", 0.2, 4, 4, true},
        {"same cell after 0.3 s", 0.35, 4, 4, false},
        {"other cell within 0.3 s", 0.2, 5, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMapManager* m = Make();
        vibrations = 0;
        m->SetBrush(2, 0, 2, 0);  // tile 2
        Tap(4, 4);
        EXPECT_EQ(Tile(4, 4), 2);
        now += c.gap;
        Down(c.secondX, c.secondY);
        EXPECT_EQ(m->_isPick, c.picks);
        if (c.picks) {
            EXPECT_EQ(Tile(4, 4), 13);  // the first paint undone
            EXPECT_EQ(vibrations, 1);
            // The brush holds 13, the tile from before the first tap. Picking before the undo
            // would have given 2, the paint itself.
            EXPECT_EQ(BrushCells(m->_tileBrush->BrushAction), (Cells{{0, 0, 13}}));
            EXPECT_TRUE(m->_selectBox->activeSelf());
            // m_actionIdx is the index of the last action in force, and -1 means that none is.
            EXPECT_EQ(m->_tileBrush->m_actionIdx, -1);
        } else {
            EXPECT_EQ(Tile(4, 4), 2);
            EXPECT_EQ(Tile(c.secondX, c.secondY), 2);
            EXPECT_EQ(vibrations, 0);
            // Two actions, indices 0 and 1. The 0.35 s case counts as well, although its second
            // press paints tile 2 on a cell that already holds it.
            EXPECT_EQ(m->_tileBrush->m_actionIdx, 1);
        }
        Up(c.secondX, c.secondY);
        EXPECT_FALSE(m->_isPick);
        EXPECT_FALSE(m->_selectBox->activeSelf());
        m->node()->Destroy();
        Step();
        // Takes the clock well past 0.3 s, so the next case's first tap cannot pair with this
        // one's last press.
        now += 10;
    }
}

// The pick runs from the cell of the second press to the cell under the finger, in any direction.
// Here the drag goes left and down, so the brush's origin is the corner (3, 5), not the cell where
// the drag began.
TEST_F(TileMap, PickDragMakesAMapRectangleBrushWithItsHoles) {
    TileMapManager* m = Make();
    map.MapTileList[0][4 + 6 * 10] = -1;  // a hole at (4, 6)
    m->SetBrush(0, 0, 0, 0);
    Tap(5, 5);
    now += 0.1;
    Down(5, 5);
    ASSERT_TRUE(m->_isPick);
    Move(3, 7);
    // The rectangle (3, 5)-(5, 7), column by column, without the hole.
    EXPECT_EQ(BrushCells(m->_tileBrush->BrushAction),
              (Cells{{0, 0, 13}, {0, 1, 14}, {0, 2, 10}, {1, 0, 14}, {1, 2, 11}, {2, 0, 10}, {2, 1, 11}, {2, 2, 12}}));
    // The box sits at the rectangle's upper left cell. Map rows grow downwards while stage y grows
    // upwards, so row 5 is y = -5; the scale is the size in cells, 3 x 3.
    EXPECT_FLOAT_EQ(m->_selectBox->position.x, 3);
    EXPECT_FLOAT_EQ(m->_selectBox->position.y, -5);
    EXPECT_FLOAT_EQ(m->_selectBox->position.z, -5);
    EXPECT_FLOAT_EQ(m->_selectBox->scale.x, 3);
    EXPECT_FLOAT_EQ(m->_selectBox->scale.y, 3);
    EXPECT_FLOAT_EQ(m->_selectBox->scale.z, 1);
    Up(3, 7);
    // The preview: one part per cell, map rows going up, grey.
    eng::Node* brush = m->_tileBrush->node();
    std::vector<eng::Node*> parts;
    // A destroyed part can still be listed as a child, so only the living ones are counted.
    for (size_t i = 0; i < brush->childCount(); ++i)
        if (brush->child(i)->IsAlive()) parts.push_back(brush->child(i));
    // Nine cells less the hole: a cell missing from the brush gets no part.
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[1]->name(), "BrushGizmoPart1");
    EXPECT_FLOAT_EQ(parts[1]->position.x, 0);
    // Part 1 is the brush cell (0, 1). In a picked brush its row offset is positive, whereas a
    // brush from the tileset lays row 1 at -0.32 (see BrushShapes).
    EXPECT_FLOAT_EQ(parts[1]->position.y, 0.32f);
    auto* r = parts[1]->GetComponent<eng::SpriteRenderer>();
    EXPECT_EQ(r->sortingOrder, 50);
    EXPECT_EQ(r->color.A8(), 192);
    ASSERT_TRUE(r->sprite);
    EXPECT_FLOAT_EQ(r->sprite->rect.x, (14 % 8) * 32);                 // tile 14: column 6
    // Tiles count from the top of the sheet but the sprite's rect from the bottom, so row 1 of a
    // 256-pixel sheet starts at 256 - 64 = 192.
    EXPECT_FLOAT_EQ(r->sprite->rect.y, 256 - (14 / 8 + 1) * 32);        // row 1, counted from the bottom
    EXPECT_FLOAT_EQ(r->sprite->LocalBounds().w, 0.32f);
    // Painting it leaves the cell under the hole as it was.
    map.MapTileList[0][1 + 1 * 10] = 7;
    now += 5;
    Tap(0, 0);
    EXPECT_EQ(Tile(0, 0), 13);
    EXPECT_EQ(Tile(1, 0), 14);
    // The brush has no entry for (1, 1), so the 7 set above stays. That differs from an entry of
    // -1, which would erase the cell.
    EXPECT_EQ(Tile(1, 1), 7);  // the hole
    EXPECT_EQ(Tile(2, 2), 12);
}

// Input over the UI is ignored, and that includes the release that would end the pick. The mode
// then outlives the finger, and the test pins down what the next touch does: its press paints, its
// moves pick again.
TEST_F(TileMap, AReleaseOverTheUIKeepsPickModeAndTheNextPressPaints) {
    TileMapManager* m = Make();
    m->SetBrush(0, 0, 0, 0);
    Tap(5, 5);
    now += 0.1;
    Down(5, 5);
    Move(6, 5);
    ASSERT_TRUE(m->_isPick);
    overUI = true;
    Up(6, 5);
    EXPECT_TRUE(m->_isPick);  // the release was not seen
    overUI = false;
    // Longer than the double-tap window, so the press below counts as a first press.
    now += 2;
    Down(1, 1);  // paints the picked brush: the tiles of (5, 5) and (6, 5)
    EXPECT_EQ(Tile(1, 1), 10);
    EXPECT_EQ(Tile(2, 1), 11);
    // The pick undid the first tap and set the index back to -1, so this paint becomes action 0.
    EXPECT_EQ(m->_tileBrush->m_actionIdx, 0);
    // A held move still picks, from where pick mode began.
    Move(5, 6);
    // Measured from (5, 5), where the pick began, and not from the press at (1, 1): the cells (5,
    // 5) and (5, 6) hold 10 and 11.
    EXPECT_EQ(BrushCells(m->_tileBrush->BrushAction), (Cells{{0, 0, 10}, {0, 1, 11}}));
    Up(5, 6);
    EXPECT_FALSE(m->_isPick);
}

// Painting needs exactly one finger down. A pinch whose fingers land in different frames still
// leaves one painted cell, because in the first of those frames nothing tells it from a tap.
TEST_F(TileMap, TwoFingersPaintNothingButTheFirstFingersFirstFrameDoes) {
    TileMapManager* m = Make();
    m->SetBrush(1, 0, 1, 0);
    // Both fingers in one frame: nothing.
    auto a = Centre(1, 1), b = Centre(6, 6);
    eng::InputInjector::TouchDown(0, a.x, a.y);
    eng::InputInjector::TouchDown(1, b.x, b.y);
    // One Step for both touches, so the manager never sees a frame with a single finger.
    Step();
    Move(2, 1, 0);
    EXPECT_EQ(Tile(1, 1), 12);
    EXPECT_EQ(Tile(2, 1), 13);
    EXPECT_TRUE(m->_tileBrush->m_actionsHistoric.empty());
    Up(2, 1, 0);
    Up(6, 6, 1);
    // The first finger of a pinch paints on its own first frame.
    Down(3, 3, 0);
    auto c = Centre(7, 7);
    eng::InputInjector::TouchDown(1, c.x, c.y);
    Step();
    Move(4, 3, 0);
    // Painted in the frame before the second finger came down. The move to (4, 3) had two fingers
    // down and added nothing.
    EXPECT_EQ(Tile(3, 3), 1);
    EXPECT_EQ(Tile(4, 3), 12);  // untouched: (4 + 3) % 5 + 10
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 1u);
}

TEST_F(TileMap, NothingPaintsOverTheUIOffTheMapOnTheEventLayerOrWhenLocked) {
    struct Case {
        std::string name;
        std::function<void(TileMapManager*)> set;
        int x, y;
    } cases[] = {
        {"over the UI", [this](TileMapManager*) { overUI = true; }, 2, 2},
        {"event layer", [](TileMapManager* m) { m->SetCurrentLayer(3); }, 2, 2},
        {"not operating", [](TileMapManager* m) { m->SetIsOperateMap(false); }, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMapManager* m = Make();
        // The first case sets overUI. It is cleared here, before c.set, so that it does not block
        // the later cases for the wrong reason.
        overUI = false;
        m->SetBrush(1, 0, 1, 0);
        c.set(m);
        Tap(c.x, c.y);
        // The original tile of (2, 2), 4 % 5 + 10 = 14.
        EXPECT_EQ(Tile(c.x, c.y), 14);
        EXPECT_TRUE(m->_tileBrush->m_actionsHistoric.empty());
        m->node()->Destroy();
        Step();
    }
    // Beside the map: the camera shows past its right edge.
    TileMapManager* m = Make(6, 6);
    overUI = false;
    m->SetBrush(1, 0, 1, 0);
    Tap(7, 2);
    // A press off the map records no action at all. That is not the same as a brush pressed on the
    // map whose cells hang over the edge, which does record one.
    EXPECT_TRUE(m->_tileBrush->m_actionsHistoric.empty());
}

TEST_F(TileMap, BrushShapes) {
    TileMapManager* m = Make();
    struct Case {
        int sx, sy, ex, ey;
        Cells cells;
    } cases[] = {
        {2, 1, 2, 1, {{0, 0, 10}}},
        {1, 2, 2, 3, {{0, 0, 17}, {1, 0, 18}, {0, 1, 25}, {1, 1, 26}}},
        {2, 3, 1, 2, {{0, 0, 17}, {1, 0, 18}, {0, 1, 25}, {1, 1, 26}}},  // corners in any order
        {2, 2, 1, 3, {{0, 0, 17}, {1, 0, 18}, {0, 1, 25}, {1, 1, 26}}},
        {-2, 0, -1, 0, {{1, 0, -1}}},  // ids below -1 are left out
    };
    for (const Case& c : cases) {
        m->SetBrush(c.sx, c.sy, c.ex, c.ey);
        // Tileset brushes list their cells row by row, picked ones column by column. In the 8-wide
        // set the square from (1, 2) to (2, 3) is 17, 18, 25, 26. For (-2, 0) to (-1, 0) the ids
        // are -2 and -1: the first is dropped, and the second keeps its offset (1, 0).
        EXPECT_EQ(BrushCells(m->_tileBrush->BrushAction), c.cells) << c.sx << "," << c.sy << " " << c.ex << "," << c.ey;
    }
    m->SetBrush(0, 0, 2, 1);
    ASSERT_EQ(m->_tileBrush->node()->childCount(), 6u);
    // Parts follow the brush's row-by-row order: in a 3-wide brush child 4 is 1 + 1 * 3, the cell
    // (1, 1).
    eng::Node* part = m->_tileBrush->node()->child(4);  // cell (1, 1)
    EXPECT_FLOAT_EQ(part->position.x, 0.32f);
    EXPECT_FLOAT_EQ(part->position.y, -0.32f);
    EXPECT_EQ(part->GetComponent<eng::SpriteRenderer>()->color.A8(), 160);
    m->SetClear();
    EXPECT_EQ(BrushCells(m->_tileBrush->BrushAction), (Cells{{0, 0, -1}}));
    Step();
    // The erase brush has one cell but nothing to show, so it has no preview part.
    EXPECT_EQ(m->_tileBrush->node()->childCount(), 0u);
    Tap(3, 3);
    EXPECT_EQ(Tile(3, 3), -1);
}

// Tile ids are clamped, positions are not: an id outside -1 to 63 is pulled to the nearer end and
// written, while a cell or layer outside the map drops the whole call.
TEST_F(TileMap, SetMapTileClampsIdsAndNeverWritesPastALayer) {
    struct Case {
        std::string name;
        int x, y, id, layer;
        int expected;  // at (x, y) of that layer afterwards; -3: no write anywhere
    } cases[] = {
        {"inside", 2, 2, 5, 0, 5},
        {"erase", 2, 2, -1, 1, -1},
        {"id past the tileset", 2, 2, 64, 0, 63},
        {"huge id", 2, 2, 1 << 30, 2, 63},
        {"id below -1", 2, 2, -7, 0, -1},
        {"x past the width", 10, 0, 5, 0, -3},
        {"negative y", 0, -1, 5, 0, -3},
        {"layer 3", 2, 2, 5, 3, -3},
        {"negative layer", 2, 2, 5, -1, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMapManager* m = Make();
        MapInfoModel before = map;
        m->SetMapTile(c.x, c.y, c.id, c.layer, true);
        if (c.expected == -3) {
            EXPECT_EQ(map.MapTileList, before.MapTileList);
        } else {
            EXPECT_EQ(Tile(c.x, c.y, c.layer), c.expected);
            // Puts the one written cell back to its old value, so comparing the whole lists
            // afterwards proves that no other cell was written.
            map.MapTileList[static_cast<size_t>(c.layer)][static_cast<size_t>(c.x + c.y * 10)] =
                before.MapTileList[static_cast<size_t>(c.layer)][static_cast<size_t>(c.x + c.y * 10)];
            EXPECT_EQ(map.MapTileList, before.MapTileList);  // nothing else changed
        }
        m->node()->Destroy();
        Step();
    }
    // A layer shorter than the map is written only inside its length.
    TileMapManager* m = Make();
    // With 15 entries the layer ends inside row 1: (4, 1) is entry 14, the last; (5, 1) would be
    // 15 and (9, 9) would be 99. Those two writes must neither land nor make the list grow.
    map.MapTileList[1].resize(15);
    m->SetMapTile(4, 1, 9, 1, true);
    EXPECT_EQ(map.MapTileList[1][14], 9);
    m->SetMapTile(5, 1, 9, 1, true);
    m->SetMapTile(9, 9, 9, 1, true);
    EXPECT_EQ(map.MapTileList[1].size(), 15u);
    // Runs while the layer is still short, so the update meets a layer with fewer entries than the
    // map has cells.
    m->UpdateChunks();
}

TEST_F(TileMap, UndoRestoresInReverseAndANewPaintDropsTheUndone) {
    TileMapManager* m = Make();
    m->SetBrush(0, 0, 0, 0);
    for (int x : {1, 2, 3}) {
        Tap(x, 0);
        now += 1;
    }
    EXPECT_EQ(Tile(1, 0), 0);
    m->UndoOperate();
    EXPECT_EQ(Tile(3, 0), 13);
    EXPECT_EQ(Tile(2, 0), 0);
    m->UndoOperate();
    EXPECT_EQ(Tile(2, 0), 12);
    EXPECT_EQ(Tile(1, 0), 0);
    m->UndoOperate();
    EXPECT_EQ(Tile(1, 0), 11);
    MapInfoModel restored = map;
    m->UndoOperate();  // nothing left
    EXPECT_EQ(map.MapTileList, restored.MapTileList);
    // Three undos took the index from 2 to -1, and the fourth must not lower it further.
    EXPECT_EQ(m->_tileBrush->m_actionIdx, -1);
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 3u);  // kept until the next paint
    Tap(5, 5);
    // Painting with the index at -1 throws away the three undone actions and stores the new one as
    // the only entry, which leaves redo nothing to do.
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 1u);
    EXPECT_FALSE(m->RedoOperate());
}

// An action remembers its layer. Before each step the test shows some layer, mostly not the one
// the action was painted on, and the change must still land on the action's own layer.
TEST_F(TileMap, UndoAndRedoFollowTheLayerEachStepPaintedOn) {
    TileMapManager* m = Make();
    m->SetBrush(4, 0, 4, 0);  // tile 4
    Tap(1, 1);                 // layer 0
    now += 1;
    m->SetCurrentLayer(1);
    Tap(2, 2);
    now += 1;
    m->SetCurrentLayer(2);
    Tap(3, 3);
    now += 1;
    m->SetCurrentLayer(0);
    struct Op {
        std::string op;
        // Layer made current just before the step; 3 is the event layer, where redo must work too.
        int layerShown;
        int l0, l1, l2;  // tiles at (1,1) on 0, (2,2) on 1, (3,3) on 2 afterwards
    } steps[] = {
        {"undo", 0, 4, 4, -1},
        {"undo", 2, 4, -1, -1},
        {"redo", 1, 4, 4, -1},
        {"undo", 2, 4, -1, -1},
        {"undo", 1, 12, -1, -1},
        {"undo", 1, 12, -1, -1},
        {"redo", 3, 4, -1, -1},
        {"redo", 0, 4, 4, -1},
        {"redo", 1, 4, 4, 4},
        {"redo", 2, 4, 4, 4},
    };
    // The sixth step is an undo with nothing left and the last a redo with nothing left; both must
    // leave the tiles as they were. An undone (1, 1) shows 12, its original tile, while layers 1
    // and 2 go back to -1.
    for (const Op& s : steps) {
        m->SetCurrentLayer(s.layerShown);
        if (s.op == "undo") m->UndoOperate();
        else m->RedoOperate();
        SCOPED_TRACE(s.op + " on layer " + std::to_string(s.layerShown));
        EXPECT_EQ(Tile(1, 1, 0), s.l0);
        EXPECT_EQ(Tile(2, 2, 1), s.l1);
        EXPECT_EQ(Tile(3, 3, 2), s.l2);
        // No other layer of those cells changed.
        EXPECT_EQ(Tile(1, 1, 1), -1);
        EXPECT_EQ(Tile(1, 1, 2), -1);
        EXPECT_EQ(Tile(2, 2, 0), 14);
        EXPECT_EQ(Tile(3, 3, 0), 11);
    }
}

// The brush is not cut at the map's edge: the action keeps all nine cells and marks those that hit
// nothing, so that undo knows to skip them.
TEST_F(TileMap, OffMapBrushCellsWriteNothingAndTheirUndoTouchesNothing) {
    TileMapManager* m = Make();
    m->SetBrush(0, 0, 2, 2);  // 3 x 3
    Tap(9, 9);
    EXPECT_EQ(Tile(9, 9), 0);
    const auto& done = m->_tileBrush->m_actionsHistoric.back().aTileData;
    ASSERT_EQ(done.size(), 9u);
    int outside = 0;
    // A previous tile of -2 marks a cell that was not on the map. At (9, 9) just the brush's own
    // corner (0, 0) is inside, which leaves 9 - 1 = 8.
    for (const auto& d : done) outside += d.Tile_type_prev == -2;
    EXPECT_EQ(outside, 8);
    m->UndoOperate();
    EXPECT_EQ(Tile(9, 9), 13);
    MapInfoModel fresh = Map(10, 10);
    // Compares the whole map, since a marked cell taken for a real one could write into another
    // row.
    EXPECT_EQ(map.MapTileList, fresh.MapTileList);
}

TEST_F(TileMap, ABrushStepRebuildsOnlyTheChunksItTouches) {
    // Tileset brushes laid at the corner cell (31, 31) of a 96 x 96 map.
    struct Case {
        // The counts follow from chunks of 32 x 32 cells. 8 x 64 at (28, 28) covers columns 28 to
        // 35 and rows 28 to 91, so 2 x 3 = 6 chunks. At (90, 60) the columns end at 95 and the
        // rows run from 60 to 95, so 1 x 2 = 2.
        int w, h, x, y;
        long long chunks;
    } cases[] = {{1, 1, 31, 31, 1}, {8, 8, 28, 28, 4}, {8, 64, 28, 28, 6}, {2, 2, 31, 31, 4},
                 {1, 1, 0, 0, 1},   {8, 64, 90, 60, 2}};  // the last one reaches past the map
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.x));
        TileMapManager* m = Make(96, 96, 8, 64);
        m->SetBrush(0, 0, c.w - 1, c.h - 1);
        // Lets the work left over from setting up finish, so that before counts none of the
        // action's rebuilds.
        Step();
        const long long before = m->_tileChunkView->rebuildCount();
        m->SetCurrentLayer(1);
        TileBrush::TileAction a;
        a.CopyRelative(m->_tileBrush->BrushAction, c.x, c.y);
        // Called directly rather than through a touch, as the cells lie outside the camera's view.
        // The rebuild happens within the call: the count is checked before another frame runs.
        m->_tileBrush->PerformAction(std::move(a));
        EXPECT_EQ(m->_tileChunkView->rebuildCount() - before, c.chunks);
        Step();  // the frame's own UpdateChunks finds nothing left
        EXPECT_EQ(m->_tileChunkView->rebuildCount() - before, c.chunks);
        m->UndoOperate();
        // Undo rebuilds the same chunks once more, so the total since before doubles.
        EXPECT_EQ(m->_tileChunkView->rebuildCount() - before, 2 * c.chunks);
        m->node()->Destroy();
        Step();
    }
}

TEST_F(TileMap, ALongHistoryIsKeptWhole) {
    TileMapManager* m = Make();
    m->SetBrush(0, 0, 0, 0);
    for (int i = 0; i < 20000; ++i) {
        TileBrush::TileAction a;
        // Walks the 100 cells row by row, e.g. step 25 is (5, 2), and so paints each cell 200
        // times.
        a.CopyRelative(m->_tileBrush->BrushAction, i % 10, (i / 10) % 10);
        m->_tileBrush->PerformAction(std::move(a));
    }
    EXPECT_EQ(m->_tileBrush->m_actionsHistoric.size(), 20000u);
    for (int i = 0; i < 20000; ++i) m->UndoOperate();
    // Only a cell's first action remembers its original tile; the later ones found 0 there. The
    // map comes back whole only if the oldest actions were kept as well.
    EXPECT_EQ(map.MapTileList, Map(10, 10).MapTileList);
}

TEST_F(TileMap, EventLayerTapsGoToTheScreen) {
    TileMapManager* m = Make();
    EXPECT_EQ(limits, (std::pair<float, float>{5, 10}));
    EXPECT_FALSE(click);
    m->SetCurrentLayer(3);
    EXPECT_TRUE(gridLines);
    ASSERT_TRUE(click);
    ASSERT_TRUE(longPress);
    // No callback: a tap only moves the selection box.
    Down(4, 2);
    // The callback takes no position. The manager reads the cell from the finger that is down, so
    // each click() comes between a Down and an Up.
    click();
    EXPECT_TRUE(m->_selectBox->activeSelf());
    EXPECT_FLOAT_EQ(m->_selectBox->position.x, 4);
    EXPECT_FLOAT_EQ(m->_selectBox->position.y, -2);
    Up(4, 2);
    std::vector<std::pair<int, int>> calls;
    m->SetEventClick([&](int kind, int index) { calls.push_back({kind, index}); });
    Down(3, 7);
    click();
    longPress();
    Up(3, 7);
    // The first number is the kind, 1 for a tap and 2 for a long press. The second is the cell's
    // index, x + y * width: 3 + 7 * 10 = 73.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 73}, {2, 73}}));
    EXPECT_EQ(m->_lastlongpressindex, 73);
    // Dragging the event moves the box with the finger.
    Down(3, 7);
    Move(5, 8);
    m->CheckFingerSetEventPos();
    // The long press left 73 here; following the finger to (5, 8) turns it into 85.
    EXPECT_EQ(m->_lastlongpressindex, 85);
    EXPECT_FLOAT_EQ(m->_selectBox->position.x, 5);
    Up(5, 8);
    // Leaving the event layer clears the camera controller's callbacks.
    m->SetCurrentLayer(0);
    EXPECT_FALSE(gridLines);
    EXPECT_FALSE(click);
    EXPECT_FALSE(longPress);
    // A callback kept after the manager died does nothing.
    m->SetCurrentLayer(3);
    // A copy outlives the clearing of the hook, as it would in a host that still holds the
    // function. Calling it after the manager has gone must neither reach the manager nor add a
    // third call.
    auto kept = click;
    m->Dispose();
    EXPECT_FALSE(click);
    Step();
    Down(1, 1);
    kept();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TileMap, TapBesideTheMapOnTheEventLayerDoesNothing) {
    TileMapManager* m = Make(6, 6);
    EXPECT_EQ(limits, (std::pair<float, float>{5, 6}));
    std::vector<int> calls;
    // Set before the event layer is entered, the other way round from the test above.
    m->SetEventClick([&](int, int index) { calls.push_back(index); });
    m->SetCurrentLayer(3);
    Down(8, 2);
    click();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(m->_selectBox->activeSelf());
}

TEST_F(TileMap, ZoomLimitFollowsTheLargerSide) {
    struct Case {
        int w, h;
        float most;
    } cases[] = {{96, 96, 96}, {10, 10, 10}, {40, 12, 40}, {12, 70, 70}};
    for (const Case& c : cases) {
        TileMapManager* m = Make(c.w, c.h);
        // The lower limit stays 5 whatever the size, and the upper one is the longer side: 40 for
        // 40 x 12, 70 for 12 x 70.
        EXPECT_EQ(limits, (std::pair<float, float>{5, c.most}));
        m->node()->Destroy();
        Step();
    }
}

// Here the manager is built from a saved file and holds map data of its own. The file names its
// tileset by id, and an id that is not in the shared list still yields a usable map.
TEST_F(TileMap, GenerateMapShowsAFileReadOnlyOnThePickersLayer) {
    MapInfoModel saved = Map(12, 7);
    saved.TileID = 77;
    Config::isGame = false;
    Config::ProjectPath = Config::RootPath() + "P";
    ASSERT_TRUE(eng::files::MakeDirs(Config::DataLibFolder()));
    const std::string path = Config::DataLibFolder() + "map5.json";
    ASSERT_TRUE(DataManager::SaveDataByVerel(path, saved));
    struct Case {
        bool tilesetExists;
        int tilesW;
    } cases[] = {{false, 8}, {true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilesetExists ? "known tileset" : "unknown tileset");
        // The list and the Config values are shared by the whole process, so each case starts from
        // an empty list and the end of the test clears the list and the project path.
        SingleData::tilesets->clear();
        if (c.tilesetExists) SingleData::tilesets->push_back(Tileset(5, 4)), SingleData::tilesets->back().id = 77;
        TileMapManager* m = TileMapManager::GenerateMap(path);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->_mapdata, &map);
        EXPECT_EQ(m->_mapdata->MapTileList, saved.MapTileList);
        EXPECT_EQ(m->_tileset->width, c.tilesW);
        if (!c.tilesetExists) {
            ASSERT_TRUE(m->TilesetTexture());
            EXPECT_EQ(m->TilesetTexture()->name(), "EmptyTileset");
            EXPECT_EQ(m->TilesetTexture()->width(), 256);
        }
        EXPECT_EQ(m->CurrentLayer(), 3);
        // Walks the whole tree under the manager, because a child left on another layer would be
        // missed by a check of the root alone.
        std::vector<eng::Node*> todo{m->node()};
        int nodes = 0;
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            EXPECT_EQ(n->layer, 8) << n->name();
            ++nodes;
            for (size_t i = 0; i < n->childCount(); ++i) todo.push_back(n->child(i));
        }
        // Keeps the walk from passing merely because it found hardly any nodes.
        EXPECT_GT(nodes, 6);
        // Touches never paint it.
        Tap(2, 2);
        EXPECT_EQ(m->_mapdata->MapTileList, saved.MapTileList);
        m->Dispose();
        Step();
    }
    SingleData::tilesets->clear();
    Config::ProjectPath.clear();
}

TEST_F(TileMap, ThePreviewSeamGivesTheCellTappedWhileOperatingOnly) {
    MapInfoModel saved = Map(12, 7);
    Config::isGame = false;
    Config::ProjectPath = Config::RootPath() + "P";
    ASSERT_TRUE(eng::files::MakeDirs(Config::DataLibFolder()));
    const std::string path = Config::DataLibFolder() + "map6.json";
    ASSERT_TRUE(DataManager::SaveDataByVerel(path, saved));
    EXPECT_FALSE(MapPreview::Open(path)) << "no provider yet";
    // Until this call Open has nothing to build a preview with and returns null.
    RegisterTileMapPreview();
    std::function<void()> tap;
    MapPreview::Hooks hooks;
    hooks.setClick = [&](std::function<void()> f) { tap = std::move(f); };
    std::unique_ptr<MapPreview> p = MapPreview::Open(path, hooks);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 12);
    EXPECT_EQ(p->Height(), 7);
    std::vector<int> cells;
    p->SetEventClick([&](int kind, int cell) {
        EXPECT_EQ(kind, 1);
        cells.push_back(cell);
    });
    // The finger stays down through both taps below, as a tap takes its cell from the finger's
    // position.
    Down(3, 2);
    EXPECT_TRUE(p->Operate());
    p->SetOperate(false);
    p->OnTap();
    EXPECT_TRUE(cells.empty()) << "not operating";
    p->SetOperate(true);
    ASSERT_TRUE(tap);
    tap();
    // The index uses this map's width of 12, so (3, 2) is 27. One entry also shows that the tap
    // made while not operating was dropped and not saved up.
    EXPECT_EQ(cells, (std::vector<int>{3 + 2 * 12}));
    Up(3, 2);
    p->Dispose();
    EXPECT_EQ(p->node(), nullptr);
    EXPECT_EQ(p->Width(), 0);
    // Disposing a second time must do no harm.
    p->Dispose();
    Step();
    // Takes the provider out again, so a test run later also starts with none.
    MapPreview::SetProvider({});
    Config::ProjectPath.clear();
}

// ---- drawn

bool Near(eng::Color a, eng::Color b) {
    // Each channel may be off by a little under 8 steps of 255, which absorbs rounding in the
    // drawing. Alpha is not compared.
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

TEST_F(TileMap, SelectionBoxShowsOverNearTilesAndTheBackdropUnderRowZero) {
    // Tile 0 red, class 2; tile 1 green, class 0.
    map = Map(10, 70);
    // Empties the map, so the two tiles set below are all there is to see.
    for (auto& l : map.MapTileList) std::fill(l.begin(), l.end(), -1);
    map.MapTileList[0][0] = 1;              // row 0: ties with the backdrop's z
    map.MapTileList[2][3 + 60 * 10] = 0;    // row 60, class 2: z -8.02, nearer than the box
    ts = Tileset(2, 1);
    ts.cengji[0] = 2;
    auto tex = eng::Texture::Create(64, 32, "two");
    // Paints the left half, tile 0, red and the right half, tile 1, green.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, x < 32 ? eng::Color{1, 0, 0, 1} : eng::Color{0, 1, 0, 1});
    tex->Apply();
    auto* m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
    m->hooks.pointerOverUI = [] { return false; };
    m->Initialize(&ts, &map, std::make_shared<eng::Material>("Unlit/Transparent", tex));
    // Row 0 over the backdrop.
    Step();
    EXPECT_PRED2(Near, Frame().GetPixel(16, 16), (eng::Color{0, 1, 0, 1}));
    // The box over the class-2 tile of row 60.
    cam->node()->position = {5, -60, -10};
    m->SetCurrentLayer(3);
    // The camera is now centred on y = -60 and shows rows 55 to 64, so map row 60 is the sixth row
    // of the view, row 5 from the top.
    auto p = Centre(3, 5);  // cell (3, 60) in this view
    eng::InputInjector::TouchDown(0, p.x, p.y);
    Step();
    // Called by hand, since this manager was given no setClick hook to capture the callback.
    m->OnEventTap();
    ASSERT_TRUE(m->_selectBox->activeSelf());
    EXPECT_FLOAT_EQ(m->_selectBox->position.y, -60);
    Step();
    eng::Image f = Frame();
    // The box picture is drawn over the cell: the cell no longer shows the
    // plain tile everywhere.
    int differing = 0;
    for (int y = 5 * 32; y < 6 * 32; ++y)
        for (int x = 3 * 32; x < 4 * 32; ++x) differing += !Near(f.GetPixel(x, y), eng::Color{1, 0, 0, 1});
    // If the tile covered the box, the pixels would all be plain red and the count 0.
    EXPECT_GT(differing, 0);
}

// Draws one view twice, first from the cached pictures and then from the chunks, and compares them
// at the middle of each cell.
TEST_F(TileMap, TheWholeMapZoomedOutLooksTheSameFromRegionPictures) {
    UseHeadless(720, 1280);
    // The view is 192 units high on 1280 pixels, and 108 wide on 720, so the whole 96 x 96 map
    // fits.
    cam->orthographicSize = 96;  // a cell is 6.67 pixels: the pictures are used
    cam->node()->position = {48, -48, -10};
    // Four colours, classes 0, 1, 2, 0; every layer painted in a pattern.
    map = MapInfoModel(96, 96, 3, 1, "");
    // The values run from -1 to 3, the four tiles and the empty cell, and each layer has its own
    // pattern, so lower layers show through the holes. Entry 7 of layer 1, for example, is (14 / 7
    // + 1) % 5 - 1 = 2.
    for (int l = 0; l < 3; ++l)
        for (int i = 0; i < 96 * 96; ++i)
            map.MapTileList[static_cast<size_t>(l)][static_cast<size_t>(i)] = (i * (l + 1) / 7 + l) % 5 - 1;
    ts = Tileset(2, 2);
    ts.cengji = {0, 1, 2, 0};
    auto tex = eng::Texture::Create(64, 64, "four");
    const eng::Color colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    // Texture rows count from the bottom but tile ids from the top, hence 63 - ...: ids 0 and 1
    // fill pixel rows 32 to 63, ids 2 and 3 rows 0 to 31.
    for (int id = 0; id < 4; ++id)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) tex->SetPixel((id % 2) * 32 + x, 63 - ((id / 2) * 32 + y), colours[id]);
    tex->Apply();
    auto* m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
    m->hooks.pointerOverUI = [] { return false; };
    m->Initialize(&ts, &map, std::make_shared<eng::Material>("Unlit/Transparent", tex));
    Step();
    eng::Image cached = Frame();
    Dump("tiles_whole_map_pictures");
    auto* cache = m->_tileChunkView->node()->GetComponent<TileZoomCache>();
    ASSERT_NE(cache, nullptr);
    // Shows that the first frame really used the pictures; otherwise the test would compare the
    // chunks with themselves.
    EXPECT_EQ(cache->redrawCount(), 9);
    // The same view drawn from the chunks themselves.
    eng::Node::DestroyComponent(cache);
    // At this zoom the chunks stay hidden in favour of the pictures. With the limit at 0 they are
    // drawn again now that the cache is gone.
    for (const auto& layer : m->_tileChunkView->TileChunkLayers)
        for (const auto& c : layer.TileChunks) c->m_meshFilter->hiddenAtOrBelowTpu = 0;
    Step();
    eng::Image direct = Frame();
    Dump("tiles_whole_map_chunks");
    int compared = 0, differ = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            eng::Vec3 p = cam->WorldToScreenPoint({x + 0.5f, -y - 0.5f, 0});
            // Screen y grows upwards and image rows grow downwards, so the row is turned over
            // within the 1280 pixels.
            const int px = static_cast<int>(p.x), py = 1279 - static_cast<int>(p.y);
            ++compared;
            differ += !Near(cached.GetPixel(px, py), direct.GetPixel(px, py));
        }
    EXPECT_EQ(compared, 96 * 96);
    EXPECT_EQ(differ, 0);
}

}  // namespace
