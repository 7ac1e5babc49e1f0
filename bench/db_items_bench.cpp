// The weapon section on the software renderer at 720x1280 with a full list
// of 100 weapons, each frame read back (the headless stand-in for presenting
// it):
// - a steady frame of the section, its record list scrolling 37 pixels a
//   frame (the row renderer of the list binding on every row that comes in);
// - beside it, in the same run, the bare weapon panel with the same rows and
//   texts set once, and B: one unblended copy of a 720x1280 texture, the
//   floor of any frame;
// - a switch of sections through the section list (weapons written and
//   released, armors made and shown), frames stepped until the new section
//   is current. Times are thread CPU medians.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "database_editor/items/ArmorUIController.h"
#include "database_editor/items/ItemScreens.h"
#include "database_editor/items/WeaponUIController.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_WeaponPanel.h"

#include "frame_measure.h"

namespace {

constexpr int kWeapons = 100;

using namespace qbench;

void EditorScene() {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cn->position = {0, 0, -10};
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
    RegisterItemScreens();
}

std::string& Root() {
    static std::string root;
    return root;
}

// A project of its own with kWeapons weapons, loaded as the map list does.
void Project() {
    std::string& root = Root();
    if (root.empty()) {
        char tmpl[] = "/tmp/quillora-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        root = tmpl;
    }
    Config::isGame = false;
    Config::ProjectPath = root + "/游戏";
    std::filesystem::create_directories(Config::DataLibFolder());
    WeaponListModel w;
    for (int i = 0; i < kWeapons; ++i) {
        WeaponModel m;
        m.id = i;
        m.name = "兵器" + std::to_string(i);
        m.parm = {1, i, 0, 0, 0};
        w.weapons.push_back(m);
    }
    if (!DataManager::SaveDataByVerel(Config::WeaponPath(), w)) std::abort();
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    if (!SingleData::Load().ok) std::abort();
}

auto Scroller(ui::List* list) {
    return [list, y = 0.f]() mutable {
        y += 37;
        if (y > list->scrollPane()->maxY()) y = 0;
        list->scrollPane()->SetPosY(y);
    };
}

void BM_BareWeaponPanel(benchmark::State& state) {
    EditorScene();
    Project();
    auto* view = EventEditor::UI_WeaponPanel::CreateInstance();
    if (!view) std::abort();
    Framework2017::UIRoot::Instance()->NormalRoot()->AddChild(view);
    std::vector<std::string> rows;
    for (const auto& w : *SingleData::weapons) rows.push_back(w.name);
    view->m_list->itemRenderer = [&rows](int i, ui::Object* row) { row->SetText(rows[static_cast<size_t>(i)]); };
    view->m_list->SetVirtual();
    view->m_list->SetNumItems(kWeapons);
    MeasureFrames(state, Scroller(view->m_list));
    eng::Engine::Reset();
}

void BM_WeaponSection(benchmark::State& state) {
    EditorScene();
    Project();
    auto* s = BaseController::CreateK<WeaponUIController>();
    State1_0::StateManager::Instance()->Push(s);
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(1.f / 30);
    if (!s->view() || s->count() != kWeapons) std::abort();
    MeasureFrames(state, Scroller(s->view()->m_list));
    eng::Engine::Reset();
}

void BM_SectionSwitch(benchmark::State& state) {
    EditorScene();
    Project();
    auto* stack = State1_0::StateManager::Instance();
    stack->Push(BaseController::CreateK<WeaponUIController>());
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(1.f / 30);
    std::vector<double> times;
    bool toArmor = true;
    for (auto _ : state) {
        double t0 = CpuMs();
        BaseController::ReplaceScreen(toArmor ? "ArmorUIController" : "WeaponUIController");
        int frames = 0;
        auto arrived = [&] {
            return toArmor ? dynamic_cast<ArmorUIController*>(stack->CurState()) != nullptr
                           : dynamic_cast<WeaponUIController*>(stack->CurState()) != nullptr;
        };
        do {
            eng::Engine::Get().Step(1.f / 30);
        } while (!arrived() && ++frames < 30);
        times.push_back(CpuMs() - t0);
        toArmor = !toArmor;
    }
    state.counters["switch_ms"] = Median(times);
    eng::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_BareWeaponPanel)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WeaponSection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SectionSwitch)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Paths::UseDefaults();
    IMG_Init(IMG_INIT_PNG);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (!Root().empty()) std::filesystem::remove_all(Root(), ec);
    return 0;
}
