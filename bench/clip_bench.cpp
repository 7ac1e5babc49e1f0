// The clipping and merging tools' work on pictures: the transform of a
// square picture at 100 % and 50 %, unturned and at a quarter turn, the
// tileset re-laying of a wide picture, and composing a character sheet,
// beside a bare copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/texture.h"
#include "map_editor/paint/ClipTransform.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/MergeSheet.h"
#include "shell/media/SaveImage.h"

namespace {

std::shared_ptr<eng::Texture> Picture(int w, int h) {
    auto t = eng::Texture::Create(w, h);
    uint8_t* p = t->image().rgba.data();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i, p += 4)
        p[0] = static_cast<uint8_t>(i), p[1] = static_cast<uint8_t>(i >> 8), p[2] = 90, p[3] = 255;
    return t;
}

// The baseline: copying the output's bytes once.
void BM_CopyPicture(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0)) * state.range(0) * 4;
    std::vector<uint8_t> a(n, 7), b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

// Side, angle, percent.
void BM_Transform(benchmark::State& state) {
    auto src = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
    const int angle = static_cast<int>(state.range(1)), percent = static_cast<int>(state.range(2));
    for (auto _ : state) benchmark::DoNotOptimize(clip::Transform(*src, percent, percent, angle));
}

void BM_CutTextureToTileset2048x300At50(benchmark::State& state) {
    auto src = Picture(2048, 300);
    for (auto _ : state) {
        auto half = clip::Transform(*src, 50, 50, 0);
        benchmark::DoNotOptimize(SaveImage::CutTextureToTileset(*half));
    }
}

// A sheet of the side given from sixteen 32 x 48 frames (mirrors included:
// only the down, left and up rows are given).
void BM_ComposeSheet(benchmark::State& state) {
    std::array<std::shared_ptr<eng::Texture>, merge::kSlots> frames;
    std::array<const eng::Texture*, merge::kSlots> pics{};
    for (int k = 0; k < merge::kSlots; ++k) {
        if (k / 4 == 2) continue;
        frames[static_cast<size_t>(k)] = Picture(32, 48);
        pics[static_cast<size_t>(k)] = frames[static_cast<size_t>(k)].get();
    }
    const int w = static_cast<int>(state.range(0)), h = w * 3 / 2 > 2048 ? 2048 : w * 3 / 2;
    for (auto _ : state) {
        DrawManager dm;
        merge::Compose(dm, w, h, pics);
        benchmark::DoNotOptimize(dm.PixelPtr(0, 0));
    }
}

BENCHMARK(BM_CopyPicture)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Transform)
    ->Args({1024, 0, 100})
    ->Args({1024, 90, 100})
    ->Args({2048, 0, 100})
    ->Args({2048, 90, 100})
    ->Args({2048, 90, 50})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutTextureToTileset2048x300At50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeSheet)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
