// Whole frames of the screen command's edit screen on the software renderer
// at 720x1280, each followed by reading the frame back: a 40x30 map with a
// 256x512 tileset on the mini camera under the panel,
// - following an event (no colour effect: the camera draws plainly);
// - tinting (the effect runs over the mini camera's image every frame);
// - tinting while a slider moves, so the tint changes every frame;
// - flashing at half strength.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture over the whole target. Times are thread
// CPU times; "xB" is the median frame over B.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/texture.h"
#include "events/edit/EditRecord.h"
#include "events/edit/PictureUIController.h"
#include "map_editor/tiles/TileMapPreview.h"
#include "shell/states/StateManager.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_PicturePanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "world/tiles/MapPreview.h"

#include "editor_bench_scene.h"
#include "frame_measure.h"

namespace {

namespace fs = std::filesystem;
using namespace qbench;
constexpr float kDt = 1.f / 30;

// The project on disk, written once per process (and removed at exit): a
// 40x30 map of random tiles and its tileset picture.
const std::string& MapFile() {
    static BenchStorage storage;
    static const std::string path = [] {
        MapInfoModel m(40, 30, 0, 1, "");
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> id(0, 127);
        for (auto& l : m.MapTileList)
            for (int& c : l) c = id(rng);
        const std::string file = Config::DataLibFolder() + "map1.json";
        BenchStorage::Write(file, JsonMapper::ToJson(m));
        BenchStorage::WriteTestTileset();
        return file;
    }();
    return path;
}

PictureUIController* Open(std::vector<int> parm) {
    const std::string& file = MapFile();
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    eng::Log::SetEnabled(false);
    ui::Stage::Get();
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cn->position = {0, 0, -10};
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    TilesetsModel t;
    t.id = 0;
    t.name = "t";
    t.path = "t.png";
    t.width = 8;
    t.height = 16;
    SingleData::tilesets->push_back(t);
    auto& map = DataManager::Inst().Init<EventDataServer>(file);
    SingleData::SetEvents(map);
    Config::MapPath = file;
    RegisterTileMapPreview();
    auto rec = std::make_shared<PictureModel>();
    rec->parm = std::move(parm);
    auto* s = BaseController::CreateK<PictureUIController>(EditRecord::Answer(rec));
    State1_0::StateManager::Instance()->Push(s);
    for (int i = 0; i < 8; ++i) eng::Engine::Get().Step(kDt);
    if (!s->preview() || !s->renderscene()) std::abort();
    // The whole map in the band.
    Cameras::mini()->orthographicSize = 16;
    Cameras::mini()->node()->position = {20, -15, -10};
    return s;
}

void Close() {
    State1_0::StateManager::Instance()->Clear();
    eng::Engine::Get().Step(kDt);
    MapPreview::SetProvider({});
    DataManager::Inst().ResetForTest();
    SingleData::ResetForTest();
    eng::Engine::Reset();
}

void BM_PictureScreenFollow(benchmark::State& state) {
    Open({0, 0, 0, 0, 0, 0});
    MeasureFrames(state, [] {});
    Close();
}

void BM_PictureScreenTint(benchmark::State& state) {
    Open({3, 50, -20, 0, 100, 0});
    MeasureFrames(state, [] {});
    Close();
}

void BM_PictureScreenTintSliderMoving(benchmark::State& state) {
    PictureUIController* s = Open({3, 50, -20, 0, 60, 0});
    EventEditor::UI_SliderInput* red = s->view()->m_slider1;
    int v = 0;
    MeasureFrames(state, [&] {
        v = (v + 7) % 201;
        red->SetValue(static_cast<float>(v - 100));
        red->ValueChange.Call(red->value);
    });
    Close();
}

void BM_PictureScreenFlash(benchmark::State& state) {
    Open({4, 100, 100, 100, 50, 0});
    MeasureFrames(state, [] {});
    Close();
}

}  // namespace

BENCHMARK(BM_PictureScreenFollow)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PictureScreenTint)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PictureScreenTintSliderMoving)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PictureScreenFlash)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
