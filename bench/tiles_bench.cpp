// The map editor's tiles: loading a 96x96 three-layer map into chunk meshes,
// one brush step at a chunk corner (with its chunk rebuilds), drawing the
// whole map zoomed out on the software renderer (720x1280), a drag's frames
// and undoing 10,000 steps. Beside each figure stands a baseline measured in
// the same run:
// - BM_Baseline_CopyChunkArrays: a bare copy of the vertex, UV and index
//   arrays of every chunk of the map (what any rebuild must at least write);
// - BM_Baseline_FullTargetCopy: one unblended, unscaled copy of a 720x1280
//   texture over the whole frame, the floor of any frame.
// Counters: "allocs" are heap allocations per iteration (a counting global
// allocator), "chunks" chunks rebuilt per iteration.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench_map.h"
#include "data/records/map_records.h"
#include "data/records/tileset.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "map_editor/tiles/TileMapManager.h"
#include "world/tiles/TileChunkPool.h"

#include "alloc_count.h"

namespace {

constexpr int kMap = benchmap::kMap;

TilesetsModel Tileset(int w, int h) {
    TilesetsModel t;
    t.width = w;
    t.height = h;
    t.cengji.resize(static_cast<size_t>(w * h));
    t.collider.assign(static_cast<size_t>(w * h), 0);
    for (size_t i = 0; i < t.cengji.size(); ++i) t.cengji[i] = static_cast<int>(i % 3);
    return t;
}

// Every cell of the three layers holds a tile (the largest load).
MapInfoModel FullMap(int tiles) {
    MapInfoModel m(kMap, kMap, 0, 1, "");
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> id(0, tiles - 1);
    for (auto& l : m.MapTileList)
        for (int& c : l) c = id(rng);
    return m;
}

void StartHeadless() {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
}

void BM_LoadMap96x3(benchmark::State& state) {
    StartHeadless();
    TilesetsModel ts = Tileset(8, 16);
    MapInfoModel map = FullMap(128);
    auto mat = std::make_shared<eng::Material>("Unlit/Transparent", eng::Texture::Create(256, 512));
    auto* pool = eng::Node::Create("TilemapData")->AddComponent<TileChunkPool>();
    for (auto _ : state) {
        pool->Initialize(&map, &ts, mat);
        pool->LoadMap();
        benchmark::DoNotOptimize(pool->TileChunkLayers.data());
        state.PauseTiming();
        eng::Engine::Get().Step(1.f / 30);  // frees the nodes of the last load
        state.ResumeTiming();
    }
    state.counters["chunks"] = static_cast<double>(pool->rebuildCount()) / static_cast<double>(state.iterations());
    eng::Engine::Reset();
}

void BM_Baseline_CopyChunkArrays(benchmark::State& state) {
    // 27 full chunks: 4,100 vertices (positions and UVs) and 6,150 indices each.
    const size_t verts = 32 * 32 * 4 + 4, idx = 32 * 32 * 6 + 6;
    std::vector<eng::Vec3> vs(verts, {1, 2, 3});
    std::vector<eng::Vec2> uvs(verts, {0.5f, 0.5f});
    std::vector<int> is(idx, 7);
    std::vector<eng::Vec3> vd;
    std::vector<eng::Vec2> ud;
    std::vector<int> id;
    for (auto _ : state)
        for (int c = 0; c < 27; ++c) {
            vd.assign(vs.begin(), vs.end());
            ud.assign(uvs.begin(), uvs.end());
            id.assign(is.begin(), is.end());
            benchmark::DoNotOptimize(vd.data());
            benchmark::DoNotOptimize(ud.data());
            benchmark::DoNotOptimize(id.data());
        }
}

// One step of a tileset brush of w x h cells laid with its top-left cell at
// (28, 28) or, for 1x1, at the corner cell (31, 31), as a finger entering a
// cell does: the action, the writes and the chunk rebuilds. The undo that
// puts the map back for the next iteration is not timed.
void BrushStep(benchmark::State& state, int w, int h) {
    StartHeadless();
    TilesetsModel ts = Tileset(8, 64);
    MapInfoModel map = FullMap(8 * 64);
    auto* m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
    m->Initialize(&ts, &map, std::make_shared<eng::Material>("Unlit/Transparent", eng::Texture::Create(256, 2048)));
    m->SetBrush(0, 0, w - 1, h - 1);
    const int at = w == 1 ? 31 : 28;
    TileBrush& brush = *m->_tileBrush;
    const long long built0 = m->_tileChunkView->rebuildCount();
    long long allocs = 0, undoBuilds = 0;
    for (auto _ : state) {
        const long long a0 = g_allocs.load();
        const auto t0 = std::chrono::steady_clock::now();
        TileBrush::TileAction a;
        a.CopyRelative(brush.BrushAction, at, at);
        brush.PerformAction(std::move(a));
        const auto t1 = std::chrono::steady_clock::now();
        allocs += g_allocs.load() - a0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        const long long b0 = m->_tileChunkView->rebuildCount();
        brush.UndoAction();
        undoBuilds += m->_tileChunkView->rebuildCount() - b0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["chunks"] = static_cast<double>(m->_tileChunkView->rebuildCount() - built0 - undoBuilds) / n;
    state.counters["allocs"] = static_cast<double>(allocs) / n;
    eng::Engine::Reset();
}
void BM_BrushStep_1x1(benchmark::State& s) { BrushStep(s, 1, 1); }
void BM_BrushStep_8x8(benchmark::State& s) { BrushStep(s, 8, 8); }
void BM_BrushStep_8x64(benchmark::State& s) { BrushStep(s, 8, 64); }

// The editor's scene with the whole 96x96 map in view (orthographic size 96).
struct EditorMap {
    TilesetsModel ts = Tileset(8, 16);
    MapInfoModel map = FullMap(128);
    TileMapManager* m = nullptr;
    eng::Camera* cam = nullptr;
    EditorMap() {
        StartHeadless();
        std::mt19937 rng(7);
        auto* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cam->orthographicSize = 96;
        cn->position = {kMap / 2.f, -kMap / 2.f, -10};
        m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
        m->hooks.pointerOverUI = [] { return false; };
        m->Initialize(&ts, &map, std::make_shared<eng::Material>("Unlit/Transparent", benchmap::Tileset(rng)));
        m->SetBrush(0, 0, 0, 0);
    }
    ~EditorMap() { eng::Engine::Reset(); }
};

void BM_Frame_WholeMapZoomedOut(benchmark::State& state) {
    EditorMap s;
    eng::Engine& e = eng::Engine::Get();
    for (int i = 0; i < 3; ++i) e.Step(1.f / 30);  // uploads, caches
    long long allocs = 0;
    for (auto _ : state) {
        const long long a0 = g_allocs.load();
        e.Step(1.f / 30);
        allocs += g_allocs.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The same frame with the camera alone: what the engine's frame allocates by itself.
void BM_Frame_CameraOnly(benchmark::State& state) {
    StartHeadless();
    auto* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 96;
    eng::Engine& e = eng::Engine::Get();
    for (int i = 0; i < 3; ++i) e.Step(1.f / 30);
    long long allocs = 0;
    for (auto _ : state) {
        const long long a0 = g_allocs.load();
        e.Step(1.f / 30);
        allocs += g_allocs.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    eng::Engine::Reset();
}

// A finger held down and moved within one cell: frames of a drag that paint nothing.
void BM_Frame_DragWithinACell(benchmark::State& state) {
    EditorMap s;
    eng::Engine& e = eng::Engine::Get();
    // (362, 642) is inside a cell (cells are 6.67 pixels, one edge runs
    // through the centre of the screen), so the finger never leaves it.
    eng::InputInjector::TouchDown(0, 362, 642);
    for (int i = 0; i < 3; ++i) e.Step(1.f / 30);
    long long allocs = 0;
    const size_t steps0 = s.m->_tileBrush->m_actionsHistoric.size();
    float dx = 0.5f;
    for (auto _ : state) {
        dx = -dx;
        eng::InputInjector::TouchMove(0, 362 + dx, 642);
        const long long a0 = g_allocs.load();
        e.Step(1.f / 30);
        allocs += g_allocs.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(s.m->_tileBrush->m_actionsHistoric.size() - steps0);
    eng::InputInjector::TouchUp(0, 362, 642);
    e.Step(1.f / 30);
}

// A drag entering a new cell every frame: each frame paints one step,
// rebuilds one chunk and draws the whole map.
void BM_Frame_DragPaintingEachFrame(benchmark::State& state) {
    EditorMap s;
    eng::Engine& e = eng::Engine::Get();
    // At size 96 a cell is 1280 / 192 = 6.67 pixels.
    float x = 360, step = 7;
    eng::InputInjector::TouchDown(0, x, 640);
    for (int i = 0; i < 3; ++i) e.Step(1.f / 30);
    long long allocs = 0;
    for (auto _ : state) {
        x += step;
        if (x > 660 || x < 60) step = -step;
        eng::InputInjector::TouchMove(0, x, 640);
        const long long a0 = g_allocs.load();
        e.Step(1.f / 30);
        allocs += g_allocs.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(s.m->_tileBrush->m_actionsHistoric.size()) /
                              static_cast<double>(state.iterations());
}

void BM_Baseline_FullTargetCopy(benchmark::State& state) {
    StartHeadless();
    eng::Backend* b = eng::Engine::Get().backend();
    SDL_Renderer* r = b->renderer();
    Uint32 fmt = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* t = b->frameTarget()) SDL_QueryTexture(t, &fmt, nullptr, nullptr, nullptr);
    const int w = b->width(), h = b->height();
    SDL_Texture* tex = SDL_CreateTexture(r, fmt, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, b->frameTarget());
    for (auto _ : state) {
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderFlush(r);
    }
    SDL_SetRenderTarget(r, prev);
    SDL_DestroyTexture(tex);
    eng::Engine::Reset();
}

// 10,000 single-cell steps over a 96x96 map, then all of them undone (timed).
void BM_Undo10000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        StartHeadless();
        TilesetsModel ts = Tileset(8, 16);
        MapInfoModel map = FullMap(128);
        auto* m = eng::Node::Create("TileMapManager")->AddComponent<TileMapManager>();
        m->Initialize(&ts, &map, std::make_shared<eng::Material>("Unlit/Transparent", eng::Texture::Create(256, 512)));
        m->SetBrush(1, 1, 1, 1);
        for (int i = 0; i < 10000; ++i) {
            TileBrush::TileAction a;
            a.CopyRelative(m->_tileBrush->BrushAction, (i * 7) % kMap, (i / kMap * 5) % kMap);
            m->_tileBrush->PerformAction(std::move(a));
        }
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) m->UndoOperate();
        state.PauseTiming();
        benchmark::DoNotOptimize(map.MapTileList.data());
        eng::Engine::Reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Baseline_CopyChunkArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMap96x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrushStep_1x1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushStep_8x8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrushStep_8x64)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_FullTargetCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_CameraOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_WholeMapZoomedOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_DragWithinACell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_DragPaintingEachFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo10000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    IMG_Init(IMG_INIT_PNG);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
