/*
 * Checks timers and tweens by stepping a fixed clock and comparing counters and properties after a
 * known number of frames. A frame lasts 1/32 s, so delays such as 0.25 and 0.5 are whole numbers
 * of frames and the frame of each effect can be predicted. Timers and tweens sit in managers
 * reached through Get(), and their callbacks run while a frame is stepped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui_test.h"

namespace {

using uitest::UiTest;
using Timing = UiTest;
constexpr float kDt = 1.f / 32.f;

TEST_F(Timing, OneShotRepeatingAndPerFrame) {
    auto& t = ui::Timers::Get();
    int once = 0, rep = 0, frame = 0;
    t.CallLater(0.25f, [&] { ++once; });  // 8 frames of 1/32
    // 0.125 s is four frames, so this fires on frames 4, 8 and 12 and is then removed.
    t.Add(0.125f, 3, [&] { ++rep; });
    t.FrameLoop([&] { ++frame; });
    Step(7);
    EXPECT_EQ(once, 0);
    Step(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 2);
    EXPECT_EQ(frame, 8);
    Step(8);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 3);  // three times, then gone
    EXPECT_EQ(frame, 16);
    // Only the per-frame loop is left; the finished timers no longer count.
    EXPECT_EQ(t.count(), 1u);
}

TEST_F(Timing, TimersRemovedInsideTheirOwnAndOthersCallbacks) {
    auto& t = ui::Timers::Get();
    int self = 0, victim = 0, late = 0;
    ui::TimerId selfId = 0, victimId = 0;
    // selfId is captured by reference because it gets its value only when FrameLoop returns. The
    // callback first runs in a later Step, when both ids are set.
    selfId = t.FrameLoop([&] {
        ++self;
        t.Remove(selfId);
        t.Remove(victimId);  // later in the same frame: must not run
        t.FrameLoop([&] { ++late; });  // added now: first runs next frame
    });
    victimId = t.FrameLoop([&] { ++victim; });
    Step(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0);
    EXPECT_EQ(late, 0);
    Step(2);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(late, 2);

    // By key: re-adding under the same key replaces; removal by key.
    ui::Lifetime life;
    auto key = ui::KeyOf(life, "guard");
    int a = 0, b = 0;
    t.CallLater(0.1f, [&] { ++a; }, key);
    t.CallLater(0.1f, [&] { ++b; }, key);
    EXPECT_TRUE(t.Exists(key));
    // 0.1 s lies between three frames (0.09375) and four (0.125), so the fourth is the first that
    // can fire.
    Step(4);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    t.FrameLoop([&] { ++a; }, key);
    t.Remove(key);
    Step(1);
    EXPECT_EQ(a, 0);
}

TEST_F(Timing, TweensReachTheirEndValues) {
    auto* g = Box(root(), 0, 0, 10, 10);
    bool done = false;
    auto& tw = ui::TweenManager::Get();
    // 0.5 s is 16 frames. The four tweens share a target but drive different properties, so they
    // run side by side.
    tw.ToXY(g, {100, 50}, 0.5f)->SetEase(ui::Ease::Linear).OnComplete([&] { done = true; });
    tw.ToAlpha(g, 0.25f, 0.5f)->SetEase(ui::Ease::BounceOut);
    tw.ToScale(g, 2, 3, 0.5f);  // quadratic out by default
    tw.ToColor(g, eng::Color{1, 0, 0, 1}, 0.5f);
    Step(8);  // half way
    EXPECT_NEAR(g->x(), 50, 1e-3);
    EXPECT_NEAR(g->y(), 25, 1e-3);
    EXPECT_TRUE(tw.IsTweening(g));
    Step(8);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(g->x(), 100);
    EXPECT_FLOAT_EQ(g->y(), 50);
    EXPECT_FLOAT_EQ(g->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(g->scaleX(), 2);
    EXPECT_FLOAT_EQ(g->scaleY(), 3);
    EXPECT_EQ(g->fillColor(), (eng::Color{1, 0, 0, 1}));
    EXPECT_FALSE(tw.IsTweening(g));
}

TEST_F(Timing, EasesHitTheirKnownPoints) {
    EXPECT_FLOAT_EQ(ui::Evaluate(ui::Ease::Linear, 0.3f), 0.3f);
    // Quadratic out is 1 - (1 - t)^2, which gives 1 - 0.25 = 0.75 at one half.
    EXPECT_FLOAT_EQ(ui::Evaluate(ui::Ease::QuadOut, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ui::Evaluate(ui::Ease::BounceOut, 1.f), 1.f);
    // 1 / 2.75 is where the first arc of the bounce touches the end value, before it falls back.
    EXPECT_NEAR(ui::Evaluate(ui::Ease::BounceOut, 1 / 2.75f), 1.f, 1e-5);
    EXPECT_NEAR(ui::Evaluate(ui::Ease::BounceOut, 0.5f), 0.765625f, 1e-5);
}

TEST_F(Timing, DelayKillAndTargetDisposal) {
    auto* g = Box(root(), 0, 0, 10, 10);
    auto& tw = ui::TweenManager::Get();
    auto t = tw.ToX(g, 100, 0.25f);
    t->SetDelay(0.25f).SetEase(ui::Ease::Linear);
    Step(7);  // still waiting
    EXPECT_FLOAT_EQ(g->x(), 0);
    // Twelve frames in all: eight of delay, then four of the tween's eight, which puts x half way
    // to 100.
    Step(5);  // 4 frames past the delay
    EXPECT_NEAR(g->x(), 50, 1e-3);
    int completions = 0;
    t->OnComplete([&] { ++completions; });
    // Without the second argument Kill leaves x where it is and skips the completion. The handle t
    // can still be asked whether it plays.
    t->Kill();  // in place
    Step(10);
    EXPECT_NEAR(g->x(), 50, 1e-3);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t->playing());

    auto t2 = tw.ToY(g, 80, 1);
    t2->OnComplete([&] { ++completions; });
    tw.Kill(g, true);  // jump to the end and complete
    EXPECT_FLOAT_EQ(g->y(), 80);
    EXPECT_EQ(completions, 1);

    // A disposed target ends its tween without a completion.
    auto t3 = tw.ToX(g, 0, 0.5f);
    t3->OnComplete([&] { ++completions; });
    g->Dispose();
    // Twenty frames are 0.625 s, longer than the tween, so a completion that was still due would
    // have shown up.
    Step(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(Timing, ZeroAndNegativeDurationsCompleteOnTheNextFrame) {
    auto* g = Box(root(), 0, 0, 10, 10);
    std::vector<int> done;
    ui::TweenManager::Get().ToX(g, 30, 0)->OnComplete([&] { done.push_back(0); });
    ui::TweenManager::Get().ToY(g, 40, -1)->OnComplete([&] { done.push_back(1); });
    // Made inside a frame's work: the same frame's tweens leave it alone.
    ui::Timers::Get().CallLater(0, [&] {
        ui::TweenManager::Get().ToAlpha(g, 0.5f, 0)->OnComplete([&] { done.push_back(2); });
    });
    // Even with no duration nothing is applied when the tween is made; values and completions wait
    // for the next frame.
    EXPECT_TRUE(done.empty());
    EXPECT_FLOAT_EQ(g->x(), 0);
    Step(1);
    EXPECT_EQ(done, (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(g->x(), 30);
    EXPECT_FLOAT_EQ(g->y(), 40);
    // The alpha tween was made during the frame just stepped, so it takes effect one frame after
    // the other two.
    EXPECT_FLOAT_EQ(g->alpha(), 1);
    Step(1);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(g->alpha(), 0.5f);
}

}  // namespace
