// The map editor screen as a user has it: a project in a temporary folder
// with a full 96x96 three-layer map and a 256x512 tileset, the screen pushed
// on the navigator with its palette, tool bar and event grid, on the headless
// 720x1280 software renderer.
// - BM_EditorOpen_96x96x3: pushing the screen until its first frame is drawn
//   (map file read, chunks built, palette and grid made);
// - BM_EditorFrame_WholeMap: a frame of the idle screen with the whole map in
//   view (orthographic size 48) and the palette locked away;
// - BM_EditorFrame_DragPainting: the same frame while a finger paints a new
//   cell every frame (one brush step and its chunk rebuild per frame);
// - BM_Baseline_FullTargetCopy: one unblended copy of a 720x1280 texture
//   over the whole frame, the floor of any frame, in the same run;
// - BM_Baseline_EmptySceneFrame: a frame of the same scene without the
//   screen (camera, stage, package), what the frame itself allocates.
// Counters: "allocs" heap allocations per frame (a counting global
// allocator), "steps" brush steps per frame.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "map_editor/screens/MapEditorUIController.h"
#include "map_editor/tiles/TileBrush.h"
#include "map_editor/tiles/TileMapManager.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "ui/controller.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_MapEditPanel.h"

#include "alloc_count.h"
#include "editor_bench_scene.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMap = 96;
constexpr float kDt = 1.f / 30;

// The project on disk, written once per process.
struct Project : qbench::BenchStorage {
    Project() {
        const std::string data = Config::ProjectPath + "/data/";
        Write(data + "system.json", R"({"StartMapID":1,"StartPos":5})");
        Write(data + "tilesets.json",
              R"({"tilesetList":[{"id":0,"name":"t","path":"t.png","collider":[],"cengji":[],"height":16,"width":8}]})");
        Write(data + "mapinfos.json", R"({"MapList":[{"Order":0,"MapID":1,"MapName":"平原","MapPath":"map1.json"}]})");
        MapInfoModel m(kMap, kMap, 0, 1, "");
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> id(0, 127);
        for (auto& l : m.MapTileList)
            for (int& c : l) c = id(rng);
        for (int i = 0; i < 40; ++i) {
            MapElementModel e;
            e.Id = i + 1;
            e.Pos = i * 229 % (kMap * kMap);
            e.Name = "e";
            e.PageList.emplace_back();
            m.MapEventList.push_back(e);
        }
        Write(data + "map1.json", JsonMapper::ToJson(m));
        WriteTestTileset();
    }
};

Project& TheProject() {
    static Project p;
    return p;
}

// A fresh engine with the editor package and the main camera.
void StartScene() {
    TheProject();
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    eng::Log::SetEnabled(false);
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
    auto* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cn->position = {0, 0, -10};
    MapEditorUIController::vibrate = [] {};
}

void StopScene() {
    State1_0::StateManager::Instance()->Clear();
    for (int i = 0; i < 4; ++i) eng::Engine::Get().Step(kDt);
    eng::Engine::Reset();
    DataManager::Inst().ResetForTest();
    MapEditorUIController::vibrate = nullptr;
}

MapEditorUIController* OpenEditor() {
    MapListItemModel entry;
    entry.MapID = 1;
    entry.MapName = "平原";
    entry.MapPath = "map1.json";
    auto* editor = BaseController::CreateK<MapEditorUIController>(entry);
    State1_0::StateManager::Instance()->Push(editor);
    return editor;
}

// The opened screen with its slide-in done, the palette locked away and the
// whole map in view.
MapEditorUIController* WholeMapEditor() {
    StartScene();
    MapEditorUIController* editor = OpenEditor();
    for (int i = 0; i < 12; ++i) eng::Engine::Get().Step(kDt);
    if (!editor->opened()) std::abort();
    editor->view->m_c1->SetSelectedIndex(1);
    editor->_lockBar = true;
    Cameras::main()->orthographicSize = kMap / 2.f;
    Cameras::main()->node()->position = {kMap / 2.f, -kMap / 2.f, -10};
    for (int i = 0; i < 3; ++i) eng::Engine::Get().Step(kDt);
    return editor;
}

void BM_EditorOpen_96x96x3(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        StartScene();
        state.ResumeTiming();
        MapEditorUIController* editor = OpenEditor();
        eng::Engine::Get().Step(kDt);
        benchmark::DoNotOptimize(editor->opened());
        state.PauseTiming();
        if (!editor->opened()) std::abort();
        StopScene();
        state.ResumeTiming();
    }
}

// The scene without the screen: what the engine's and toolkit's frame cost
// and allocate by themselves.
void BM_Baseline_EmptySceneFrame(benchmark::State& state) {
    StartScene();
    eng::Engine& e = eng::Engine::Get();
    for (int i = 0; i < 3; ++i) e.Step(kDt);
    long long allocs = 0;
    for (auto _ : state) {
        const long long a0 = g_allocs.load();
        e.Step(kDt);
        allocs += g_allocs.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    StopScene();
}

void BM_EditorFrame_WholeMap(benchmark::State& state) {
    WholeMapEditor();
    eng::Engine& e = eng::Engine::Get();
    long long allocs = 0;
    for (auto _ : state) {
        const long long a0 = g_allocs.load();
        e.Step(kDt);
        allocs += g_allocs.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    StopScene();
}

void BM_EditorFrame_DragPainting(benchmark::State& state) {
    MapEditorUIController* editor = WholeMapEditor();
    eng::Engine& e = eng::Engine::Get();
    // At size 48 a cell is 1280 / 96 = 13.3 pixels: 14 pixels a frame
    // enters a new cell every frame.
    float x = 100, step = 14;
    eng::InputInjector::TouchDown(0, x, 500);
    for (int i = 0; i < 3; ++i) e.Step(kDt);
    TileBrush& brush = *editor->mapmanager->_tileBrush;
    const size_t steps0 = brush.m_actionsHistoric.size();
    long long allocs = 0;
    for (auto _ : state) {
        x += step;
        if (x > 660 || x < 60) step = -step;
        eng::InputInjector::TouchMove(0, x, 500);
        const long long a0 = g_allocs.load();
        e.Step(kDt);
        allocs += g_allocs.load() - a0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocs) / n;
    state.counters["steps"] = static_cast<double>(brush.m_actionsHistoric.size() - steps0) / n;
    eng::InputInjector::TouchUp(0, x, 500);
    e.Step(kDt);
    StopScene();
}

void BM_Baseline_FullTargetCopy(benchmark::State& state) {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    eng::Backend* b = eng::Engine::Get().backend();
    SDL_Renderer* r = b->renderer();
    Uint32 fmt = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* t = b->frameTarget()) SDL_QueryTexture(t, &fmt, nullptr, nullptr, nullptr);
    const int w = b->width(), h = b->height();
    SDL_Texture* tex = SDL_CreateTexture(r, fmt, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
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

}  // namespace

BENCHMARK(BM_Baseline_FullTargetCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_EmptySceneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOpen_96x96x3)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EditorFrame_WholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFrame_DragPainting)->Unit(benchmark::kMillisecond);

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
