// The painting canvas at the size of the view (720x1100): one stamp and a
// 100-px stroke with the built-in "circle" brush at the smallest usual and
// the largest size, the upload of the changed rectangle, and saving the
// canvas as PNG, beside a bare copy of the canvas's bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/PaintSave.h"

namespace {

constexpr int kW = 720, kH = 1100;

std::shared_ptr<eng::Texture> Circle() {
    static std::shared_ptr<eng::Texture> c = [] {
        auto img = eng::Image::Load(std::string(QUILLORA_RESOURCES_DIR) + "/circle.png");
        return img ? eng::Texture::FromImage(std::move(*img), "circle") : eng::Texture::Create(64, 64);
    }();
    return c;
}

// A canvas of the view's size covered with strokes of the largest brush.
void PaintAll(DrawManager& dm, eng::Color c) {
    dm.Init(kW, kH);
    dm.brushTypeTexture = Circle();
    dm.brushScale = 2.1f;
    dm.mcolor = c;
    for (int y = 100; y < 1000; y += 60) {
        for (int x = 50; x <= 650; x += 50) dm.OnMouseMove({static_cast<float>(x), static_cast<float>(y), 0});
        dm.EndStroke();
    }
}

// 100 px laid in three moves, as about three frames of a fast finger lay
// it, at a row that moves on each round; one undo step.
void Stroke100(DrawManager& dm, float& y) {
    for (int k = 0; k <= 3; ++k) dm.OnMouseMove({200 + k * 33.3f, y, 0});
    dm.EndStroke();
    y = y > 900 ? 200 : y + 3;
}

void BM_MemcpyCanvas(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 4, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

void BM_Stamp(benchmark::State& state) {
    DrawManager dm;
    dm.Init(kW, kH);
    auto c = Circle();
    const float scale = static_cast<float>(state.range(0)) / 10;
    int i = 0;
    for (auto _ : state) {
        dm.DrawBrush(static_cast<float>(200 + (i++ % 300)), 500, *c, {1, 0, 0, 0.5f}, scale, scale);
    }
}

// A stroke of 100 px laid in three moves, as about three frames of a fast
// finger lay it; one undo step.
void BM_Stroke100px(benchmark::State& state) {
    DrawManager dm;
    dm.Init(kW, kH);
    dm.brushTypeTexture = Circle();
    dm.brushScale = static_cast<float>(state.range(0)) / 10;
    dm.mcolor = {0.2f, 0.6f, 0.9f, 0.7f};
    float y = 200;
    for (auto _ : state) Stroke100(dm, y);
}

// The same stroke across a canvas painted in another colour, where every
// pixel mixes stamp by stamp.
void BM_Stroke100pxOverColour(benchmark::State& state) {
    DrawManager dm;
    PaintAll(dm, {0.9f, 0.3f, 0.1f, 1});
    dm.brushScale = static_cast<float>(state.range(0)) / 10;
    float y = 200;
    for (auto _ : state) {
        // A new colour each round, so the stroke always meets another one.
        dm.mcolor = {0.2f, 0.6f, (y - 200) / 800, 0.7f};
        Stroke100(dm, y);
    }
}

// The stamps of that stroke laid one by one, as a stroke over another
// colour lays them: the figure the one-pass stroke is measured against.
void BM_Stroke100pxStampByStamp(benchmark::State& state) {
    DrawManager dm;
    dm.Init(kW, kH);
    auto c = Circle();
    const float scale = static_cast<float>(state.range(0)) / 10;
    const eng::Color colour{0.2f, 0.6f, 0.9f, 0.7f};
    float y = 200;
    for (auto _ : state) {
        eng::Vec3 start{0, 0, 0};
        for (int k = 0; k <= 3; ++k) {
            const eng::Vec3 p{200 + k * 33.3f, y, 0};
            dm.DrawBrush(std::trunc(p.x), std::trunc(p.y), *c, colour, scale, scale);
            if (k > 0) {
                const float dx = p.x - start.x, dy = p.y - start.y, d = std::sqrt(dx * dx + dy * dy);
                for (int i = 0; i < static_cast<int>(d); ++i)
                    dm.DrawBrush(std::trunc(start.x + dx * (i / d)), std::trunc(start.y + dy * (i / d)), *c, colour,
                                 scale, scale);
            }
            start = p;
        }
        y = y > 900 ? 200 : y + 3;
    }
}

// The same stroke with the eraser over a painted canvas (the row moves on by
// 3 px a round, so each stroke meets paint the last one left).
void BM_EraseStroke100px(benchmark::State& state) {
    DrawManager dm;
    PaintAll(dm, {1, 0, 0, 1});
    dm.eraser = true;
    dm.brushScale = static_cast<float>(state.range(0)) / 10;
    float y = 200;
    for (auto _ : state) Stroke100(dm, y);
}

void BM_UploadDirtyRect(benchmark::State& state) {
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    SDL_Renderer* r = eng::Engine::Get().backend()->renderer();
    DrawManager dm;
    dm.Init(kW, kH);
    dm.brushTypeTexture = Circle();
    dm.brushScale = 2.1f;
    dm.texture()->GetSdlTexture(r);
    for (auto _ : state) {
        state.PauseTiming();
        dm.OnMouseMove({300, 500, 0});
        dm.OnMouseMove({333, 500, 0});
        dm.EndStroke();
        state.ResumeTiming();
        dm.Upload();
        benchmark::DoNotOptimize(dm.texture()->GetSdlTexture(r));
    }
    dm.Dispose();
    eng::Engine::Reset();
}

void BM_SavePNG720x1100(benchmark::State& state) {
    DrawManager dm;
    dm.Init(kW, kH);
    dm.brushTypeTexture = Circle();
    dm.brushScale = 1;
    for (int k = 0; k < 20; ++k) {
        for (int x = 50; x <= 650; x += 40) dm.OnMouseMove({static_cast<float>(x), 60.f + k * 50, 0});
        dm.EndStroke();
    }
    const std::string path = (std::filesystem::temp_directory_path() / "quillora_paint_bench/a.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(paint::SaveCanvasPNG(dm, path));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

BENCHMARK(BM_MemcpyCanvas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stamp)->Arg(5)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke100px)->Arg(5)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke100pxOverColour)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke100pxStampByStamp)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EraseStroke100px)->Arg(21)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadDirtyRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePNG720x1100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
