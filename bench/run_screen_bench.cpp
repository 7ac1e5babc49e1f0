// The map screen of a running game as a player sees it, on the software
// renderer at 720x1280, each frame read back (the headless stand-in for
// presenting it): the template project's village (20x15, three events, one
// of them walking at random), the HUD and the touch controls, the game loop's
// step and the camera's follow, with the hero walking to and fro;
// - with no pane open;
// - with a text window open (the loop held, the pane drawn);
// - with three choices open.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture over the whole target, the floor of any
// frame. "xB" is the median frame over B; both are thread CPU times.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "shell/states/StateManager.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/stage.h"
#include "ui_bindings/game/RunUIBinder.h"

#include "frame_measure.h"
#include "game_soak_world.h"

namespace fs = std::filesystem;

namespace {

using namespace qbench;

// The template project copied into a temporary folder, loaded as the
// editor's test play loads it, and a new game started on its start map.
GameRunUICtrl* StartGame() {
    static const std::string dir = soak::CopyTemplate();
    return soak::StartGame(dir);
}

void Finish() { soak::Finish(); }

// Frames with the hero walking three cells right, then three back.
template <class F>
void Frames(benchmark::State& state, F beforeFrame) {
    int frame = 0;
    MeasureFrames(state, [&frame, &beforeFrame] {
        // Only taken while the hero is idle: a step left or right.
        if (PlayerController* p = GameRunUICtrl::player.get()) p->StayMove(frame / 60 % 2 ? 1 : 2);
        ++frame;
        beforeFrame();
    });
}

void BM_MapScreen(benchmark::State& state) {
    StartGame();
    Frames(state, [] {});
    Finish();
}

void BM_MapScreenWindowOpen(benchmark::State& state) {
    GameRunUICtrl* s = StartGame();
    s->ShowDialog(2, true, "村长：勇者啊，北方的森林里出现了魔物，请你去看看吧。");
    Frames(state, [] {});
    Finish();
}

void BM_MapScreenChoicesOpen(benchmark::State& state) {
    GameRunUICtrl* s = StartGame();
    s->ShowOption({"去森林", "回村子", "再想想"});
    Frames(state, [] {});
    Finish();
}

BENCHMARK(BM_MapScreen)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapScreenWindowOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapScreenChoicesOpen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Paths::UseDefaults();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
