// Cost of the zip jobs and of starting a helper program.
//
//   ZipJobs/ChosenFolders/N   N import-shaped extractions (120 small files of
//                             4 KiB each, five chosen folders) queued at once,
//                             until every one has been handed over by a check
//   ZipJobs/ReadEntry/N       N reads of "assets/config.txt" from the same archive
//   Spawn/RunTrue             one /bin/true started and waited for
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/Spawn.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/threads.h"
#include "projects/zip/ZipProxy.h"

namespace {

std::string g_dir;
std::string g_zip;
std::vector<std::string> g_keep;  // zip_source_buffer borrows its bytes until zip_close

void MakeArchive() {
    if (!g_dir.empty()) return;
    g_dir = (std::filesystem::temp_directory_path() / ("quillora-bench-zip-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(g_dir);
    g_zip = g_dir + "/backup.zip";
    int err = 0;
    zip_t* z = zip_open(g_zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    g_keep.reserve(130);
    g_keep.push_back("{\"type\":4,\"version\":\"1.0\"}");
    zip_file_add(z, "assets/config.txt", zip_source_buffer(z, g_keep.back().data(), g_keep.back().size(), 0), 0);
    const char* folders[] = {"data", "audio", "icon", "image", "splash", "bin"};
    for (int i = 0; i < 120; ++i) {
        g_keep.push_back(std::string(4096, static_cast<char>('a' + i % 26)));
        std::string name = "assets/" + std::string(folders[i % 6]) + "/f" + std::to_string(i) + ".bin";
        zip_file_add(z, name.c_str(), zip_source_buffer(z, g_keep.back().data(), g_keep.back().size(), 0), 0);
    }
    zip_close(z);
}

// Runs jobs to their report with a clock that jumps past the poll interval.
void RunToReport(int jobs, bool folders, benchmark::State& state) {
    MakeArchive();
    eng::Log::SetEnabled(false);
    double now = 0;
    eng::Engine::Get().SetClock([&] { return now; });
    int round = 0;
    for (auto _ : state) {
        int reported = 0;
        ZipCallback count = [&](const ZipResult&) { ++reported; };
        for (int i = 0; i < jobs; ++i) {
            if (folders)
                ZipProxy::uncomplessDir(g_zip, g_dir + "/out" + std::to_string(round) + "_" + std::to_string(i),
                                        {"assets/data", "assets/audio", "assets/icon", "assets/image", "assets/splash"},
                                        count, count);
            else
                ZipProxy::uncomplessFile(g_zip, "assets/config.txt", count, count);
        }
        while (reported < jobs) {
            eng::Workers().WaitIdle();
            ZipProxy::checkoutZipProxy();
        }
        state.PauseTiming();
        for (int i = 0; i < jobs && folders; ++i)
            std::filesystem::remove_all(g_dir + "/out" + std::to_string(round) + "_" + std::to_string(i));
        ++round;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * jobs);
    eng::Engine::Get().SetClock(nullptr);
}

void BM_ChosenFolders(benchmark::State& state) { RunToReport(static_cast<int>(state.range(0)), true, state); }
void BM_ReadEntry(benchmark::State& state) { RunToReport(static_cast<int>(state.range(0)), false, state); }

void BM_RunTrue(benchmark::State& state) {
    for (auto _ : state) {
        device::SpawnResult r = device::RunProgram({"true"});
        benchmark::DoNotOptimize(r.exitCode);
    }
}

}  // namespace

BENCHMARK(BM_ChosenFolders)->Name("ZipJobs/ChosenFolders")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEntry)->Name("ZipJobs/ReadEntry")->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunTrue)->Name("Spawn/RunTrue")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    eng::Engine::Get().Shutdown();
    if (!g_dir.empty()) std::filesystem::remove_all(g_dir);
    return 0;
}
