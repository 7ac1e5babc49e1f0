// The tileset and career editors as a user has them, on the headless
// 720x1280 software renderer, beside the full-target copy B of the same run
// (qbench::MeasureFrames gives B_ms, frame_ms and xB):
// - BM_TilesetFrame_256x512: a frame of the tileset editor at rest on a
//   256 x 512 tileset (128 tile buttons over the image);
// - BM_TilesetFrame_Scrolling: the same while the grid scrolls every frame
//   (the image follows it);
// - BM_CareerFrame: a frame of the career screen at rest (five thumbnails);
// - BM_CurveDrag: a drag over the curve pop-up that jumps several levels
//   every frame (fill and redraw of the canvas) and the frame drawn;
// - BM_TilesetOpen_256x512: pushing the tileset editor until its first frame.
// - BM_Baseline_EmptySceneFrame: a frame of the scene without a screen.
// Counter "allocs": heap allocations per frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "database_editor/careers/AttrPopUIController.h"
#include "database_editor/careers/CareerUIController.h"
#include "database_editor/roles/RoleScreens.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "map_editor/tileset/TilesetUIController.h"
#include "shell/states/StateManager.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_AbilityPopup.h"
#include "ui_bindings/editor/UI_TileSetPanel.h"

#include "alloc_count.h"
#include "editor_bench_scene.h"
#include "frame_measure.h"

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 30;

struct Project : qbench::BenchStorage {
    Project() {
        CopyTemplate();
        Write(Config::DataLibFolder() + "tilesets.json",
              R"({"tilesetList":[{"id":0,"name":"t","path":"t.png","collider":[],"cengji":[],"height":16,"width":8}]})");
        WriteTestTileset();
    }
};

Project& TheProject() {
    static Project p;
    return p;
}

void StartScene() {
    TheProject();
    qbench::StartEditorScene();
    RegisterRoleCareerScreens();
}

void StopScene() { qbench::StopEditorScene(kDt); }

template <class T>
T* Push() {
    T* s = BaseController::CreateK<T>();
    State1_0::StateManager::Instance()->Push(s);
    for (int i = 0; i < 12; ++i) eng::Engine::Get().Step(kDt);
    return s;
}

template <class F>
void Frames(benchmark::State& state, F before) {
    qbench::MeasureFramesAndAllocs(state, before, g_allocs);
}

void BM_TilesetOpen_256x512(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        StartScene();
        state.ResumeTiming();
        auto* s = BaseController::CreateK<TilesetUIController>();
        State1_0::StateManager::Instance()->Push(s);
        eng::Engine::Get().Step(kDt);
        benchmark::DoNotOptimize(s->view);
        state.PauseTiming();
        StopScene();
        state.ResumeTiming();
    }
}

void BM_TilesetFrame_256x512(benchmark::State& state) {
    StartScene();
    auto* s = Push<TilesetUIController>();
    if (!s->view || s->view->m_pass_layer_list->numItems() != 16) std::abort();
    Frames(state, [] {});
    StopScene();
}

void BM_TilesetFrame_Scrolling(benchmark::State& state) {
    StartScene();
    auto* s = Push<TilesetUIController>();
    ui::List* grid = s->view->m_pass_layer_list;
    float y = 0, step = 21;
    Frames(state, [&] {
        y += step;
        if (y > grid->scrollPane()->maxY() || y < 0) step = -step;
        grid->scrollPane()->SetPosY(y);
    });
    StopScene();
}

void BM_CareerFrame(benchmark::State& state) {
    StartScene();
    Push<CareerUIController>();
    Frames(state, [] {});
    StopScene();
}

void BM_CurveDrag(benchmark::State& state) {
    StartScene();
    auto* career = Push<CareerUIController>();
    career->ClickAttrItem(0);
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(kDt);
    AttrPopUIController* pop = nullptr;
    for (State1_0::UState* c : career->children())
        if (auto* p = dynamic_cast<AttrPopUIController*>(c)) pop = p;
    if (!pop) std::abort();
    const float w = pop->view->m_img->width(), h = pop->view->m_img->height();
    pop->OnTouchDown({0, h / 2});
    float x = 0, step = w * 5 / 99;  // five levels a frame
    int n = 0;
    Frames(state, [&] {
        x += step;
        if (x > w || x < 0) step = -step;
        pop->OnTouch({x, h * (0.2f + 0.6f * static_cast<float>(++n % 7) / 7)});
    });
    StopScene();
}

// The same scene without a screen: what the frame itself costs and allocates.
void BM_Baseline_EmptySceneFrame(benchmark::State& state) {
    StartScene();
    Frames(state, [] {});
    StopScene();
}

void BM_Baseline_FullTargetCopy(benchmark::State& state) {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    double b = 0;
    for (auto _ : state) b = qbench::MeasureB();
    state.counters["B_ms"] = b;
    eng::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_Baseline_FullTargetCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Baseline_EmptySceneFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_TilesetOpen_256x512)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TilesetFrame_256x512)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_TilesetFrame_Scrolling)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_CareerFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_CurveDrag)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
