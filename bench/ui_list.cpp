// Lists and package builds of the UI toolkit on the software renderer at
// 720x1280:
// - scrolling a virtual list of 10,000 command rows (indent, colour bar,
//   one-line text, marker line) for 300 frames, drawn every frame; the list
//   moves 37 pixels a frame, so rows keep coming in and are rendered;
// - building a 40-child component (graphs, images, texts, button instances)
//   from a package 1,000 times.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "ui/ui.h"

namespace {

// The design both benchmarks load. The row renderer finds children by the names given here, and
// Panel40 stays empty until PackageText fills it in.
const char* kPackage = R"({
  "name": "Bench", "id": "bench001", "atlases": ["atlas0"],
  "sprites": {"btn": {"atlas": "atlas0", "rect": [0, 0, 24, 24], "slice": [4, 4, 4, 4]},
              "icon": {"atlas": "atlas0", "rect": [24, 0, 24, 24]}},
  "styles": {"row": {"size": 28, "color": "#1F2328"}, "btn": {"size": 26, "color": "#FFFFFF", "align": "center", "valign": "middle"}},
  "items": [
    {"id": "brow1", "name": "CommandItem", "kind": "component", "size": [720, 59],
     "controllers": [{"name": "c1", "pages": 2}, {"name": "button", "pages": 2}],
     "background": {"color": "#FFFFFF"},
     "children": [
       {"type": "graph", "name": "placeholder", "size": [0, 59], "fill": "#FFFFFF"},
       {"type": "graph", "name": "n11", "xy": [8, 8], "size": [6, 43], "fill": "#FF8A3D"},
       {"type": "text", "name": "title", "xy": [24, 0], "size": [680, 59], "style": "row", "singleLine": true,
        "valign": "middle", "rules": {"display": {"controller": "c1", "pages": [0]}}},
       {"type": "graph", "name": "line", "xy": [0, 57], "size": [720, 2], "fill": "#3A7BD5", "visible": false}]},
    {"id": "bscr1", "name": "CommandList", "kind": "component", "size": [720, 1280],
     "children": [{"type": "list", "name": "list", "xy": [0, 100], "size": [720, 1100], "defaultItem": "CommandItem",
                   "gap": 1, "virtual": true}]},
    {"id": "bbtn1", "name": "Btn", "kind": "button", "size": [136, 64],
     "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
     "background": {"sprite": "btn"},
     "children": [{"type": "text", "name": "title", "size": [136, 64], "style": "btn", "text": "确定"}]},
    {"id": "bpnl1", "name": "Panel40", "kind": "component", "size": [720, 1280],
     "controllers": [{"name": "c1", "pages": 3}],
     "children": []}
  ]})";

// Ignores the requested name and returns a new single-colour texture. At 64x64 it holds both
// sprite rectangles, which reach no further than x = 48 and y = 24.
std::shared_ptr<eng::Texture> Atlas(const std::string&) {
    auto tex = eng::Texture::Create(64, 64, "bench atlas");
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->image().SetPixel(x, y, eng::Color{1, 0.54f, 0.24f, 1});
    return tex;
}

// The 40 children of Panel40: 10 rows of a graph, an image, a text and a button.
std::string PackageText() {
    std::string children;
    for (int i = 0; i < 10; ++i) {
        // Rows start at y = 100, 200 and so on to 1000; at 96 pixels high they leave a gap of 4.
        std::string y = std::to_string(100 + i * 100), n = std::to_string(i);
        // Separates one row from the next. Commas inside a row are part of the literals, and the
        // button, last of the four, has none.
        if (!children.empty()) children += ",";
        children += R"({"type":"graph","name":"bg)" + n + R"(","xy":[0,)" + y +
                    R"(],"size":[720,96],"fill":"#FFFFFF","line":1,"lineColor":"#E1E4E8"},)";
        children += R"({"type":"image","name":"icon)" + n + R"(","xy":[16,)" + y +
                    R"(],"size":[48,48],"sprite":"icon","rules":{"display":{"controller":"c1","pages":[0,1]}}},)";
        children += R"({"type":"text","name":"label)" + n + R"(","xy":[80,)" + y +
                    R"(],"size":[400,48],"style":"row","text":"第)" + n + R"(项 设置"},)";
        children += R"({"type":"item","name":"btn)" + n + R"(","ref":"Btn","xy":[560,)" + y + R"(]})";
    }
    std::string p = kPackage;
    // Must match kPackage character for character, line breaks and indentation included. If it
    // does not, find returns npos and replace throws std::out_of_range.
    std::string key = R"("name": "Panel40", "kind": "component", "size": [720, 1280],
     "controllers": [{"name": "c1", "pages": 3}],
     "children": [])";
    p.replace(p.find(key), key.size(),
              R"("name": "Panel40", "kind": "component", "size": [720, 1280], "controllers": [{"name": "c1", "pages": 3}], "children": [)" +
                  children + "]");
    return p;
}

const char* kTexts[] = {"◆显示文章：你好，勇者。", "◆条件分歧：开关 0001 为 ON", "◆变量操作：[0002] = 10",
                        "◆移动路线：本事件", "◆播放音效：click0", "◆等待：30 帧"};
const char* kColours[] = {"#FF8A3D", "#3A7BD5", "#2EA043", "#D73A49", "#8250DF", "#BF8700", "#1B7C83", "#6E7781"};

// Thread CPU time, which a busy machine does not inflate with waiting.
double CpuUs() {
    // Seconds and nanoseconds both become microseconds: 2 s and 500,000 ns give 2,000,500. Only
    // the difference between two calls on the same thread means anything, and work done on other
    // threads is not counted.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Gives each benchmark a fresh engine, a headless backend and the parsed package. A package that
// fails to load aborts the run, since there would be nothing to measure.
void Setup() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    if (!ui::Packages::AddFromText(PackageText(), "UI/Bench", Atlas)) std::abort();
}

void BM_ScrollVirtualCommandList(benchmark::State& state) {
    Setup();
    // The cast gives null both when creation fails and when the object is not a Component, so one
    // check covers both.
    auto* screen = dynamic_cast<ui::Component*>(ui::Packages::CreateObject("Bench", "CommandList"));
    if (!screen) std::abort();
    ui::Root::Get()->AddChild(screen);
    auto* list = screen->GetChild<ui::List>("list");
    long renders = 0;
    // Holds renders by reference, so it must not be called once this function has returned. It
    // sets everything that depends on i on every call, so a row object handed in again for another
    // index keeps nothing of its former one.
    list->itemRenderer = [&renders](int i, ui::Object* row) {
        ++renders;
        auto* c = static_cast<ui::Component*>(row);
        // Row 7 has layer 2: its placeholder is 40 wide, its bar sits at x = 48 in the third
        // colour, and its title starts at x = 64.
        int layer = i % 5;
        c->GetChild("placeholder")->SetWidth(layer * 20.f);
        c->GetChild("n11")->SetColor(eng::Color::FromHex(kColours[layer % 8]));
        c->GetChild("n11")->SetX(8 + layer * 20.f);
        c->GetChild("title")->SetX(24 + layer * 20.f);
        c->GetChild("title")->SetText(std::string(kTexts[i % 6]) + " #" + std::to_string(i));
        // Rows 49, 99, 149 and so on go to page 1 of c1, the first controller of CommandItem. The
        // title's display rule lists only page 0. Other rows are put back on page 0 explicitly.
        c->GetControllerAt(0)->SetSelectedIndexSilently(i % 50 == 49 ? 1 : 0);
    };
    list->SetNumItems(10000);
    // The first frame with the filled list runs before t0 is taken, so its cost stays out of
    // ms_per_frame.
    eng::Engine::Get().Step(1.f / 30);
    long frames = 0;
    float y = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int f = 0; f < 300; ++f) {
            // A row and its gap take 60 pixels, so 37 a frame brings in a new row about every 1.6
            // frames. One iteration travels 300 * 37 = 11,100 pixels, or 185 rows, and y carries
            // on into the next iteration.
            y += 37;
            // Past the end the list jumps back to the top, so every frame gets a position within
            // range.
            if (y > list->scrollPane()->maxY()) y = 0;
            list->scrollPane()->SetPosY(y);
            eng::Engine::Get().Step(1.f / 30);
            ++frames;
        }
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // The fallback to 1 avoids dividing by zero when the loop ran no frames.
    state.counters["ms_per_frame"] = ms / static_cast<double>(frames ? frames : 1);
    state.counters["rowsAlive"] = list->numChildren();
    state.counters["renders/frame"] = static_cast<double>(renders) / static_cast<double>(frames ? frames : 1);
    eng::Engine::Reset();
}
BENCHMARK(BM_ScrollVirtualCommandList)->Unit(benchmark::kMillisecond);

// One iteration builds and disposes 1,000 panels. Disposed trees are freed by the next Step, which
// runs with the benchmark's timer paused; the function's own wall and CPU clocks measure that part
// separately, so the counters can show the cost with and without freeing.
void BM_Build40ChildComponent(benchmark::State& state) {
    Setup();
    double built = 0;
    std::chrono::duration<double, std::micro> spent{0}, freeing{0};
    double cpuBuilding = 0, cpuFreeing = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = CpuUs();
        for (int i = 0; i < 1000; ++i) {
            ui::Object* o = ui::Packages::CreateObject("Bench", "Panel40");
            if (!o) std::abort();
            // Keeps the compiler from treating the built object as unused.
            benchmark::DoNotOptimize(o);
            o->Dispose();
        }
        // Covers Dispose as well as creation, but not the freeing.
        spent += std::chrono::steady_clock::now() - t0;
        cpuBuilding += CpuUs() - c0;
        built += 1000;
        state.PauseTiming();
        auto f0 = std::chrono::steady_clock::now();
        double cf0 = CpuUs();
        eng::Engine::Get().Step(1.f / 30);  // frees the disposed trees
        freeing += std::chrono::steady_clock::now() - f0;
        cpuFreeing += CpuUs() - cf0;
        state.ResumeTiming();
    }
    // Both durations are in microseconds, so 50,000 spent on 1,000 panels reads as 50 per build.
    state.counters["us_per_build"] = spent.count() / (built > 0 ? built : 1);
    // The frame that frees them costs too: a build is not done until its tree is gone.
    state.counters["us_per_build_and_free"] = (spent + freeing).count() / (built > 0 ? built : 1);
    state.counters["cpu_us_per_build_and_free"] = (cpuBuilding + cpuFreeing) / (built > 0 ? built : 1);
    // Set first so the counter is reported even if the creation below gives null.
    state.counters["objects_per_build"] = 0;
    if (ui::Object* o = ui::Packages::CreateObject("Bench", "Panel40")) {
        // Counted while the panel is alive and again after the Step that frees it, so the
        // difference is the size of one tree, whatever else is on the stage.
        size_t before = ui::Stage::Get().liveObjects();
        o->Dispose();
        eng::Engine::Get().Step(1.f / 30);
        state.counters["objects_per_build"] = static_cast<double>(before - ui::Stage::Get().liveObjects());
    }
    eng::Engine::Reset();
}
BENCHMARK(BM_Build40ChildComponent)->Unit(benchmark::kMillisecond);

// The floor under a build: the same 51 objects made with New, put in one
// tree, disposed and freed, with nothing read from a design.
void BM_Make51ObjectsByHand(benchmark::State& state) {
    Setup();
    double cpu = 0, made = 0;
    for (auto _ : state) {
        // Unlike the package benchmark, the freeing Step falls inside both this CPU interval and
        // the benchmark's own timer. The CPU counter of the same name covers building plus freeing
        // in both, so the two can be compared.
        double c0 = CpuUs();
        for (int n = 0; n < 1000; ++n) {
            auto* panel = ui::New<ui::Component>();
            // Ten rounds of four children plus a label inside each button, and the panel itself:
            // 10 * 5 + 1 = 51.
            for (int i = 0; i < 10; ++i) {
                panel->AddChild(ui::New<ui::Graph>());
                panel->AddChild(ui::New<ui::Image>());
                panel->AddChild(ui::New<ui::TextField>());
                auto* b = ui::New<ui::Button>();
                b->AddChild(ui::New<ui::TextField>());
                panel->AddChild(b);
            }
            panel->Dispose();
        }
        eng::Engine::Get().Step(1.f / 30);  // frees them
        cpu += CpuUs() - c0;
        made += 1000;
    }
    state.counters["cpu_us_per_build_and_free"] = cpu / (made > 0 ? made : 1);
    eng::Engine::Reset();
}
BENCHMARK(BM_Make51ObjectsByHand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
