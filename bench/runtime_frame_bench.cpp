// A game frame on the software renderer: a 96x96 map of three full layers
// with 300 actors (100 random walkers, 50 approaching the hero, 50 on looping
// routes, 50 standing enemies, 50 static), the occupancy rebuilt every frame,
// in portrait (720x1280, zoom 14) and landscape (1280x720, zoom 9). Beside it,
// in the same run:
// - BM_Baseline_BareTiles: the same map's chunk meshes drawn by the same
//   camera with nothing else in the scene;
// - BM_Actors300: the same scene without a camera (actors, walk cycles and
//   the occupancy only);
// - BM_Baseline_EngineFrame: the bare map without a camera, so nothing but
//   the engine's own per-frame work (its allocations are the floor the
//   others are compared against).
// 3,000 frames each after a warm-up of 300; counters: "allocs" heap
// allocations per frame, p50_ms / p95_ms / max_ms the spread of frame times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_map.h"
#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "runtime/interpreter/EventManager.h"
#include "world/tiles/TileChunkPool.h"
#include "world/tiles/TilesetMaterial.h"

#include "alloc_count.h"

namespace {

constexpr int kMap = benchmap::kMap;
constexpr float kDt = 1.f / 30;

std::string ProjectFolder() {
    static const std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("quillora_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

TilesetsModel& SetUpTileset(std::mt19937& rng) {
    SingleData::ResetForTest();
    TilesetMaterial::Clear();
    TilesetsModel ts;
    ts.id = 0;
    ts.width = 8;
    ts.height = 16;
    for (int i = 0; i < 128; ++i) {
        ts.cengji.push_back(i % 3);
        ts.collider.push_back(i % 17 == 0 ? 15 : 0);
    }
    SingleData::tilesets->push_back(ts);
    TilesetMaterial::SetTexture(SingleData::tilesets->back(), benchmap::Tileset(rng));
    return SingleData::tilesets->back();
}

std::shared_ptr<MapInfoModel> FullMap(std::mt19937& rng) {
    auto m = std::make_shared<MapInfoModel>(kMap, kMap, 0, 1, "");
    std::uniform_int_distribution<int> id(0, 127);
    for (auto& l : m->MapTileList)
        for (int& c : l) c = id(rng);
    return m;
}

void AddEvents(MapInfoModel& m) {
    EventPageModel base;
    base.HeadPath = "walker.png";
    base.MoveSpeed = 2;
    base.MoveFrequency = 4;  // 0.2 s
    for (int i = 0; i < 300; ++i) {
        MapElementModel e;
        e.Id = i + 1;
        e.Name = "ev";
        e.Pos = (i * 97 + 13) % (kMap * kMap);
        EventPageModel p = base;
        if (i < 100) {
            p.MoveType = 1;
        } else if (i < 150) {
            p.MoveType = 2;
        } else if (i < 200) {
            p.MoveType = 3;
            p.MoveRout.loop = 1;
            p.MoveRout.moveList.clear();
            for (int c : {2, 2, 0, 1, 1, 3}) p.MoveRout.moveList.push_back(MakeCommand<MoveItemModel>(c));
            p.MoveRout.moveList.push_back(MakeCommand<AddModel>());
        } else if (i < 250) {
            e.tag = 0;  // an enemy, standing
        }
        e.PageList = {p};
        m.MapEventList.push_back(std::move(e));
    }
}

struct Game {
    EventManager mgr;
    eng::Camera* cam = nullptr;
    Game(int w, int h, float size, bool withCamera, bool withActors) {
        eng::Engine::Reset();
        eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(w, h));
        Config::isGame = false;
        Config::ProjectPath = ProjectFolder();
        std::mt19937 rng(7);
        TilesetsModel& ts = SetUpTileset(rng);
        auto map = FullMap(rng);
        if (withActors) {
            auto sheet = eng::Texture::Create(128, 192, "walker");
            for (int y = 0; y < 192; ++y)
                for (int x = 0; x < 128; ++x)
                    sheet->SetPixel(x, y, (x % 32 > 4 && x % 32 < 28) ? eng::Color{0.8f, 0.3f, 0.2f, 1} : eng::Color{0, 0, 0, 0});
            eng::files::WriteFileAtomic(Config::CharacterLibFolder() + "walker.png", *sheet->EncodePNG());
            EnemyModel enemy;
            enemy.id = 0;
            SingleData::enemys->push_back(enemy);
            AddEvents(*map);
            eng::Node* hn = eng::Node::Create("hero");
            hn->AddComponent<eng::SpriteRenderer>();
            auto* hero = hn->AddComponent<PlayerController>();
            mgr.Init(hero);
            mgr.LoadScene(map, std::make_shared<ArchiveModel>(), nullptr);
            mgr.ChangeEventPos(0, kMap / 2, kMap / 2);
        } else {
            auto* pool = eng::Node::Create("TilemapData")->AddComponent<TileChunkPool>();
            pool->Initialize(map.get(), &ts);
            pool->LoadMap();
            keep = map;
        }
        if (withCamera) {
            auto* cn = eng::Node::Create("Main Camera");
            cam = cn->AddComponent<eng::Camera>();
            cam->isMain = true;
            cam->orthographicSize = size;
            cn->position = {kMap / 2.f + 0.5f, -kMap / 2.f - 0.5f, -10};
        }
    }
    ~Game() {
        mgr.Dispose();
        eng::Engine::Reset();
        SingleData::ResetForTest();
        TilesetMaterial::Clear();
    }
    void Frame() {
        mgr.Update();
        if (cam) cam->node()->position.x += 0.001f;  // a slowly moving camera
        eng::Engine::Get().Step(kDt);
    }
    std::shared_ptr<MapInfoModel> keep;
};

void Run(benchmark::State& state, Game& g) {
    for (int i = 0; i < 300; ++i) g.Frame();  // uploads, caches, every actor under way
    // Frame times of the first 3,000 measured frames, for the spread.
    std::vector<double> ms;
    ms.reserve(3000);
    long long allocs = 0;
    for (auto _ : state) {
        const long long a0 = g_allocs.load();
        const auto t0 = std::chrono::steady_clock::now();
        g.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        allocs += g_allocs.load() - a0;
        if (ms.size() < ms.capacity()) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["max_ms"] = ms.back();
    }
}

void BM_GameFrame_Portrait(benchmark::State& state) {
    Game g(720, 1280, 14, true, true);
    Run(state, g);
}
void BM_GameFrame_Landscape(benchmark::State& state) {
    Game g(1280, 720, 9, true, true);
    Run(state, g);
}
void BM_Actors300(benchmark::State& state) {
    Game g(720, 1280, 14, false, true);
    Run(state, g);
}
void BM_Baseline_BareTiles_Portrait(benchmark::State& state) {
    Game g(720, 1280, 14, true, false);
    Run(state, g);
}
void BM_Baseline_BareTiles_Landscape(benchmark::State& state) {
    Game g(1280, 720, 9, true, false);
    Run(state, g);
}
void BM_Baseline_EngineFrame(benchmark::State& state) {
    Game g(720, 1280, 14, false, false);
    Run(state, g);
}

}  // namespace

BENCHMARK(BM_GameFrame_Portrait)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame_Landscape)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_BareTiles_Portrait)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_BareTiles_Landscape)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Actors300)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_EngineFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
