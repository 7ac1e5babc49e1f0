// Whole frames as a person sees them, on the software renderer at 720x1280,
// each followed by reading the frame back in the target's own format (the
// headless stand-in for presenting it):
// - the editor's idle home screen (main camera, UI root, the project list);
// - an editor screen of about 90 objects;
// - a virtual list of command rows scrolling 37 pixels a frame;
// - the game at its playing zoom: a 96x96 map in three layers, 300 walkers,
//   the screen effect's CPU pass and a HUD from the game package;
// - the whole 96x96 map in view.
// Beside every figure stands B, measured in the same run: one unblended,
// unscaled copy of a 720x1280 texture in the target's pixel format over the
// whole target, the floor of any frame. "xB" is the median frame over B;
// both are thread CPU times.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "bench_map.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/paths.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/UIRoot.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_ProjectList.h"
#include "ui_bindings/game/RunUIBinder.h"

#include "frame_measure.h"

namespace {

using namespace qbench;

void StartEngine() {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
}

// The editor's scene as the program starts it: the main camera, the cameras
// helper, the UI root, the editor package with its classes.
void EditorScene() {
    StartEngine();
    eng::Node* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cn->position = {0, 0, -10};
    Cameras::Inst();
    Framework2017::UIRoot::Instance();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
}

// Runs frames (step, then read back) and reports the median against B.
template <class F>
void Frames(benchmark::State& state, F beforeFrame) {
    MeasureFrames(state, beforeFrame);
    state.counters["objects"] = static_cast<double>(ui::Stage::Get().liveObjects());
    state.counters["uiCalls"] = ui::Stage::Get().drawCallsLastFrame();
}

void BM_Baseline_B(benchmark::State& state) {
    StartEngine();
    eng::Backend* b = Backend();
    SDL_Renderer* r = b->renderer();
    SDL_Texture* tex = SDL_CreateTexture(r, TargetFormat(), SDL_TEXTUREACCESS_STATIC, b->width(), b->height());
    std::vector<uint32_t> px(static_cast<size_t>(b->width()) * b->height(), 0xff336699u);
    SDL_UpdateTexture(tex, nullptr, px.data(), b->width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(r, b->frameTarget());
    for (auto _ : state) {
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderFlush(r);
    }
    SDL_DestroyTexture(tex);
    eng::Engine::Reset();
}

void BM_EditorHome(benchmark::State& state) {
    EditorScene();
    ui::Component* view = EventEditor::UI_ProjectList::CreateInstance();
    if (!view) std::abort();
    Framework2017::UIRoot::Instance()->NormalRoot()->AddChild(view);
    Frames(state, [] {});
    eng::Engine::Reset();
}

void BM_EditorScreen90(benchmark::State& state) {
    EditorScene();
    auto* view = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("EventEditor", "EnemyPanel"));
    if (!view) std::abort();
    Framework2017::UIRoot::Instance()->NormalRoot()->AddChild(view);
    Frames(state, [] {});
    eng::Engine::Reset();
}

// The command list of the list benchmark: rows with an indent, a colour bar,
// a one-line text and a marker line.
const char* kListPackage = R"({
  "name": "FrameList", "id": "frlst001", "atlases": [],
  "styles": {"row": {"size": 28, "color": "#1F2328"}},
  "items": [
    {"id": "frow1", "name": "CommandItem", "kind": "component", "size": [720, 59],
     "controllers": [{"name": "c1", "pages": 2}, {"name": "button", "pages": 2}],
     "background": {"color": "#FFFFFF"},
     "children": [
       {"type": "graph", "name": "placeholder", "size": [0, 59], "fill": "#FFFFFF"},
       {"type": "graph", "name": "n11", "xy": [8, 8], "size": [6, 43], "fill": "#FF8A3D"},
       {"type": "text", "name": "title", "xy": [24, 0], "size": [680, 59], "style": "row", "singleLine": true,
        "valign": "middle", "rules": {"display": {"controller": "c1", "pages": [0]}}},
       {"type": "graph", "name": "line", "xy": [0, 57], "size": [720, 2], "fill": "#3A7BD5", "visible": false}]},
    {"id": "fscr1", "name": "CommandList", "kind": "component", "size": [720, 1280],
     "background": {"color": "#F4F5F7"},
     "children": [{"type": "list", "name": "list", "xy": [0, 100], "size": [720, 1100], "defaultItem": "CommandItem",
                   "gap": 1, "virtual": true}]}
  ]})";

const char* kTexts[] = {"◆显示文章：你好，勇者。", "◆条件分歧：开关 0001 为 ON", "◆变量操作：[0002] = 10",
                        "◆移动路线：本事件", "◆播放音效：click0", "◆等待：30 帧"};
const char* kColours[] = {"#FF8A3D", "#3A7BD5", "#2EA043", "#D73A49", "#8250DF", "#BF8700", "#1B7C83", "#6E7781"};

void BM_ListScrolling(benchmark::State& state) {
    EditorScene();
    if (!ui::Packages::AddFromText(kListPackage, "UI/FrameList")) std::abort();
    auto* screen = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("FrameList", "CommandList"));
    if (!screen) std::abort();
    Framework2017::UIRoot::Instance()->NormalRoot()->AddChild(screen);
    auto* list = screen->GetChild<ui::List>("list");
    list->itemRenderer = [](int i, ui::Object* row) {
        auto* c = static_cast<ui::Component*>(row);
        int layer = i % 5;
        c->GetChild("placeholder")->SetWidth(layer * 20.f);
        c->GetChild("n11")->SetColor(eng::Color::FromHex(kColours[layer % 8]));
        c->GetChild("n11")->SetX(8 + layer * 20.f);
        c->GetChild("title")->SetX(24 + layer * 20.f);
        c->GetChild("title")->SetText(std::string(kTexts[i % 6]) + " #" + std::to_string(i));
        c->GetControllerAt(0)->SetSelectedIndexSilently(i % 50 == 49 ? 1 : 0);
    };
    list->SetNumItems(10000);
    float y = 0;
    Frames(state, [&] {
        y += 37;
        if (y > list->scrollPane()->maxY()) y = 0;
        list->scrollPane()->SetPosY(y);
    });
    eng::Engine::Reset();
}

// ---- the game's world

using benchmap::kMap, benchmap::kChunk, benchmap::kLayers, benchmap::Tileset, benchmap::Chunk;

// The screen effect's pass: a tint through lookup tables and half grey.
void ScreenEffect(eng::Image& img) {
    static std::array<uint8_t, 256> lr{}, lg{}, lb{};
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 256; ++i) {
            lr[i] = static_cast<uint8_t>(std::clamp(i + 40, 0, 255));
            lg[i] = static_cast<uint8_t>(std::clamp(i - 20, 0, 255));
            lb[i] = static_cast<uint8_t>(std::clamp(i + 10, 0, 255));
        }
        made = true;
    }
    const int gray = 128;
    uint8_t* p = img.rgba.data();
    for (size_t i = 0, n = img.rgba.size(); i < n; i += 4) {
        int r = p[i], g = p[i + 1], b = p[i + 2];
        int l = (77 * r + 150 * g + 29 * b) >> 8;
        r += ((l - r) * gray) >> 8;
        g += ((l - g) * gray) >> 8;
        b += ((l - b) * gray) >> 8;
        p[i] = lr[r];
        p[i + 1] = lg[g];
        p[i + 2] = lb[b];
    }
}

eng::Camera* GameScene(float size, bool effect) {
    StartEngine();
    benchmap::BuildWorld();
    auto* cn = eng::Node::Create("Main Camera");
    auto* cam = cn->AddComponent<eng::Camera>();
    cam->isMain = true;
    cam->orthographicSize = size;
    cn->position = {kMap / 2.f, -kMap / 2.f, -10};
    if (effect) cam->postEffect = ScreenEffect;
    return cam;
}

// The game's HUD: the joystick pane, a fire button, two shortcut buttons
// and the hit-point bar of the game package.
void AddHud() {
    if (!ui::Packages::Add("UI/RunUI")) std::abort();
    RunUI::RunUIBinder::BindAll();
    ui::Component* normal = Framework2017::UIRoot::Instance()->NormalRoot();
    struct Place {
        const char* item;
        float x, y;
    } places[] = {{"Joystick", 0, 1112}, {"FireButton", 620, 980}, {"ShorCutButton", 620, 880},
                  {"ShorCutButton", 530, 980}, {"HpBar", 24, 24}};
    for (auto& p : places) {
        ui::Object* o = ui::Packages::CreateObject("RunUI", p.item);
        if (!o) std::abort();
        o->SetXY(p.x, p.y);
        normal->AddChild(o);
    }
}

void BM_GamePlayingZoomHudEffect(benchmark::State& state) {
    eng::Camera* cam = GameScene(9, true);
    AddHud();
    Frames(state, [cam] { cam->node()->position.x += 0.01f; });
    eng::Engine::Reset();
}

void BM_WholeMap(benchmark::State& state) {
    eng::Camera* cam = GameScene(86, false);
    Frames(state, [cam] { cam->node()->position.x += 0.01f; });
    eng::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_Baseline_B)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorHome)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EditorScreen90)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListScrolling)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GamePlayingZoomHudEffect)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_WholeMap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
