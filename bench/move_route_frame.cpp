// Whole frames of the route editor on the software renderer at 720x1280,
// each followed by reading the frame back:
// - a common event's route (no map), as the floor of the screen;
// - a map event's route on a 48 x 48 map shown on the mini camera with a
//   route of 200 steps drawn over it, idle;
// - the same while a step is inserted every frame, so the route list and
//   the drawn route are rebuilt each frame.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture over the whole target. Times are thread
// CPU times; "xB" is the median frame over B; "allocs" the heap allocations
// of a frame (without the read-back).
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/commands/command_data_server.h"
#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "events/edit/EditRecord.h"
#include "events/edit/MoveCommandScreens.h"
#include "events/edit/MoveUIController.h"
#include "map_editor/tiles/TileMapPreview.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"

#include "alloc_count.h"
#include "editor_bench_scene.h"
#include "frame_measure.h"

namespace {

using namespace qbench;

// A project in a temporary folder with one open 48 x 48 map, the editor's
// scene, and the route editor pushed on a route of `steps` steps, for a map
// event's page (Local) or a common event (Global).
MoveUIController* OpenRoute(int steps, CommandDataServer::EventType type) {
    qbench::StartEditorUi("quillora-bench-route");
    RegisterMoveCommandScreens();
    RegisterTileMapPreview();

    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    Config::isGame = false;
    Config::ProjectPath = Config::RootPath() + "Bench";
    std::filesystem::create_directories(Config::DataLibFolder());
    Config::MapPath = Config::DataLibFolder() + "map1.json";
    auto& map = DataManager::Inst().Init<EventDataServer>(Config::MapPath);
    map.Data() = MapInfoModel(48, 48, 0, 1, "");
    SingleData::SetEvents(map);
    auto list = std::make_shared<CommandVec>();
    list->push_back(MakeCommand<AddModel>());
    DataManager::Inst().Init<CommandDataServer>(CommandDataServer::Info(list, type));
    DataManager::Inst().Find<CommandDataServer>()->CurrentEventType = type;

    auto route = std::make_shared<MoveModel>();
    for (int i = 0; i < steps; ++i) {
        CommandPtr s = i % 7 == 6 ? MakeCommand<JumpItemModel>(2, -1) : MakeCommand<MoveItemModel>(i % 4);
        route->moveList.insert(route->moveList.end() - 1, std::move(s));
    }
    BaseController* s = BaseController::PushScreen("MoveUIController", EditRecord::Answer(route));
    auto* m = dynamic_cast<MoveUIController*>(s);
    if (!m) std::abort();
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(1.f / 30);
    return m;
}

template <class F>
void Frames(benchmark::State& state, F beforeFrame) {
    MeasureFrames(state, beforeFrame);
    state.counters["objects"] = static_cast<double>(ui::Stage::Get().liveObjects());
    // Heap allocations of 30 more frames, per frame.
    const long long a0 = g_allocs.load();
    for (int i = 0; i < 30; ++i) {
        beforeFrame();
        eng::Engine::Get().Step(1.f / 30);
    }
    state.counters["allocs"] = static_cast<double>(g_allocs.load() - a0) / 30;
}

void Close() {
    State1_0::StateManager::Instance()->Clear();
    eng::Engine::Get().Step(1.f / 30);
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    Config::MapPath.clear();
    eng::Engine::Reset();
}

void BM_RouteEditorWithoutMap(benchmark::State& state) {
    OpenRoute(200, CommandDataServer::EventType::Global);
    Frames(state, [] {});
    Close();
}

void BM_RouteEditorMapAnd200StepsIdle(benchmark::State& state) {
    MoveUIController* m = OpenRoute(200, CommandDataServer::EventType::Local);
    if (!m->preview() || !m->route().renderer()) std::abort();
    Frames(state, [] {});
    Close();
}

void BM_RouteEditorMapInsertingAStepEachFrame(benchmark::State& state) {
    MoveUIController* m = OpenRoute(200, CommandDataServer::EventType::Local);
    int i = 0;
    Frames(state, [&] { m->ClickCommand(i++ % 4); });
    Close();
}

}  // namespace

BENCHMARK(BM_RouteEditorWithoutMap)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RouteEditorMapAnd200StepsIdle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RouteEditorMapInsertingAStepEachFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
