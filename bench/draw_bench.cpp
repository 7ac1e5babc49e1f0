// Frame cost of the world draw on the software renderer (the headless
// backend, 720x1280): a fully tiled 96x96 map in three layers (27 chunk
// meshes, 27,648 tile quads) with 300 cutout sprites, at the widest zoom
// (everything visible) and at a playing zoom; and the CPU post-effect pass
// over a 720x1280 frame, alone and inside the frame.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

#include "engine/camera.h"
#include "bench_map.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

using benchmap::kMap, benchmap::kChunk, benchmap::kLayers, benchmap::Tileset, benchmap::Chunk;

struct Scene {
    eng::Camera* cam = nullptr;
    Scene(float size, bool postEffect) {
        eng::Engine::Reset();
        auto b = eng::Backend::CreateHeadless(720, 1280);
        eng::Engine::Get().SetBackend(std::move(b));
        benchmap::BuildWorld();
        auto* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cam->orthographicSize = size;
        cn->position = {kMap / 2.f, -kMap / 2.f, -10};
        if (postEffect) {
            cam->postEffect = [](eng::Image& img) {
                for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = static_cast<uint8_t>(img.rgba[i] / 2);
            };
        }
    }
    ~Scene() { eng::Engine::Reset(); }
};

void Frame(benchmark::State& state, float size, bool effect) {
    Scene s(size, effect);
    eng::Engine& e = eng::Engine::Get();
    e.Step(1.f / 30);  // warm up: uploads, caches
    for (auto _ : state) {
        s.cam->node()->position.x += 0.01f;  // a slowly moving camera
        e.Step(1.f / 30);
    }
}

// Everything visible: 96 columns across the 720-pixel width.
void BM_Frame_WholeMap(benchmark::State& state) { Frame(state, 86, false); }
// A playing zoom (28 units high).
void BM_Frame_Size14(benchmark::State& state) { Frame(state, 14, false); }
// With a post effect on the camera's native-scale image (read back, changed, uploaded).
void BM_Frame_Size14_PostEffect(benchmark::State& state) { Frame(state, 14, true); }

// The screen effect's CPU pass (tint and gray) over a 720x1280 image.
void BM_PostEffectPass_720x1280(benchmark::State& state) {
    eng::Image img(720, 1280, {0.4f, 0.5f, 0.6f, 1});
    std::array<uint8_t, 256> lr{}, lg{}, lb{};
    for (int i = 0; i < 256; ++i) {
        lr[i] = static_cast<uint8_t>(std::clamp(i + 40, 0, 255));
        lg[i] = static_cast<uint8_t>(std::clamp(i - 20, 0, 255));
        lb[i] = static_cast<uint8_t>(std::clamp(i + 10, 0, 255));
    }
    const int gray = 128;  // of 256
    for (auto _ : state) {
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
        benchmark::DoNotOptimize(p);
    }
}

}  // namespace

BENCHMARK(BM_Frame_WholeMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Size14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_Size14_PostEffect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostEffectPass_720x1280)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    IMG_Init(IMG_INIT_PNG);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
