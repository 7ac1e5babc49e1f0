// Frame cost of the screen effect and of effect animations on the software
// renderer (headless, 720x1280), beside baselines of the same run: a fully
// tiled 96x96 map at the portrait playing zoom (size 9) drawn plainly, then
// through the screen effect neutral, tinted, grayed and flashing; ten
// animations of four cells each playing over it; and the effect's pixel pass
// over the camera's native-scale image beside a plain copy of that image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_map.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "frame_measure.h"
#include "world/effects/AnimationPool.h"
#include "world/effects/RenderScene.h"

namespace {

enum class Fx { None, Neutral, Tint, Gray, Flash };

struct Scene {
    eng::Camera* cam = nullptr;
    RenderScene* rs = nullptr;
    explicit Scene(Fx fx) {
        eng::Engine::Reset();
        eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
        benchmap::BuildWorld();
        auto* cn = eng::Node::Create("Main Camera");
        cam = cn->AddComponent<eng::Camera>();
        cam->isMain = true;
        cam->orthographicSize = 9;
        cn->position = {benchmap::kMap / 2.f, -benchmap::kMap / 2.f, -10};
        if (fx == Fx::None) return;
        rs = cn->AddComponent<RenderScene>();
        if (fx == Fx::Tint) rs->SetColor(0.2f, -0.1f, -0.3f, 0);
        if (fx == Fx::Gray) rs->SetColor(0, 0, 0, 0.6f);
    }
    ~Scene() { eng::Engine::Reset(); }
};

void Frames(benchmark::State& state, Fx fx) {
    Scene s(fx);
    qbench::MeasureFrames(state, [&] {
        s.cam->node()->position.x += 0.001f;  // a slowly moving camera
        // A flash that never ends: restarted at full power every 8 frames.
        if (fx == Fx::Flash && !s.rs->tweening()) s.rs->SetFlash(1, 1, 1, 0.8f, 8);
    });
}

void BM_Frame_Plain(benchmark::State& state) { Frames(state, Fx::None); }
void BM_Frame_EffectNeutral(benchmark::State& state) { Frames(state, Fx::Neutral); }
void BM_Frame_EffectTint(benchmark::State& state) { Frames(state, Fx::Tint); }
void BM_Frame_EffectGray(benchmark::State& state) { Frames(state, Fx::Gray); }
void BM_Frame_EffectFlash(benchmark::State& state) { Frames(state, Fx::Flash); }

// Ten strikes of four cells over the map, each restarted when it ends.
void BM_Frame_TenAnimations(benchmark::State& state) {
    Scene s(Fx::None);
    auto sheet = eng::Texture::Create(960, 576, "cells");
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 960; ++x)
            sheet->SetPixel(x, y, eng::Color::FromRGBA8(static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 3),
                                                        120, (x / 16 + y / 16) % 3 ? 255 : 0));
    AnimationModel m;
    m.image = "cells.png";
    for (int f = 0; f < 6; ++f)
        m.frames.push_back({{f, 0, 0, 100, 100, 0}, {f + 1, 60, 20, 80, 80, 15}, {f + 2, -50, -30, -100, 100, 0},
                            {f + 3, 10, 70, 120, 120, 45}});
    AnimationPool* pool = AnimationPool::Inst();
    std::vector<AnimationCtrl*> players;
    for (int i = 0; i < 10; ++i) {
        AnimationCtrl* a = pool->GetAnimation();
        a->SetDate(&m);
        a->CreateSpriteFrames(sheet);
        pool->PlayAnimation(&m, {benchmap::kMap / 2.f - 4 + i, -benchmap::kMap / 2.f + (i % 3), 0}, i % 2 ? -1 : 1);
        players.push_back(a);
    }
    qbench::MeasureFrames(state, [&] {
        for (size_t i = 0; i < players.size(); ++i)
            if (!players[i]->playing()) players[i]->Play();
    });
}

// The pass alone over the native-scale image of the size-9 portrait view
// (10.125 x 18 units at 32 texels a unit, one texel of margin), beside a
// plain copy of the same pixels.
constexpr int kViewW = 325, kViewH = 578;

void BM_Pass_PlainCopy(benchmark::State& state) {
    eng::Image src(kViewW, kViewH, {0.4f, 0.5f, 0.6f, 1}), dst(kViewW, kViewH);
    for (auto _ : state) {
        std::memcpy(dst.rgba.data(), src.rgba.data(), src.rgba.size());
        benchmark::DoNotOptimize(dst.rgba.data());
    }
}

void Pass(benchmark::State& state, eng::Color tint, eng::Color flash) {
    eng::Image src(kViewW, kViewH, {0.4f, 0.5f, 0.6f, 1}), img(kViewW, kViewH);
    for (auto _ : state) {
        std::memcpy(img.rgba.data(), src.rgba.data(), src.rgba.size());
        RenderScene::Apply(img, tint, flash);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
void BM_Pass_Neutral(benchmark::State& state) { Pass(state, RenderScene::kNeutralColor, RenderScene::kNeutralFlash); }
void BM_Pass_Tint(benchmark::State& state) { Pass(state, {0.2f, -0.1f, -0.3f, 0}, RenderScene::kNeutralFlash); }
void BM_Pass_Gray(benchmark::State& state) { Pass(state, {0.1f, 0, 0, 0.6f}, {1, 1, 1, 0.5f}); }

}  // namespace

BENCHMARK(BM_Frame_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_EffectNeutral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_EffectTint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_EffectGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_EffectFlash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_TenAnimations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass_PlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass_Neutral)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass_Tint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass_Gray)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
