#pragma once
// Measuring a frame of the software renderer beside its baseline B, the cost
// of one full-target copy on the same backend, shared by the frame benchmarks.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/paths.h"

namespace qbench {

// Thread CPU time: on a machine busy with other work the wall clock mostly
// measures waiting; the software renderer draws on this thread.
inline double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline eng::Backend* Backend() { return eng::Engine::Get().backend(); }

inline Uint32 TargetFormat() {
    Uint32 fmt = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* t = Backend()->frameTarget()) SDL_QueryTexture(t, &fmt, nullptr, nullptr, nullptr);
    return fmt;
}

// Reads the frame into a kept buffer, without conversion.
inline void ReadBack(std::vector<uint8_t>& buf) {
    eng::Backend* b = Backend();
    SDL_Renderer* r = b->renderer();
    buf.resize(static_cast<size_t>(b->width()) * b->height() * 4);
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, b->frameTarget());
    SDL_RenderReadPixels(r, nullptr, TargetFormat(), buf.data(), b->width() * 4);
    SDL_SetRenderTarget(r, prev);
    benchmark::DoNotOptimize(buf.data());
}

// B on the current backend: the median of many full-target copies.
inline double MeasureB() {
    eng::Backend* b = Backend();
    SDL_Renderer* r = b->renderer();
    const int w = b->width(), h = b->height();
    SDL_Texture* tex = SDL_CreateTexture(r, TargetFormat(), SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, b->frameTarget());
    std::vector<double> t;
    for (int i = 0; i < 60; ++i) {
        double t0 = CpuMs();
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderFlush(r);
        t.push_back(CpuMs() - t0);
    }
    SDL_SetRenderTarget(r, prev);
    SDL_DestroyTexture(tex);
    return Median(t);
}

// Frames of the engine, `beforeFrame` run before each, timed on this thread
// together with the read-back of the frame, after three warm-up frames; the
// counters B_ms (the baseline), frame_ms (the median frame) and xB.
template <class F>
void MeasureFrames(benchmark::State& state, F beforeFrame) {
    eng::Engine& e = eng::Engine::Get();
    std::vector<uint8_t> buf;
    for (int i = 0; i < 3; ++i) {  // warm up: uploads, caches, text
        beforeFrame();
        e.Step(1.f / 30);
        ReadBack(buf);
    }
    const double B = MeasureB();
    std::vector<double> times;
    for (auto _ : state) {
        double t0 = CpuMs();
        beforeFrame();
        e.Step(1.f / 30);
        ReadBack(buf);
        times.push_back(CpuMs() - t0);
    }
    double med = Median(times);
    state.counters["B_ms"] = B;
    state.counters["frame_ms"] = med;
    state.counters["xB"] = B > 0 ? med / B : 0;
}

// MeasureFrames, then the heap allocations of 30 more frames of the same
// kind, the engine's step alone (`before` not counted), from the program's
// allocation counter (alloc_count.h): the counter allocs, per frame.
template <class F>
void MeasureFramesAndAllocs(benchmark::State& state, F before, const std::atomic<long long>& allocations) {
    MeasureFrames(state, before);
    constexpr int kCounted = 30;
    long long allocs = 0;
    for (int i = 0; i < kCounted; ++i) {
        before();
        const long long a0 = allocations.load();
        eng::Engine::Get().Step(1.f / 30);
        allocs += allocations.load() - a0;
    }
    state.counters["allocs"] = static_cast<double>(allocs) / kCounted;
}

// A benchmark program's main on the dummy video and audio drivers, with the
// default roots and PNG decoding ready.
inline int HeadlessMain(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Paths::UseDefaults();
    IMG_Init(IMG_INIT_PNG);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qbench
