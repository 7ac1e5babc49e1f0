// The animation frame editor as a user has it, on the headless 720x1280
// software renderer, beside the full-target copy B of the same run
// (qbench::MeasureFrames gives B_ms, frame_ms and xB):
// - BM_Baseline_EmptySceneFrame: a frame of the scene without a screen;
// - BM_FrameEditor_NoOutlines: the frame editor on a full frame (16 cells)
//   with the onion skin of another 16, its outlines switched off;
// - BM_FrameEditor_Outlines: the same with the outlines of the 16 cells
//   rebuilt every frame, as the editor shows them;
// - BM_FrameEditor_DraggingCell: the same while a cell's picture follows the
//   finger over the stage.
// Counter "allocs": heap allocations per frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "database_editor/animations/AniEditUIController.h"
#include "database_editor/animations/AniScreens.h"
#include "database_editor/animations/AniUIController.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "shell/states/StateManager.h"
#include "ui/dragdrop.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_AnimaBar.h"
#include "ui_bindings/editor/UI_LoaderCom.h"

#include "alloc_count.h"
#include "editor_bench_scene.h"
#include "frame_measure.h"

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.f / 30;

// A project from the template whose second animation has two full frames of
// a 960 x 576 sheet.
struct Project : qbench::BenchStorage {
    Project() {
        CopyTemplate();
        eng::Engine::Reset();
        eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
        auto tex = eng::Texture::Create(960, 576, "s");
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 960; ++x)
                tex->SetPixel(x, y, eng::Color::FromRGBA8(static_cast<uint8_t>(x / 192 * 50), static_cast<uint8_t>(y / 192 * 80), 120, 255));
        tex->Apply();
        Write(Config::AnimationLibFolder() + "s.png", tex->EncodePNG().value_or(""));
        eng::Engine::Reset();
        AnimationListModel list;
        AnimationModel m;
        m.id = 0;
        m.name = "a";
        m.image = "s.png";
        for (int f = 0; f < 2; ++f) {
            m.frames.emplace_back();
            for (int i = 0; i < EffectManager::kMaxEntries; ++i)
                m.frames.back().push_back({i % 15, -200 + 25 * i, -100 + 12 * i * (f + 1), 100, 100, 0});
        }
        list.animations.push_back(m);
        if (!DataManager::SaveDataByVerel(Config::AnimationPath(), list)) std::abort();
    }
};

Project& TheProject() {
    static Project p;
    return p;
}

void StartScene() {
    TheProject();
    qbench::StartEditorScene();
    RegisterAnimationScreens();
}

void StopScene() { qbench::StopEditorScene(kDt); }

void Steps(int n) {
    for (int i = 0; i < n; ++i) eng::Engine::Get().Step(kDt);
}

// The frame editor on the second frame, its last entry selected.
AniEditUIController* OpenEditor() {
    auto* list = BaseController::CreateK<AniUIController>();
    State1_0::StateManager::Instance()->Push(list);
    Steps(8);
    list->EditClick();
    Steps(8);
    auto* ed = dynamic_cast<AniEditUIController*>(State1_0::StateManager::Instance()->CurState());
    if (!ed || !ed->stage()) std::abort();
    ed->view()->m_top->m_list->SetSelectedIndex(1);
    ed->ClickListItem();
    ed->stage()->SetSelectIndex(EffectManager::kMaxEntries - 1);
    Steps(2);
    if (ed->stage()->Count() != EffectManager::kMaxEntries) std::abort();
    return ed;
}

template <class F>
void Frames(benchmark::State& state, F before) {
    qbench::MeasureFramesAndAllocs(state, before, g_allocs);
}

void BM_Baseline_EmptySceneFrame(benchmark::State& state) {
    StartScene();
    Frames(state, [] {});
    StopScene();
}

void BM_FrameEditor_NoOutlines(benchmark::State& state) {
    StartScene();
    AniEditUIController* ed = OpenEditor();
    ed->stage()->SetShowOutline(false);
    Frames(state, [] {});
    StopScene();
}

void BM_FrameEditor_Outlines(benchmark::State& state) {
    StartScene();
    AniEditUIController* ed = OpenEditor();
    if (!ed->stage()->showOutline()) std::abort();
    Frames(state, [] {});
    if (ed->stage()->outline()->lines()->shapeCount() != 4 * EffectManager::kMaxEntries) std::abort();
    StopScene();
}

void BM_FrameEditor_DraggingCell(benchmark::State& state) {
    StartScene();
    AniEditUIController* ed = OpenEditor();
    ui::Loader* icon = ed->view()->m_img->m_icon;
    const eng::Vec2 from = icon->LocalToGlobal({72, 72});
    using In = eng::InputInjector;
    In::TouchDown(0, from.x, from.y);
    Steps(1);
    In::TouchMove(0, from.x, from.y - 60);
    Steps(1);
    if (!ui::DragDropManager::Get().dragging()) std::abort();
    float y = 900, step = -17;
    Frames(state, [&] {
        y += step;
        if (y < 200 || y > 900) step = -step;
        In::TouchMove(0, 360, y);
    });
    In::TouchUp(0, 360, y);
    Steps(1);
    StopScene();
}

}  // namespace

BENCHMARK(BM_Baseline_EmptySceneFrame)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FrameEditor_NoOutlines)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FrameEditor_Outlines)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FrameEditor_DraggingCell)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
