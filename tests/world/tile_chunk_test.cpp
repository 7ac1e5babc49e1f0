// The chunked tile renderer: chunk layout, mesh arrays, depths, rebuilds of
// marked chunks only, bad map input, and a headless render.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/texture.h"
#include "engine/transform.h"
#include "support/harness.h"
#include "world/tiles/TileChunkPool.h"
#include "world/tiles/TileZoomCache.h"
#include "world/tiles/TilesetMaterial.h"

namespace {

// A tileset record of w x h tiles, all in depth class cls and with a collider value of 0. The two
// tables hold one entry per tile id; tests that need a damaged record overwrite them afterwards.
TilesetsModel Tileset(int w, int h, int cls = 0) {
    TilesetsModel t;
    t.width = w;
    t.height = h;
    t.cengji.assign(static_cast<size_t>(w * h), cls);
    t.collider.assign(static_cast<size_t>(w * h), 0);
    return t;
}

// Every layer of the map is filled with the same tile id. Pass -1 for an empty map, since 0 is a
// real tile, the first of the set.
MapInfoModel Map(int w, int h, int fill) {
    MapInfoModel m(w, h, 0, 1, "");
    for (auto& l : m.MapTileList) std::fill(l.begin(), l.end(), fill);
    return m;
}

class TileChunks : public qtest::EngineTest {
protected:
    // The pool starts without a map: a test calls Initialize and then LoadMap before it looks at
    // any chunk.
    TileChunkPool* NewPool() { return eng::Node::Create("TilemapData")->AddComponent<TileChunkPool>(); }
    // Alive direct children of a node.
    static std::vector<eng::Node*> Children(eng::Node* n) {
        // Destroyed nodes are filtered out, so the counts hold only what is still in use.
        std::vector<eng::Node*> out;
        for (size_t i = 0; i < n->childCount(); ++i)
            if (n->child(i)->IsAlive()) out.push_back(n->child(i));
        return out;
    }
    // The vertex z alone is not the depth on screen: the chunk node and the layer node above it
    // add their own z, and this returns the sum.
    static float WorldZ(TileChunk* c, size_t vertex) {
        return eng::WorldTransformOf(c->node()).ZOf(c->m_vertices[vertex].z);
    }
};

TEST_F(TileChunks, ChunkLayoutFollowsTheMapSize) {
    struct Case {
        int w, h, cols, rows;
        // Chunks are 32 x 32 cells and the last column and row hold the remainder. A 33 x 10 map
        // has 32 * 10 = 320 quads in its first chunk and 1 * 10 = 10 in the second; 64 x 33 leaves
        // 32 * 1 = 32 for each chunk of the second row.
        std::vector<int> quadsPerChunk;  // slot order, the same on every layer
    } cases[] = {
        {10, 10, 1, 1, {100}},
        {96, 96, 3, 3, std::vector<int>(9, 1024)},
        {33, 10, 2, 1, {320, 10}},  // the second chunk draws only column 32
        {1, 1, 1, 1, {1}},
        {64, 33, 2, 2, {1024, 1024, 32, 32}},
    };
    TilesetsModel ts = Tileset(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        MapInfoModel map = Map(c.w, c.h, 3);
        TileChunkPool* pool = NewPool();
        pool->Initialize(&map, &ts);
        pool->LoadMap();
        EXPECT_EQ(pool->ChunkColumns(), c.cols);
        EXPECT_EQ(pool->ChunkRows(), c.rows);
        ASSERT_EQ(pool->TileChunkLayers.size(), 3u);
        auto layers = Children(pool->node());
        ASSERT_EQ(layers.size(), 3u);
        for (int l = 0; l < 3; ++l) {
            const auto& layer = pool->TileChunkLayers[static_cast<size_t>(l)];
            EXPECT_EQ(layer.ObjNode->name(), std::to_string(l));
            // Each layer lies 0.01 nearer than the one below it, so tiles of equal class and row
            // are ordered by layer.
            EXPECT_FLOAT_EQ(layer.ObjNode->position.z, -0.01f * static_cast<float>(l));
            EXPECT_EQ(Children(layer.ObjNode.get()).size(), c.quadsPerChunk.size());
            ASSERT_EQ(layer.TileChunks.size(), c.quadsPerChunk.size());
            for (size_t s = 0; s < c.quadsPerChunk.size(); ++s) {
                TileChunk* ch = layer.TileChunks[s].get();
                ASSERT_NE(ch, nullptr);
                const size_t n = static_cast<size_t>(c.quadsPerChunk[s]);
                // Four vertices per drawn tile plus four for one collapsed quad that every chunk
                // carries: a full chunk has 4 * 1024 + 4 = 4100 vertices and 6 * 1024 + 6 = 6150
                // indices.
                EXPECT_EQ(ch->m_vertices.size(), 4 * n + 4);
                EXPECT_EQ(ch->m_uv.size(), 4 * n + 4);
                EXPECT_EQ(ch->m_triangles.size(), 6 * n + 6);
                ASSERT_TRUE(ch->m_meshFilter && ch->m_meshFilter->mesh);
                EXPECT_EQ(ch->m_meshFilter->mesh->vertices.size(), 4 * n + 4);
                EXPECT_EQ(ch->m_meshFilter->mesh->triangles.size(), 6 * n + 6);
                // LoadMap builds each chunk exactly once.
                EXPECT_EQ(ch->rebuildCount(), 1);
            }
        }
        // The chunks point at the map of this round, so the pool is removed before that map goes
        // out of scope.
        pool->node()->Destroy();
        Step();
    }
}

TEST_F(TileChunks, AnEmptyLayerHoldsOnlyTheCollapsedQuad) {
    TilesetsModel ts = Tileset(8, 8);
    MapInfoModel map = Map(40, 40, -1);
    // Only the middle layer gets tiles, with id 0, which shows that 0 is drawn and only the -1
    // around it is empty.
    std::fill(map.MapTileList[1].begin(), map.MapTileList[1].end(), 0);
    TileChunkPool* pool = NewPool();
    pool->Initialize(&map, &ts);
    pool->LoadMap();
    for (int layer : {0, 2})
        for (const auto& h : pool->TileChunkLayers[static_cast<size_t>(layer)].TileChunks) {
            TileChunk* c = h.get();
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(c->m_vertices.size(), 4u);
            ASSERT_EQ(c->m_triangles.size(), 6u);
            for (const auto& v : c->m_vertices) {
                EXPECT_FLOAT_EQ(v.x, -1);
                EXPECT_FLOAT_EQ(v.y, -1);
                EXPECT_FLOAT_EQ(v.z, -3.2f);
            }
            // All six indices name the same vertex, so the two triangles have no area.
            for (int i : c->m_triangles) EXPECT_EQ(i, 0);
            // Nothing of it is drawn.
            EXPECT_TRUE(c->m_meshFilter->mesh->Buckets().empty());
        }
    // The 40 x 40 map has a full first chunk, so the filled layer is not affected by the empty
    // ones above and below.
    EXPECT_EQ(pool->TileChunkLayers[1].TileChunks[0]->m_vertices.size(), 32u * 32u * 4u + 4u);
}

TEST_F(TileChunks, QuadCornersUVsAndTriangles) {
    struct Case {
        int tilesW, tilesH, texW, texH, id;
        // Tile 9 in a set eight tiles wide is column 1, row 1. With a 256 x 128 image u runs from
        // 32 / 256 = 0.125 to 0.25, and v, which counts up from the bottom, from 1 - 32 / 128 =
        // 0.75 at the top edge to 0.5 at the bottom edge.
        float u0, vTop, u1, vBottom;
    } cases[] = {
        {8, 4, 256, 128, 9, 0.125f, 0.75f, 0.25f, 0.5f},
        {8, 4, 0, 0, 9, 0.125f, 0.75f, 0.25f, 0.5f},      // no texture: the record's size
        {8, 8, 256, 256, 63, 0.875f, 0.125f, 1.f, 0.f},   // the last tile
        {8, 8, 256, 256, 0, 0.f, 1.f, 0.125f, 0.875f},
        // A 250 x 100 image: whole 32-pixel tiles, never stretched.
        {7, 3, 250, 100, 8, 32.f / 250, 1 - 32.f / 100, 64.f / 250, 1 - 64.f / 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.texW) + "x" + std::to_string(c.texH) + " id " + std::to_string(c.id));
        TilesetsModel ts = Tileset(c.tilesW, c.tilesH);
        MapInfoModel map = Map(2, 2, -1);
        // Layers are stored row by row, so a cell is at x + y * width, here index 3.
        map.MapTileList[0][1 + 1 * 2] = c.id;  // cell (1, 1)
        std::shared_ptr<eng::Material> mat =
            std::make_shared<eng::Material>("Unlit/Transparent", c.texW ? eng::Texture::Create(c.texW, c.texH) : nullptr);
        TileChunkPool* pool = NewPool();
        pool->Initialize(&map, &ts, mat);
        pool->LoadMap();
        TileChunk* ch = pool->TileChunkLayers[0].TileChunks[0].get();
        ASSERT_EQ(ch->m_vertices.size(), 8u);
        const auto& v = ch->m_vertices;
        // Corners run top left, bottom left, bottom right, top right. Map rows go down while world
        // y goes up, so cell (1, 1) spans y from -1 to -2.
        EXPECT_FLOAT_EQ(v[0].x, 1);
        EXPECT_FLOAT_EQ(v[0].y, -1);
        EXPECT_FLOAT_EQ(v[1].x, 1);
        EXPECT_FLOAT_EQ(v[1].y, -2);
        EXPECT_FLOAT_EQ(v[2].x, 2);
        EXPECT_FLOAT_EQ(v[2].y, -2);
        EXPECT_FLOAT_EQ(v[3].x, 2);
        EXPECT_FLOAT_EQ(v[3].y, -1);
        const auto& uv = ch->m_uv;
        EXPECT_FLOAT_EQ(uv[0].x, c.u0);
        EXPECT_FLOAT_EQ(uv[0].y, c.vTop);
        EXPECT_FLOAT_EQ(uv[1].x, c.u0);
        EXPECT_FLOAT_EQ(uv[1].y, c.vBottom);
        EXPECT_FLOAT_EQ(uv[2].x, c.u1);
        EXPECT_FLOAT_EQ(uv[2].y, c.vBottom);
        EXPECT_FLOAT_EQ(uv[3].x, c.u1);
        EXPECT_FLOAT_EQ(uv[3].y, c.vTop);
        // With y up, both triangles run clockwise: 1, 0, 3 and then 1, 3, 2. The collapsed quad
        // follows the real ones, so its six indices all name vertex 4, the first one after the
        // tile's four.
        EXPECT_EQ(ch->m_triangles, (std::vector<int>{1, 0, 3, 1, 3, 2, 4, 4, 4, 4, 4, 4}));
        pool->node()->Destroy();
        Step();
    }
}

TEST_F(TileChunks, DepthOfATileComesFromItsClassLayerAndRow) {
    struct Case {
        int layer, cls, row;
        // The depth is minus the class, minus 0.1 per map row and minus 0.01 per layer. Class 2,
        // row 95, layer 2 gives -2 - 9.5 - 0.02 = -11.52. A class outside 0 to 2 is clamped first,
        // so class 7 in row 3 gives -2 - 0.3 = -2.3.
        float z;
    } cases[] = {
        {0, 2, 5, -2.5f}, {1, 2, 5, -2.51f}, {2, 0, 0, -0.02f}, {0, 0, 0, 0.f},
        {0, 1, 40, -5.f},    // in the second chunk row: the chunk node carries -3.2
        {2, 2, 95, -11.52f}, // the nearest tile of the largest map
        {0, 7, 3, -2.3f},    // a damaged class takes the nearest one (2)
        {1, -4, 3, -0.31f},  // and below 0 the farthest (0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + " class " + std::to_string(c.cls) + " row " +
                     std::to_string(c.row));
        TilesetsModel ts = Tileset(8, 8);
        // The class belongs to the tile id, not to the cell, so it is set on the one id that the
        // map uses.
        ts.cengji[5] = c.cls;
        MapInfoModel map = Map(96, 96, -1);
        // A single tile in column 3 of the tested row; all else is empty, so its four vertices are
        // the first in the chunk.
        map.MapTileList[static_cast<size_t>(c.layer)][static_cast<size_t>(3 + c.row * 96)] = 5;
        TileChunkPool* pool = NewPool();
        pool->Initialize(&map, &ts);
        pool->LoadMap();
        TileChunk* ch = pool->FindChunk(3, c.row, c.layer);
        ASSERT_NE(ch, nullptr);
        ASSERT_EQ(ch->m_vertices.size(), 8u);
        // The depth is a sum of several floats, hence the tolerance. All four corners have the
        // same z: a tile lies flat and does not lean towards the next row.
        for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(WorldZ(ch, k), c.z, 1e-5f);
        pool->node()->Destroy();
        Step();
    }
}

TEST_F(TileChunks, ChunkNodesAreNamedAndPlacedByTheirCorner) {
    TilesetsModel ts = Tileset(8, 8);
    MapInfoModel map = Map(96, 96, 1);
    TileChunkPool* pool = NewPool();
    pool->Initialize(&map, &ts);
    pool->LoadMap();
    // Any cell finds its chunk: 70 / 32 = 2 and 40 / 32 = 1, so the chunk starts at column 64, row
    // 32.
    TileChunk* ch = pool->FindChunk(70, 40, 1);
    ASSERT_NE(ch, nullptr);
    // The name joins the start column and start row without a separator, 64 and 32, and for column
    // 0 it becomes "032".
    EXPECT_EQ(ch->node()->name(), "TileChunk6432");
    EXPECT_EQ(ch->StartTileX, 64);
    EXPECT_EQ(ch->StartTileY, 32);
    EXPECT_EQ(ch->MapLayerIdx, 1);
    EXPECT_FLOAT_EQ(ch->node()->position.x, 64);
    EXPECT_FLOAT_EQ(ch->node()->position.y, -32);
    // The node carries the depth of its first row, 32 * 0.1 = 3.2, and the vertices add only the
    // rows inside the chunk.
    EXPECT_FLOAT_EQ(ch->node()->position.z, -3.2f);
    EXPECT_EQ(pool->FindChunk(0, 32, 0)->node()->name(), "TileChunk032");
    // Found by slot: renaming the node changes nothing.
    ch->node()->SetName("x");
    EXPECT_EQ(pool->FindChunk(64, 32, 1), ch);
    // Columns run from 0 to 95, so 96 is the first one outside and gives null.
    EXPECT_EQ(pool->FindChunk(96, 0, 1), nullptr);
}

TEST_F(TileChunks, OnlyMarkedChunksAreRebuiltOnceInMarkingOrder) {
    TilesetsModel ts = Tileset(8, 8);
    MapInfoModel map = Map(96, 96, 1);
    TileChunkPool* pool = NewPool();
    pool->Initialize(&map, &ts);
    pool->LoadMap();
    const long long before = pool->rebuildCount();
    // Nine chunks on each of three layers.
    EXPECT_EQ(before, 27);
    // Column 40 lies in the second chunk of layer 0, which covers columns 32 to 63.
    TileChunk* a = pool->FindChunk(40, 0, 0);
    TileChunk* b = pool->FindChunk(0, 0, 2);
    pool->MarkUpdatedTile(40, 0, 0);
    pool->MarkUpdatedTile(0, 0, 2);
    // Cell (63, 31) is the last one of the chunk marked first, and (33, 5) lies in it too; a chunk
    // that is already waiting is not added again.
    pool->MarkUpdatedTile(63, 31, 0);  // the first chunk again
    pool->MarkUpdatedTile(33, 5, 0);
    pool->MarkUpdatedTile(-1, 5, 0);   // outside the map: ignored
    pool->MarkUpdatedTile(5, 96, 0);
    pool->MarkUpdatedTile(5, 5, -1);
    // Five cells in or out of the map came after the first mark, yet just two chunks wait, in the
    // order in which they were first marked.
    ASSERT_EQ(pool->m_tileChunkToBeUpdated.size(), 2u);
    EXPECT_EQ(pool->m_tileChunkToBeUpdated[0].get(), a);
    EXPECT_EQ(pool->m_tileChunkToBeUpdated[1].get(), b);
    // The map is changed after the marking. Marking only notes the chunk; the tiles are read when
    // UpdateChunks runs.
    map.MapTileList[0][40] = -1;
    pool->UpdateChunks();
    EXPECT_TRUE(pool->m_tileChunkToBeUpdated.empty());
    EXPECT_EQ(pool->rebuildCount(), before + 2);
    EXPECT_EQ(a->rebuildCount(), 2);
    EXPECT_EQ(b->rebuildCount(), 2);
    // This neighbour on the same layer was not marked and keeps its first mesh.
    EXPECT_EQ(pool->FindChunk(0, 0, 0)->rebuildCount(), 1);
    // One of the 1024 cells is now empty, which leaves 1023 quads and the collapsed one.
    EXPECT_EQ(a->m_vertices.size(), 1023u * 4 + 4);  // the changed map was read again
    // The list was emptied by the first call, so a second one has nothing to rebuild.
    pool->UpdateChunks();
    EXPECT_EQ(pool->rebuildCount(), before + 2);
}

TEST_F(TileChunks, ASecondInitializeLeavesNothingOfTheFirstMap) {
    TilesetsModel ts = Tileset(8, 8);
    MapInfoModel first = Map(96, 96, 1), second = Map(10, 10, 2);
    TileChunkPool* pool = NewPool();
    pool->Initialize(&first, &ts);
    pool->LoadMap();
    // Leaves a chunk of the first map waiting, so that Initialize has a pending entry to drop as
    // well.
    pool->MarkUpdatedTile(1, 1, 0);
    // A handle turns false once its object is destroyed, which lets the test ask about the old
    // chunk without touching it.
    eng::Handle<TileChunk> old = pool->FindChunk(50, 50, 2);
    ASSERT_TRUE(old);
    pool->Initialize(&second, &ts);
    // Checked before any Step: the old chunks are already gone when Initialize returns.
    EXPECT_FALSE(old);
    EXPECT_TRUE(pool->TileChunkLayers.empty());
    EXPECT_TRUE(pool->m_tileChunkToBeUpdated.empty());
    pool->LoadMap();
    Step();
    auto layers = Children(pool->node());
    ASSERT_EQ(layers.size(), 3u);
    for (eng::Node* l : layers) {
        auto chunks = Children(l);
        ASSERT_EQ(chunks.size(), 1u);
        // The chunk keeps a pointer to its map, so this shows that nothing left in the tree still
        // reads the first one.
        EXPECT_EQ(chunks[0]->GetComponent<TileChunk>()->mapdata, &second);
    }
}

TEST_F(TileChunks, BadMapOrTilesetInputDrawsNothingAndReadsNothingPastALayer) {
    struct Case {
        std::string name;
        int mapW, mapH;
        // A layer list can be shorter or longer than width * height. Cells past its end are
        // treated as empty, and entries past the map are not drawn: 5 entries give 5 quads, 40
        // entries on a 4 x 4 map give 16.
        size_t layerLength;  // of layer 0; the others are full
        int tilesW, tilesH;
        // A tile is drawn only if the class table has an entry for its id: with id 5, a table of 6
        // is enough and one of 5 is not.
        size_t cengjiLength;
        int id;
        size_t quadsOnLayer0;
    } cases[] = {
        {"id past the tileset", 4, 4, 16, 8, 8, 64, 64, 0},
        {"id far past the tileset", 4, 4, 16, 8, 8, 64, 1 << 30, 0},
        {"id -2", 4, 4, 16, 8, 8, 64, -2, 0},
        {"id below -2", 4, 4, 16, 8, 8, 64, -100, 0},
        {"class table shorter than the tiles", 4, 4, 16, 8, 8, 5, 5, 0},
        {"class table reaching the id", 4, 4, 16, 8, 8, 6, 5, 16},
        {"tileset without columns", 4, 4, 16, 0, 8, 64, 3, 0},
        {"tileset without rows", 4, 4, 16, 8, 0, 64, 3, 0},
        {"short layer", 4, 4, 5, 8, 8, 64, 3, 5},
        {"empty layer list entry", 4, 4, 0, 8, 8, 64, 3, 0},
        {"long layer", 4, 4, 40, 8, 8, 64, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TilesetsModel ts = Tileset(c.tilesW, c.tilesH);
        ts.cengji.assign(c.cengjiLength, 0);
        MapInfoModel map = Map(c.mapW, c.mapH, -1);
        // Only layer 0 gets the tested id and length, so the quads counted below come from this
        // one list.
        map.MapTileList[0].assign(c.layerLength, c.id);
        TileChunkPool* pool = NewPool();
        pool->Initialize(&map, &ts);
        pool->LoadMap();
        TileChunk* ch = pool->FindChunk(0, 0, 0);
        // The chunk exists even when nothing in it can be drawn; it then holds just the collapsed
        // quad.
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->m_vertices.size(), 4 * c.quadsOnLayer0 + 4);
        pool->node()->Destroy();
        Step();
    }
}

TEST_F(TileChunks, MapsWithoutCellsOrLayersBuildNothing) {
    TilesetsModel ts = Tileset(8, 8);
    struct Case {
        int w, h, layers;
    } cases[] = {{0, 10, 3}, {10, 0, 3}, {-5, -5, 3}, {10, 10, 0}};
    for (const Case& c : cases) {
        MapInfoModel map(10, 10, 0, 1, "");
        // The record is made with a proper size and changed afterwards, so the bad numbers reach
        // the pool and not the constructor.
        map.Width = c.w, map.Height = c.h;
        map.MapTileList.resize(static_cast<size_t>(c.layers));
        TileChunkPool* pool = NewPool();
        pool->Initialize(&map, &ts);
        pool->LoadMap();
        // With no chunks built there is nothing to mark, and the call must simply be ignored.
        pool->MarkUpdatedTile(0, 0, 0);
        EXPECT_EQ(pool->rebuildCount(), 0);
        pool->node()->Destroy();
        Step();
    }
}

// ---- drawn by the headless backend

const eng::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1}, kBlack{0, 0, 0, 1};

// Compares red, green and blue only, not alpha. The limit of 0.02 is about 5 steps of 255, enough
// for rounding in an 8-bit frame.
bool Near(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}
// EXPECT_PRED2 prints both colours when they differ, which a plain EXPECT_TRUE would not.
#define EXPECT_COLOR(actual, expected) EXPECT_PRED2(Near, actual, expected)

class TileRender : public TileChunks {
protected:
    // A 96 x 64 frame showing the 3 x 2 cells of the map at 32 pixels a cell.
    void SetUp() override {
        TileChunks::SetUp();
        UseHeadless(96, 64);
        auto* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        // Half the view height in units: 2 units over 64 pixels make 32 pixels a unit, and 96
        // pixels show 3 units across.
        cam->orthographicSize = 1;
        cam->pixelsPerUnit = 32;
        cam->backgroundColor = kBlack;
        // The middle of the map, which spans x 0 to 3 and y 0 to -2. At z = -10 the camera stands
        // in front of every tile here, the nearest being at about -2.12.
        cn->position = {1.5f, -1, -10};
        // A 2 x 2 tileset: red, green / blue, yellow (ids 0 1 / 2 3).
        tex = eng::Texture::Create(64, 64, "four");
        const eng::Color colours[4] = {kRed, kGreen, kBlue, kYellow};
        // Tile rows count from the top and texture rows from the bottom, hence the 63 - y: ids 0
        // and 1 fill y 63 down to 32, ids 2 and 3 fill 31 down to 0.
        for (int id = 0; id < 4; ++id)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) tex->SetPixel((id % 2) * 32 + x, 63 - ((id / 2) * 32 + y), colours[id]);
        tex->Apply();
        // Two by two tiles match the 64 x 64 image at 32 pixels a tile.
        ts = Tileset(2, 2);
    }
    eng::Color CellCentre(const eng::Image& f, int col, int row) {
        // Sampling the middle keeps clear of cell edges: cell (2, 1) is read at pixel (80, 48).
        return f.GetPixel(col * 32 + 16, row * 32 + 16);  // frame rows go down, as map rows do
    }
    eng::Camera* cam = nullptr;
    std::shared_ptr<eng::Texture> tex;
    TilesetsModel ts;
};

TEST_F(TileRender, EveryCellShowsItsTileColour) {
    MapInfoModel map = Map(3, 2, -1);
    // Row by row, three cells each: the first row is 0, 1, 2 and the second 3, -1, 1.
    map.MapTileList[0] = {0, 1, 2, 3, -1, 1};
    TileChunkPool* pool = NewPool();
    pool->Initialize(&map, &ts, std::make_shared<eng::Material>("Unlit/Transparent", tex));
    pool->LoadMap();
    Step();
    eng::Image f = Frame();
    EXPECT_COLOR(CellCentre(f, 0, 0), kRed);
    EXPECT_COLOR(CellCentre(f, 1, 0), kGreen);
    EXPECT_COLOR(CellCentre(f, 2, 0), kBlue);
    EXPECT_COLOR(CellCentre(f, 0, 1), kYellow);
    EXPECT_COLOR(CellCentre(f, 1, 1), kBlack);  // empty
    EXPECT_COLOR(CellCentre(f, 2, 1), kGreen);
    // A repaint shows after its chunk is rebuilt.
    map.MapTileList[0][4] = 2;
    pool->MarkUpdatedTile(1, 1, 0);
    pool->UpdateChunks();
    // The frame has to be drawn again before Frame() can show the rebuilt chunk.
    Step();
    EXPECT_COLOR(CellCentre(Frame(), 1, 1), kBlue);
}

TEST_F(TileRender, DepthClassBeatsLayerOrder) {
    // Per cell: the tile of layer 0 and its class, the tile of layer 2 and
    // its class, and the colour that shows.
    struct Case {
        // Class counts whole units and layer only hundredths. In the first case blue lies at -2
        // and red at -0.02, so blue is nearer although its layer is lower; with class 1 against 2
        // it is -1 against -2.02 and red shows.
        int id0, cls0, id2, cls2;
        eng::Color shown;
    } cases[] = {
        {2, 2, 0, 0, kBlue},    // layer 0 class 2 in front of layer 2 class 0
        {2, 0, 0, 0, kRed},     // same class: the higher layer is nearer
        {2, 1, 0, 0, kBlue},
        {2, 1, 0, 2, kRed},
        {2, 2, 0, 2, kRed},
        {2, 2, -1, 0, kBlue},
    };
    MapInfoModel map = Map(3, 2, -1);
    // One tileset for all cells: a class per tile id is needed, so each case
    // uses its own tileset record and pool.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cls0) + " vs " + std::to_string(c.cls2));
        TilesetsModel t = Tileset(2, 2);
        // Id 2 is used on layer 0 and id 0 on layer 2, so each layer's class can be set through
        // its own tile id.
        t.cengji[2] = c.cls0;
        t.cengji[0] = c.cls2;
        std::fill(map.MapTileList[0].begin(), map.MapTileList[0].end(), c.id0);
        // An id of -1 leaves layer 2 empty, and then layer 0 shows whatever its class.
        std::fill(map.MapTileList[2].begin(), map.MapTileList[2].end(), c.id2);
        TileChunkPool* pool = NewPool();
        pool->Initialize(&map, &t, std::make_shared<eng::Material>("Unlit/Transparent", tex));
        pool->LoadMap();
        Step();
        eng::Image f = Frame();
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) EXPECT_COLOR(CellCentre(f, col, row), c.shown);
        pool->node()->Destroy();
        Step();
    }
}

TEST_F(TileRender, ANewTilesetImageShowsWithoutARebuild) {
    MapInfoModel map = Map(3, 2, 1);
    ts.id = 41;
    ts.path = "";  // no image: the built-in empty tileset, fully transparent
    // Materials are kept per tileset between pools, so the test begins with none and ends by
    // dropping its own.
    TilesetMaterial::Clear();
    TileChunkPool* pool = NewPool();
    // No material is passed here, so the pool takes the shared one of this tileset, which is what
    // lets the later SetTexture reach it.
    pool->Initialize(&map, &ts);
    pool->LoadMap();
    ASSERT_TRUE(pool->material());
    EXPECT_EQ(pool->material(), TilesetMaterial::Get(ts));  // one material per tileset
    Step();
    EXPECT_COLOR(CellCentre(Frame(), 1, 1), kBlack);
    const long long built = pool->rebuildCount();
    // A picture of the same size (the UVs follow the pixel size; another
    // size needs LoadMap again): tile 1 green, everything else red.
    auto same = eng::Texture::Create(256, 256, "same size");
    // Tile 1 is the second tile of the top row, x 32 to 63 and y 224 to 255. With red everywhere
    // else, a cell is green only if its UVs hit exactly that tile.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) same->SetPixel(x, y, x >= 32 && x < 64 && y >= 224 ? kGreen : kRed);
    same->Apply();
    // The image is swapped inside the shared material; the meshes keep their UVs, so the rebuild
    // count must not move.
    TilesetMaterial::SetTexture(ts, same);
    Step();
    eng::Image f = Frame();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_COLOR(CellCentre(f, col, row), kGreen);
    EXPECT_EQ(pool->rebuildCount(), built);
    TilesetMaterial::Clear();
}

TEST_F(TileRender, FarZoomShowsTheSameTilesFromRegionPictures) {
    // Per case: the camera's texels per unit, and whether the pictures are used.
    struct Case {
        // At 8 and 4 texels a unit the region pictures replace the chunks; at 32 the chunks are
        // drawn directly and the cache must stay idle.
        float ppu;
        bool cached;
    } cases[] = {{8, true}, {4, true}, {32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppu);
        cam->pixelsPerUnit = c.ppu;
        TilesetsModel t = Tileset(2, 2);
        t.cengji[2] = 2;  // blue in front of the red of a higher layer
        MapInfoModel map = Map(3, 2, -1);
        map.MapTileList[0] = {0, 1, 2, 3, -1, 2};
        // Cell (2, 0) has red on layer 2 above blue on layer 0. Blue has class 2 and lies at -2
        // against -0.02, so the picture must sort by depth and not simply paint layer after layer.
        map.MapTileList[2] = {-1, -1, 0, -1, -1, 0};
        TileChunkPool* pool = NewPool();
        // At or below this zoom the pool hides its chunks. The cache has to use the same limit, or
        // tiles would be missing or drawn twice.
        pool->hideChunksAtOrBelowTpu = TileZoomCache::kTexelsPerUnit;
        auto* cache = pool->node()->AddComponent<TileZoomCache>();
        cache->pool = pool;
        pool->Initialize(&map, &t, std::make_shared<eng::Material>("Unlit/Transparent", tex));
        pool->LoadMap();
        Step();
        eng::Image f = Frame();
        EXPECT_COLOR(CellCentre(f, 0, 0), kRed);
        EXPECT_COLOR(CellCentre(f, 1, 0), kGreen);
        EXPECT_COLOR(CellCentre(f, 2, 0), kBlue);
        EXPECT_COLOR(CellCentre(f, 0, 1), kYellow);
        EXPECT_COLOR(CellCentre(f, 1, 1), kBlack);
        EXPECT_COLOR(CellCentre(f, 2, 1), kBlue);
        // The 3 x 2 map fits in a single region, so one redraw covers it.
        EXPECT_EQ(cache->redrawCount(), c.cached ? 1 : 0);
        // Unchanged tiles are not drawn into the picture again; a repaint is.
        Step();
        EXPECT_EQ(cache->redrawCount(), c.cached ? 1 : 0);
        map.MapTileList[0][4] = 1;
        pool->MarkUpdatedTile(1, 1, 0);
        // The same mark and update that rebuild the chunk also make its region picture out of
        // date, so the next Step draws it a second time; at 32 the count stays at 0.
        pool->UpdateChunks();
        Step();
        EXPECT_COLOR(CellCentre(Frame(), 1, 1), kGreen);
        EXPECT_EQ(cache->redrawCount(), c.cached ? 2 : 0);
        // The cache sits on the same node as the pool, so both go before the next zoom is tried.
        pool->node()->Destroy();
        Step();
    }
}

}  // namespace
