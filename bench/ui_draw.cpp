// Cost of drawing a whole editor-like screen with the UI toolkit on the
// software renderer at 720x1280: a bar, 12 list rows (background, nine-slice
// image, two texts, a button each) and a text block, about 110 objects.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "ui/ui.h"

namespace {

// Paints a 24x24 texture with an orange frame 4 pixels wide around a white middle, then wraps it
// in a sliced sprite covering the whole texture. BuildScreen hands the one result to all twelve
// images and button backgrounds.
std::shared_ptr<ui::Sprite> MakeSprite() {
    auto tex = eng::Texture::Create(24, 24, "atlas");
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // On each axis pixels 0 to 3 and 20 to 23 are frame, and 4 to 19 are middle.
            bool edge = x < 4 || y < 4 || x >= 20 || y >= 20;
            tex->image().SetPixel(x, y, edge ? eng::Color{1, 0.54f, 0.24f, 1} : eng::Color{1, 1, 1, 1});
        }
    auto s = std::make_shared<ui::Sprite>();
    s->texture = tex;
    s->rect = {0, 0, 24, 24};
    s->sliced = true;
    // The insets equal the painted frame's width; change one without the other and the slices cut
    // through the frame or take in white.
    s->sliceL = s->sliceT = s->sliceR = s->sliceB = 4;
    return s;
}

// Builds the tree under the current Root, so the engine must already be reset and have its
// backend. Each pass of the row loop makes seven objects with New, 84 over twelve rows.
void BuildScreen() {
    ui::Root* root = ui::Root::Get();
    auto sprite = MakeSprite();
    auto* view = ui::New<ui::Component>();
    view->MakeFullScreen();
    root->AddChild(view);
    auto* bg = ui::New<ui::Graph>();
    bg->DrawRect(720, 1280, 0, {}, eng::Color::FromHex("#F4F5F7"));
    view->AddChild(bg);
    auto* bar = ui::New<ui::Graph>();
    bar->DrawRect(720, 98, 0, {}, eng::Color::FromHex("#2D3142"));
    view->AddChild(bar);
    auto* title = ui::New<ui::TextField>();
    title->SetSize(520, 98);
    title->SetXY(100, 0);
    title->SetFormat({"", 32, {1, 1, 1, 1}, true, ui::Align::Center, ui::VAlign::Middle});
    title->SetText("事件编辑");
    view->AddChild(title);
    for (int i = 0; i < 12; ++i) {
        auto* row = ui::New<ui::Component>();
        // Row 0 starts at 110, below the 98-pixel bar; row 11 starts at 110 + 11 * 88 = 1078 and
        // ends at 1166, just above the body text at 1180.
        row->SetXY(0, 110 + i * 88.f);
        row->SetSize(720, 88);
        view->AddChild(row);
        auto* rbg = ui::New<ui::Graph>();
        rbg->DrawRect(720, 88, 1, eng::Color::FromHex("#E1E4E8"), {1, 1, 1, 1});
        row->AddChild(rbg);
        auto* img = ui::New<ui::Image>();
        img->SetSprite(sprite);
        img->SetXY(24, 12);
        img->SetSize(64, 64);
        row->AddChild(img);
        auto* t1 = ui::New<ui::TextField>();
        t1->SetXY(104, 10);
        t1->SetSize(400, 40);
        t1->SetFormat({"", 28, eng::Color::FromHex("#1F2328")});
        t1->SetText("◆显示文章：" + std::to_string(i) + " 你好，世界");
        row->AddChild(t1);
        auto* t2 = ui::New<ui::TextField>();
        t2->SetXY(104, 50);
        t2->SetSize(400, 30);
        t2->SetFormat({"", 24, eng::Color::FromHex("#6B7280")});
        t2->SetText("第 " + std::to_string(i + 1) + " 行的说明文字");
        row->AddChild(t2);
        auto* btn = ui::New<ui::Button>();
        btn->SetXY(560, 8);
        btn->SetSize(136, 72);
        ui::Component::Background b;
        b.sprite = sprite;
        btn->SetBackground(b);
        auto* bt = ui::New<ui::TextField>();
        // The label never gets a text directly: it is named and added to the button first, and the
        // words then come through SetTitle.
        bt->SetName("title");
        bt->SetSize(136, 72);
        bt->SetFormat({"", 28, {1, 1, 1, 1}, false, ui::Align::Center, ui::VAlign::Middle});
        btn->AddChild(bt);
        btn->SetTitle("编辑");
        row->AddChild(btn);
    }
    auto* body = ui::New<ui::TextField>();
    body->SetXY(24, 1180);
    body->SetSize(672, 90);
    body->SetFormat({"", 24, eng::Color::FromHex("#1F2328")});
    body->SetText("这是一段较长的说明文字，用来检查自动换行在每一帧绘制时的开销是否足够小。");
    view->AddChild(body);
}

void Setup() {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    eng::Engine::Reset();
    eng::Engine::Get().SetBackend(eng::Backend::CreateHeadless(720, 1280));
    BuildScreen();
    eng::Engine::Get().Step(1.f / 30);  // first frame renders the texts once
}

// Setup runs before the timed loop, so one iteration is exactly one frame of an unchanging screen.
void BM_DrawWholeScreen(benchmark::State& state) {
    Setup();
    for (auto _ : state) eng::Engine::Get().Step(1.f / 30);
    // Both counters describe the live stage, so they are read before the engine is reset.
    state.counters["drawCalls"] = ui::Stage::Get().drawCallsLastFrame();
    state.counters["objects"] = static_cast<double>(ui::Stage::Get().liveObjects());
    eng::Engine::Reset();
}
BENCHMARK(BM_DrawWholeScreen)->Unit(benchmark::kMillisecond);

// Worst case: one text changes every frame and is rendered again.
void BM_DrawWithChangingText(benchmark::State& state) {
    // The full screen is built here too, so the result is that screen's frame plus one fresh text.
    Setup();
    auto* t = ui::New<ui::TextField>();
    t->SetSize(300, 40);
    t->SetFormat({"", 28, {0, 0, 0, 1}});
    ui::Root::Get()->AddChild(t);
    int n = 0;
    for (auto _ : state) {
        // The growing number makes each string differ from the last, so no frame can reuse the
        // previous text.
        t->SetText("计数 " + std::to_string(n++));
        eng::Engine::Get().Step(1.f / 30);
    }
    eng::Engine::Reset();
}
BENCHMARK(BM_DrawWithChangingText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
