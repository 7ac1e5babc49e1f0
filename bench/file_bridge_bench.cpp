// Cost of the file bridge's folder copy and of the package plug-in's packing,
// on a project-sized folder in a temporary folder: 200 files of 8 KiB (half
// text, half already-compressed images, which are stored).
//
//   Copy/Unsynced      CopyTree as the folder-copy job runs it
//   Copy/SyncedFiles   the same files, each written with a disk sync (what the
//                      copy would cost with the default atomic write)
//   Compress           CompressFolder of the same folder into a zip
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "device/FileCopy.h"
#include "device/PackageTools.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;

struct Fixture {
    std::string root, src;
    Fixture() {
        eng::Log::SetEnabled(false);
        std::string tmpl = (fs::temp_directory_path() / "quillora-bench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        src = root + "/project";
        std::mt19937 rng(7);
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(8192, '\0');
            for (size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = i % 2 ? static_cast<char>(rng()) : static_cast<char>('a' + k % 13);
            std::string name = src + "/" + (i % 2 ? "image/" : "data/") + std::to_string(i) + (i % 2 ? ".png" : ".json");
            eng::files::WriteFileAtomic(name, bytes, true, eng::files::Durability::Unsynced);
        }
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_CopyUnsynced(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        std::string dst = f.root + "/copy";
        fs::remove_all(dst);
        fs::create_directories(dst);
        if (!device::CopyTree(f.src, dst)) state.SkipWithError("copy failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CopyUnsynced)->Name("Copy/Unsynced")->Unit(benchmark::kMillisecond);

void BM_CopySynced(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        std::string dst = f.root + "/copy";
        fs::remove_all(dst);
        for (auto& e : fs::recursive_directory_iterator(f.src)) {
            if (!e.is_regular_file()) continue;
            auto bytes = eng::files::ReadFile(e.path().string());
            eng::files::WriteFileAtomic(dst + "/" + fs::relative(e.path(), f.src).string(), *bytes, true);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CopySynced)->Name("Copy/SyncedFiles")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Compress(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state)
        if (!device::package::CompressFolder(f.src, f.root + "/out.zip")) state.SkipWithError("packing failed");
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Compress)->Name("Compress")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
