// Whole frames of the event page editor on the software renderer at
// 720x1280, each followed by reading the frame back (the headless stand-in
// for presenting it):
// - the editor open on an event whose page holds 2,000 commands at depths
//   0 to 4, idle;
// - the same page with its command list scrolling 37 pixels a frame, so rows
//   keep coming in and are rendered by the command list view;
// - the editor on a page with only its add row, as the floor of the screen.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture over the whole target. Times are thread
// CPU times; "xB" is the median frame over B.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "events/screens/EventEditorUIController.h"
#include "events/screens/EventScreens.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_EventPanel.h"

#include "editor_bench_scene.h"
#include "frame_measure.h"

namespace {

using namespace qbench;

// A project in a temporary folder with one open map, the editor's scene and
// the event editor pushed on an event whose first page holds `rows`
// commands before its add row.
EventEditorUIController* OpenEditor(int rows) {
    qbench::StartEditorUi("quillora-bench-evedit");
    RegisterEventScreens();

    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    Config::isGame = false;
    Config::ProjectPath = Config::RootPath() + "Bench";
    std::filesystem::create_directories(Config::DataLibFolder());
    auto& map = DataManager::Inst().Init<EventDataServer>(Config::DataLibFolder() + "map1.json");
    SingleData::SetEvents(map);

    MapElementModel ev;
    ev.Id = 1;
    ev.Pos = 5;
    ev.Name = "Bench";
    ev.PageList.emplace_back();
    CommandVec& list = ev.PageList[0].CommandList;
    list.clear();
    const char* texts[] = {"你好，勇者。", "东边的小溪对面有史莱姆出没，小心。", "门开了", "……"};
    for (int i = 0; i < rows; ++i) {
        auto d = MakeCommand<DialogModel>();
        static_cast<DialogModel&>(*d).content = texts[i % 4];
        d->layer = i % 5;
        list.push_back(std::move(d));
    }
    list.push_back(MakeCommand<AddModel>());
    BaseController* editor = BaseController::PushScreen("EventEditorUIController", std::any(ev));
    auto* e = dynamic_cast<EventEditorUIController*>(editor);
    if (!e) std::abort();
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(1.f / 30);
    return e;
}

template <class F>
void Frames(benchmark::State& state, F beforeFrame) {
    MeasureFrames(state, beforeFrame);
    state.counters["objects"] = static_cast<double>(ui::Stage::Get().liveObjects());
}

void Close() {
    State1_0::StateManager::Instance()->Clear();
    eng::Engine::Get().Step(1.f / 30);
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    eng::Engine::Reset();
}

void BM_EventEditorAddRowOnly(benchmark::State& state) {
    OpenEditor(0);
    Frames(state, [] {});
    Close();
}

void BM_EventEditor2000RowsIdle(benchmark::State& state) {
    OpenEditor(2000);
    Frames(state, [] {});
    Close();
}

void BM_EventEditor2000RowsScrolling(benchmark::State& state) {
    EventEditorUIController* e = OpenEditor(2000);
    ui::List* list = e->view()->m_eventList;
    if (!list || list->numItems() != 2001) std::abort();
    float y = 0;
    Frames(state, [&] {
        y += 37;
        if (y > list->scrollPane()->maxY()) y = 0;
        list->scrollPane()->SetPosY(y);
    });
    Close();
}

}  // namespace

BENCHMARK(BM_EventEditorAddRowOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EventEditor2000RowsIdle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EventEditor2000RowsScrolling)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
