// Scrolling the command list of a page with 2,000 rows on the software
// renderer at 720x1280, drawn every frame, for 300 frames; the list moves 37
// pixels a frame, so rows keep coming in and are drawn by the view's row
// renderer (list text, indentation, colour bar, look). Beside it, in the same
// run, the toolkit's own virtual list of the same 2,000 rows of the same item
// with a renderer that only sets a text: the floor under the view.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "data/commands/commands.h"
#include "data/core/data_manager.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "events/list/CommandListView.h"
#include "ui/ui.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_CommandItem.h"

namespace {

constexpr int kRows = 2000;
constexpr int kFrames = 300;

double CpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

void Setup() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    ui::Stage::Get();
    if (!ui::Packages::Add("UI/EventEditor")) std::abort();
    EventEditor::EventEditorBinder::BindAll();
}

// A page's list: texts, variables and branches at depths 0 to 4, ending
// with the list's add row.
std::shared_ptr<CommandVec> PageList() {
    auto list = std::make_shared<CommandVec>();
    for (int i = 0; i < kRows - 1; ++i) {
        CommandPtr row;
        switch (i % 4) {
            case 0: {
                auto d = std::make_unique<DialogModel>();
                d->content = "你好，勇者。这是第" + std::to_string(i) + "行的对话。";
                row = CommandPtr(std::move(d));
                break;
            }
            case 1: row = MakeCommand<VariableModel>(); break;
            case 2: row = MakeCommand<DecideModel>(); break;
            default: row = MakeCommand<AddModel>(); break;
        }
        row->layer = i % 5;
        list->push_back(std::move(row));
    }
    list->push_back(MakeCommand<AddModel>());
    return list;
}

struct Panel {
    ui::Component* panel = nullptr;
    ui::List* list = nullptr;
};

Panel MakePanel() {
    Panel p;
    p.panel = ui::New<ui::Component>();
    p.panel->SetSize(720, 1280);
    p.list = ui::New<ui::List>();
    p.list->SetDefaultItem(EventEditor::UI_CommandItem::URL);
    p.list->SetXY(0, 100);
    p.list->SetSize(720, 1100);
    p.panel->AddChild(p.list);
    ui::Root::Get()->AddChild(p.panel);
    return p;
}

void Scroll(benchmark::State& state, ui::List* list) {
    eng::Engine::Get().Step(1.f / 30);
    long frames = 0;
    float y = 0;
    double cpu = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        double c0 = CpuUs();
        for (int f = 0; f < kFrames; ++f) {
            y += 37;
            if (y > list->scrollPane()->maxY()) y = 0;
            list->scrollPane()->SetPosY(y);
            eng::Engine::Get().Step(1.f / 30);
            ++frames;
        }
        cpu += CpuUs() - c0;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["ms_per_frame"] = ms / n;
    state.counters["cpu_ms_per_frame"] = cpu / 1000.0 / n;
    state.counters["rows"] = list->numItems();
    state.counters["rowsAlive"] = list->numChildren();
}

void BM_CommandListView2000(benchmark::State& state) {
    Setup();
    Panel p = MakePanel();
    auto* dummy = EventEditor::UI_CommandItem::CreateInstance();
    p.panel->AddChild(dummy);
    auto* panes = p.panel->AddController("c1");
    for (int i = 0; i < 5; ++i) panes->AddPage();
    {
        CommandListView view;
        CommandListHost host;
        host.list = p.list;
        host.panes = panes;
        host.dummy = dummy;
        view.Attach(host);
        view.ShowList(PageList(), CommandDataServer::EventType::Local);
        Scroll(state, p.list);
    }
    DataManager::Inst().ResetForTest();
    eng::Engine::Reset();
}
BENCHMARK(BM_CommandListView2000)->Unit(benchmark::kMillisecond);

void BM_ToolkitList2000(benchmark::State& state) {
    Setup();
    Panel p = MakePanel();
    p.list->SetVirtual();
    p.list->SetLineGap(1);
    p.list->itemRenderer = [](int i, ui::Object* row) {
        auto* item = static_cast<EventEditor::UI_CommandItem*>(row);
        item->m_title->SetText("◆文字：第" + std::to_string(i) + "行");
    };
    p.list->SetNumItems(kRows);
    Scroll(state, p.list);
    eng::Engine::Reset();
}
BENCHMARK(BM_ToolkitList2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
