// Whole frames of the text screen and of the name list on the software
// renderer at 720x1280, each followed by reading the frame back:
// - the text screen on a command with a long text holding emoji, idle;
// - the name list of 100 variables, scrolling 41 pixels a frame, so rows keep
//   coming in and are rendered;
// - the name list of 100 variables, idle.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture over the whole target. Times are thread
// CPU times; "xB" is the median frame over B.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "database_editor/values/ValueScreens.h"
#include "database_editor/values/ValueUIController.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "events/edit/EditRecord.h"
#include "events/edit/TextCommandScreens.h"
#include "shell/launch/Launch.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/list.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_ValuePanel.h"
#include "world/payloads/NamePickInfo.h"

#include "editor_bench_scene.h"
#include "frame_measure.h"

namespace {

using namespace qbench;

void OpenScene() {
    qbench::StartEditorUi("quillora-bench-cmdtext");
    if (!ui::Packages::Add("UI/EmojiRes")) std::abort();
    Launch::FillEmojies();
    RegisterTextCommandScreens();
    RegisterValueScreens();
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    Config::isGame = false;
    Config::ProjectPath = Config::RootPath() + "Bench";
    std::filesystem::create_directories(Config::DataLibFolder());
    auto& map = DataManager::Inst().Init<EventDataServer>(Config::DataLibFolder() + "map1.json");
    SingleData::SetEvents(map);
}

void Settle() {
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(1.f / 30);
}

void Close() {
    State1_0::StateManager::Instance()->Clear();
    eng::Engine::Get().Step(1.f / 30);
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    SingleData::Emojies.clear();
    eng::Engine::Reset();
}

void BM_DialogScreenLongTextIdle(benchmark::State& state) {
    OpenScene();
    auto d = std::make_shared<DialogModel>();
    d->place = 3;
    for (int i = 0; i < 6; ++i) d->content += "东边的小溪对面有史莱姆出没😀，";
    if (!BaseController::PushScreen("DialogUIController", EditRecord::Answer(d))) std::abort();
    Settle();
    MeasureFrames(state, [] {});
    Close();
}

ValueUIController* OpenNames() {
    OpenScene();
    SingleData::variables->clear();
    for (int i = 0; i < ValueUIController::kMaxNames; ++i) SingleData::variables->push_back("变量" + std::to_string(i));
    NamePickInfo info;
    info.title = "选择变量";
    info.kind = NamePickInfo::kVariables;
    auto* s = dynamic_cast<ValueUIController*>(BaseController::PushScreen("ValueUIController", std::any(info)));
    if (!s) std::abort();
    Settle();
    return s;
}

void BM_NameList100Idle(benchmark::State& state) {
    OpenNames();
    MeasureFrames(state, [] {});
    Close();
}

void BM_NameList100Scrolling(benchmark::State& state) {
    ValueUIController* s = OpenNames();
    ui::List* list = s->view()->m_valueList;
    if (!list || list->numItems() != ValueUIController::kMaxNames) std::abort();
    float y = 0;
    MeasureFrames(state, [&] {
        y += 41;
        if (y > list->scrollPane()->maxY()) y = 0;
        list->scrollPane()->SetPosY(y);
    });
    Close();
}

}  // namespace

BENCHMARK(BM_DialogScreenLongTextIdle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NameList100Idle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_NameList100Scrolling)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
