// Frame cost of the editor's map grid on the software renderer (the headless
// backend, 720x1280): the grid of a 96x96 and a 500x500 map as world lines
// (W+1 vertical and H+1 horizontal), seen whole and at an editing zoom.
#include <benchmark/benchmark.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/lines.h"

namespace {

void Grid(benchmark::State& state, int cells, float size) {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    auto* g = eng::Node::Create("grid")->AddComponent<eng::LineRenderer>();
    g->AddGrid({0, -static_cast<float>(cells), static_cast<float>(cells), static_cast<float>(cells)}, cells, cells,
               {1, 1, 1, 0.45f});
    g->node()->position.z = -18;
    auto* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->orthographicSize = size;
    cn->position = {cells / 2.f, -cells / 2.f, -20};
    eng::Engine& e = eng::Engine::Get();
    e.Step(1.f / 30);
    for (auto _ : state) {
        cn->position.x += 0.01f;
        e.Step(1.f / 30);
    }
    state.counters["lines"] = static_cast<double>(g->shapeCount());
    eng::Engine::Reset();
}

void BM_Grid96_Whole(benchmark::State& state) { Grid(state, 96, 86); }
void BM_Grid96_Size14(benchmark::State& state) { Grid(state, 96, 14); }
void BM_Grid500_Whole(benchmark::State& state) { Grid(state, 500, 445); }
void BM_Grid500_Size14(benchmark::State& state) { Grid(state, 500, 14); }

BENCHMARK(BM_Grid96_Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid96_Size14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid500_Whole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid500_Size14)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
