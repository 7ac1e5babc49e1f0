// Whole frames of the variable, condition and attribute edit screens on the
// software renderer at 720x1280, each followed by reading the frame back:
// - each screen open on a stored record, idle;
// - the variable screen with the user going through its nine kind tabs, one
//   a frame (every page change lays the panel out again);
// - the attribute screen's equipment kind with the slot changed every frame,
//   which refills the item list from a database of 500 weapons and armors.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture over the whole target. Times are
// thread CPU times; "xB" is the median frame over B.
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "events/edit/AttrUIController.h"
#include "events/edit/LogicCommandScreens.h"
#include "events/edit/VariableUIController.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_AttrPanel.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_VariablePanel.h"

#include "frame_measure.h"

namespace {

// The editor's scene on the headless backend with a database of `items`
// weapons and armors, and the named screen pushed on `record`.
BaseController* Push(const std::string& screen, std::shared_ptr<CommandItemModel> record, int items) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    IMG_Init(IMG_INIT_PNG);
    const std::string home = (std::filesystem::temp_directory_path() / "quillora-bench-logic").string();
    std::filesystem::create_directories(home + "/private");
    std::filesystem::create_directories(home + "/shared");
    eng::Engine::Reset();
    eng::Paths::SetPrivateRoot(home + "/private");
    eng::Paths::SetSharedRoot(home + "/shared");
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    auto* cam = eng::Node::Create("Main Camera")->AddComponent<eng::Camera>();
    cam->isMain = true;
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
    RegisterLogicCommandScreens();
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    Config::isGame = false;
    *SingleData::variables = {"金币数", "步数", "v002"};
    CareerModel career;
    career.name = "战士";
    for (int i = 0; i < items; ++i) {
        WeaponModel w;
        w.id = i;
        w.name = "剑" + std::to_string(i);
        SingleData::weapons->push_back(w);
        ArmorModel a;
        a.id = i;
        a.name = "甲" + std::to_string(i);
        a.part = 1 + i % 4;
        SingleData::armors->push_back(a);
        career.equis.push_back({0, i});
        career.equis.push_back({a.part, i});
    }
    SingleData::careers->push_back(career);
    RoleModel hero;
    hero.name = "勇者";
    SingleData::roles->push_back(hero);
    BaseController* s = BaseController::PushScreen(screen, std::any(std::move(record)));
    if (!s) std::abort();
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(1.f / 30);
    return s;
}

void Close() {
    State1_0::StateManager::Instance()->Clear();
    eng::Engine::Get().Step(1.f / 30);
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    eng::Engine::Reset();
}

template <class M>
std::shared_ptr<CommandItemModel> Stored(std::vector<int> parm) {
    auto m = std::make_shared<M>();
    m->parm = std::move(parm);
    return m;
}

void BM_VariableScreenIdle(benchmark::State& state) {
    Push("VariableUIController", Stored<VariableModel>({0, 1, 2, 1, 1, 0}), 10);
    qbench::MeasureFrames(state, [] {});
    Close();
}

void BM_VariableScreenKindTabs(benchmark::State& state) {
    auto* s = dynamic_cast<VariableUIController*>(Push("VariableUIController", Stored<VariableModel>({0, 0, 0, 0, 0, 0}), 10));
    if (!s || !s->view()) std::abort();
    ui::Controller* tabs = s->view()->m_c1;
    int kind = 0;
    qbench::MeasureFrames(state, [&] { tabs->SetSelectedIndex(kind = (kind + 1) % 9); });
    Close();
}

void BM_DecideScreenIdle(benchmark::State& state) {
    Push("DecideUIController", Stored<DecideModel>({0, 1, 2, 2, 1, 1}), 10);
    qbench::MeasureFrames(state, [] {});
    Close();
}

void BM_AttrScreenSlotChanges(benchmark::State& state) {
    auto* s = dynamic_cast<AttrUIController*>(Push("AttrUIController", Stored<AttrModel>({4, 0, 0, 1, 0}), 500));
    if (!s || !s->view() || !s->view()->m_wdrop) std::abort();
    EventEditor::UI_PointDrop* slot = s->view()->m_wdrop;
    int next = 0;
    qbench::MeasureFrames(state, [&] { slot->ChooseByUser(next = (next + 1) % 5); });
    Close();
}

}  // namespace

BENCHMARK(BM_VariableScreenIdle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_VariableScreenKindTabs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecideScreenIdle)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_AttrScreenSlotChanges)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
