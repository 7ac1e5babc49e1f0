// The interpreter on a 96x96 map with 50 or 300 events of 20 pages each:
// - BM_Step: one interpreter step (countdown, occupancy, the main thread and
//   0, 10 or 50 parallel threads, one row each). Each thread loops over a
//   branch on a variable, a variable command (which re-selects the pages of
//   every event and starts common events), an else part and its end row.
// - BM_Baseline_WalkRows: the same threads' rows walked one per thread per
//   step, reading each row's kind and nothing else.
// - BM_CheckEvent: the page re-selection of every event (300 x 20 pages,
//   conditions on variables, switches and self switches, with 1,500 saved
//   per-event records of five maps), beside BM_Baseline_WalkPages, which reads
//   the same pages' condition fields without testing them.
// Counters: "allocs" heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "runtime/interpreter/EventManager.h"

#include "../tests/support/commands_builder.h"
#include "alloc_count.h"

namespace {

constexpr int kMap = 96;
constexpr int kPages = 20;

std::string ProjectFolder() {
    static const std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("quillora_ibench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

using qtest::CommandRow;
using qtest::ParmRow;

// The parallel threads' loop: if variable 1 > -1 (always), add 1 to variable
// 2, else set it; end; the closing row.
std::shared_ptr<const CommandVec> ThreadRows() {
    auto v = std::make_shared<CommandVec>();
    v->push_back(ParmRow<DecideModel>(0, {0, 1, 0, -1, 0, 1}));
    v->push_back(ParmRow<VariableModel>(1, {0, 1, 2, 0, 1, 0}));
    v->push_back(CommandRow('E', 0));
    v->push_back(ParmRow<VariableModel>(1, {0, 0, 2, 0, 0, 0}));
    v->push_back(CommandRow('J', 0));
    v->push_back(MakeCommand<AddModel>());
    return v;
}

// Events without graphics whose pages test variables, switches and self
// switches; none of them ever holds, so re-selection changes nothing (the
// steady case), and every condition is evaluated.
void AddEvents(MapInfoModel& m, int n) {
    for (int i = 0; i < n; ++i) {
        MapElementModel e;
        e.Id = i + 1;
        e.Name = "ev";
        e.Pos = (i * 97 + 13) % (kMap * kMap);
        e.PageList.clear();
        for (int p = 0; p < kPages; ++p) {
            EventPageModel page;
            page.TriggerVarate = p % 3 == 0 ? 3 : -1;
            page.Value = 1000000;
            page.TriggerSwitch = p % 3 == 1 ? 4 : -1;
            page.TriggerInward = p % 3 == 2 ? p % 4 : -1;
            e.PageList.push_back(std::move(page));
        }
        m.MapEventList.push_back(std::move(e));
    }
}

struct Game {
    EventManager mgr;
    std::shared_ptr<const CommandVec> rows = ThreadRows();
    Game(int events, int threads) {
        eng::Engine::Reset();
        eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(64, 64));
        Config::isGame = false;
        Config::ProjectPath = ProjectFolder();
        SingleData::ResetForTest();
        auto map = std::make_shared<MapInfoModel>(kMap, kMap, 0, 1, "");
        AddEvents(*map, events);
        auto save = std::make_shared<ArchiveModel>();
        save->variables.assign(10, 0);
        save->switches.assign(10, 0);
        // Saved records of four other maps before this map's.
        for (int other = 2; other <= 5; ++other)
            for (int i = 0; i < 300; ++i) save->GetEvent(other, i + 1).indepenes = 0;
        eng::Node* hn = eng::Node::Create("hero");
        hn->AddComponent<eng::SpriteRenderer>();
        mgr.Init(hn->AddComponent<PlayerController>());
        mgr.LoadScene(map, save, std::make_shared<std::vector<CommonEvModel>>());
        for (int t = 0; t < threads; ++t)
            mgr.AddThread(EventManager::ThreadList::Multi, rows, true, 1 + t, kPages + 1, -1, -1, 0, -1);
        eng::Engine::Get().Step(1.f / 30);
    }
    ~Game() {
        mgr.Dispose();
        eng::Engine::Reset();
        SingleData::ResetForTest();
    }
};

void Count(benchmark::State& state, long long allocs) {
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_Step(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 60; ++i) g.mgr.Update();
    const long long a0 = g_allocs.load();
    for (auto _ : state) g.mgr.Update();
    Count(state, g_allocs.load() - a0);
}

void BM_Baseline_WalkRows(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::vector<int> index(static_cast<size_t>(state.range(1)), 0);
    const CommandVec& rows = *g.rows;
    const int n = static_cast<int>(rows.size());
    long long seen = 0;
    for (auto _ : state) {
        for (int& i : index) {
            seen += static_cast<long long>(rows[static_cast<size_t>(i)]->TypeName().size());
            i = i + 1 < n ? i + 1 : 0;
        }
        benchmark::DoNotOptimize(seen);
    }
}

void BM_CheckEvent(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), 0);
    const long long a0 = g_allocs.load();
    for (auto _ : state) g.mgr.CheckEvent();
    Count(state, g_allocs.load() - a0);
}

void BM_Baseline_WalkPages(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)), 0);
    long long sum = 0;
    for (auto _ : state) {
        for (const MapElementModel& e : g.mgr.mapdata->MapEventList)
            for (const EventPageModel& p : e.PageList)
                sum += p.TriggerVarate + p.TriggerSwitch + p.TriggerInward + p.Value;
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_Step)->ArgsProduct({{50, 300}, {0, 10, 50}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_WalkRows)->ArgsProduct({{50, 300}, {0, 10, 50}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckEvent)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_WalkPages)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
