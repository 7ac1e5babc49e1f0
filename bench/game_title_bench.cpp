// Whole frames of the game's first screens on the software renderer, each
// followed by reading the frame back (the headless stand-in for presenting
// it), portrait at 720x1280 and landscape at 1280x720:
// - the title: its full-screen picture and three buttons, the controls hidden;
// - the quit menu over it: a full-screen window, two entries and the touch
//   controls (stick, fire, menu).
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a target-sized texture in the target's pixel format over
// the whole target, the floor of any frame. "xB" is the median frame over B;
// both are thread CPU times.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/paths.h"
#include "runtime/screens/GameOverUICtrl.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/states/StateManager.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"

#include "frame_measure.h"

namespace {

using namespace qbench;

// A project in a temporary folder with the package's own atlas as its skin
// and a title picture the size of the design; the scene as a game run starts
// it: main camera, cameras helper, UI root, the title pushed.
std::string g_project;

void GameScene(bool portrait) {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    ui::ObjectFactory::SetLoaderClass<TextureLoader>();  // file:// pictures
    if (g_project.empty()) {
        g_project = (std::filesystem::temp_directory_path() / ("quillora-title-bench-" + std::to_string(getpid())))
                        .string();
        auto atlas = eng::files::ReadFile(eng::Paths::ResourcesRoot() + "/UI/RunUI@atlas0.png");
        if (!atlas || !eng::files::MakeDirs(g_project + "/image/system") ||
            !eng::files::WriteFileAtomic(g_project + "/image/system/Skin.png", *atlas))
            std::abort();
        eng::Image title(720, 1280, eng::Color{0.45f, 0.7f, 0.95f, 1});
        for (int y = 900; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) title.SetPixel(x, y, eng::Color{0.25f, 0.55f, 0.3f, 1});
        if (!eng::files::MakeDirs(g_project + "/image/title") || !title.SavePNG(g_project + "/image/title/T.png"))
            std::abort();
    }
    // The project's files are read from its folder, as in a test play; the
    // splash is left out all the same (there is none).
    Config::ProjectPath = g_project;
    Config::isGame = false;
    Config::isDebug = false;
    auto sys = std::make_shared<SystemModel>();
    sys->CheckData();
    sys->aiList[1] = "T.png";
    sys->menuSwitch[4] = portrait;
    SingleData::system = sys;
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cn->position = {0, 0, -10};
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    State1_0::StateManager::Instance()->Push(GameBaseUICtrl::CreateK<GameTittleUICtrl>());
    for (int i = 0; i < 5; ++i) eng::Engine::Get().Step(1.f / 30);  // the picture loads
}

void Frames(benchmark::State& state) {
    MeasureFrames(state, [] {});
    state.counters["objects"] = static_cast<double>(ui::Stage::Get().liveObjects());
    state.counters["uiCalls"] = ui::Stage::Get().drawCallsLastFrame();
}

void End() {
    eng::Engine::Reset();
    SingleData::system = std::make_shared<SystemModel>();
    Config::ProjectPath.clear();
    Config::isGame = true;
}

void BM_Title(benchmark::State& state) {
    GameScene(state.range(0) != 0);
    Frames(state);
    End();
}

void BM_QuitMenuWithControls(benchmark::State& state) {
    GameScene(state.range(0) != 0);
    State1_0::StateManager::Instance()->Push(GameBaseUICtrl::CreateK<GameOverUICtrl>());
    eng::Engine::Get().Step(1.f / 30);
    Frames(state);
    End();
}

}  // namespace

// Argument: 1 portrait, 0 landscape.
BENCHMARK(BM_Title)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_QuitMenuWithControls)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(120);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_project.empty()) std::filesystem::remove_all(g_project);
    return 0;
}
