// A frame of a fight on the map screen, on the software renderer at
// 720x1280 with each frame read back: the template's village with 1, 10 and
// 30 enemies (slimes) placed on the open cells nearest to the hero, so they
// close in, strike and carry their HP bars (of 30, the few placed beyond the
// chasing distance of 5 wander instead; the counter "chasing" says how many
// chase at the end); the hero turns to the nearest and swings its sword
// every ten frames, so floating damage numbers rise on both sides and the
// strike animation plays. The enemies' life is too high to fall and the
// hero is immortal, so the fight does not change its size while measured.
//
// Beside them, in the same run: BM_Combat/0, the same map and the same
// swings with no enemy at all, and B (frame_measure.h), one unblended copy
// of a 720x1280 texture over the whole target. Counters: frame_ms (median
// thread CPU time of a frame), B_ms, xB, allocs (heap allocations per frame).
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "frame_measure.h"
#include "game_soak_world.h"

namespace {

// The hero's part of a frame: face the nearest enemy, swing every tenth frame.
void HeroTurn(GameRunUICtrl* screen, int& frame) {
    PlayerController* hero = GameRunUICtrl::player.get();
    EventManager* mgr = GameRunUICtrl::eventmanager;
    if (hero && mgr)
        if (EnemyController* foe = soak::NearestEnemy(*mgr, hero->position()))
            hero->StayMove(4 + soak::DirToward(hero->position(), foe->position()));
    if (++frame % 10 == 0) screen->TriaClick();
}

void BM_Combat(benchmark::State& state) {
    soak::WorldPlan plan;
    plan.enemyHp = 1000000;
    plan.maps = {{soak::OpenCellsNear(soak::kHeroStart, static_cast<size_t>(state.range(0))), 0}};
    GameRunUICtrl* screen = soak::StartGame(soak::MakeProject(plan));
    int frame = 0;
    qbench::MeasureFrames(state, [&] { HeroTurn(screen, frame); });
    // Allocations of whole frames, counted over a further stretch of the
    // same play without timing.
    constexpr int kCounted = 90;
    const long long a0 = g_allocs.load();
    for (int i = 0; i < kCounted; ++i) {
        HeroTurn(screen, frame);
        eng::Engine::Get().Step(1.f / 30);
    }
    state.counters["allocs"] = static_cast<double>(g_allocs.load() - a0) / kCounted;
    int chasing = 0;
    if (EventManager* mgr = GameRunUICtrl::eventmanager)
        for (const auto& h : mgr->enemylist)
            if (h && h->FlowP) ++chasing;
    state.counters["chasing"] = chasing;
    soak::Finish();
}

BENCHMARK(BM_Combat)->Arg(0)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return qbench::HeadlessMain(argc, argv); }
