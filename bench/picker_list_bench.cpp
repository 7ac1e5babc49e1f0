// The image picker on the software renderer at 720x1280, its list of 2,000
// files scrolling 37 pixels a frame and drawn every frame, each frame read
// back (the headless stand-in for presenting it):
// - the picker screen itself (the controller's row renderer, marks, the
//   hold timer, the bar and the bottom buttons);
// - beside it, in the same run, the bare panel with the same rows and only
//   the file names set, and B: one unblended copy of a 720x1280 texture, the
//   floor of any frame. Times are thread CPU medians.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "database_editor/pickers/FilePickerBase.h"
#include "device/SelectFile.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_SelectImagePanel.h"

#include "frame_measure.h"

namespace {

constexpr int kFiles = 2000;

using namespace qbench;

// A folder of kFiles small files with names like a user's ("夕阳0042.png").
const std::string& Folder() {
    static std::string dir;
    if (!dir.empty()) return dir;
    char tmpl[] = "/tmp/quillora-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = std::string(tmpl) + "/parallax/";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kFiles; ++i) {
        std::string n = std::to_string(i);
        n.insert(0, 4 - std::min<size_t>(4, n.size()), '0');
        if (!eng::files::WriteFileAtomic(dir + "夕阳" + n + (i % 3 ? ".png" : ".jpg"), "x")) std::abort();
    }
    return dir;
}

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
    Config::isGame = false;
}

// Scrolls a list 37 pixels a frame, back to the top at the end.
auto Scroller(ui::List* list) {
    return [list, y = 0.f]() mutable {
        y += 37;
        if (y > list->scrollPane()->maxY()) y = 0;
        list->scrollPane()->SetPosY(y);
    };
}

void BM_BarePanelRows(benchmark::State& state) {
    EditorScene();
    std::vector<SelectFile::Delete> files = SelectFile::GetFileNameList(Folder(), {".png", ".jpg"});
    auto* view = EventEditor::UI_SelectImagePanel::CreateInstance();
    if (!view || files.size() != kFiles) std::abort();
    Framework2017::UIRoot::Instance()->NormalRoot()->AddChild(view);
    view->m_tip->SetVisible(false);
    ui::List* list = view->m_imageList;
    list->itemRenderer = [&files](int i, ui::Object* row) { row->SetText(files[static_cast<size_t>(i)].file); };
    list->SetVirtual();
    list->SetNumItems(kFiles);
    MeasureFrames(state, Scroller(list));
    eng::Engine::Reset();
}

void BM_ImagePickerScreen(benchmark::State& state) {
    EditorScene();
    auto* picker = BaseController::CreateK<SelectImgUIController>(SelectFile::Info{Folder(), ""});
    State1_0::StateManager::Instance()->Push(picker);
    for (int i = 0; i < 4; ++i) eng::Engine::Get().Step(1.f / 30);
    if (!picker->view() || picker->FileNameList.size() != kFiles) std::abort();
    MeasureFrames(state, Scroller(picker->view()->m_imageList));
    eng::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_BarePanelRows)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ImagePickerScreen)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
    std::filesystem::remove_all(std::filesystem::path(Folder()).parent_path(), ec);
    return 0;
}
