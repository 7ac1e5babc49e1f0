// Value tweens on game time: floats, colours (a material's tint) and rotation.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/engine.h"
#include "engine/material.h"
#include "engine/node.h"
#include "engine/tween.h"
#include "support/harness.h"

namespace {

class Tweens : public qtest::EngineTest {
protected:
    eng::ValueTweens& tw() { return eng::Engine::Get().tweens(); }
};

TEST_F(Tweens, EasesMatchTheToolkitCurves) {
    // Frames of 1/32 s over a 1-s tween: progress after n frames is n/32.
    struct Case {
        eng::Ease ease;
        int frames;
        float expected;
    };
    // Half way, QuadOut gives 1 - 0.5 * 0.5 = 0.75; at a quarter, 1 - 0.75 * 0.75 = 0.4375.
    // BounceOut is already on its second arc at 0.5, just above that arc's low point of 0.75.
    const Case cases[] = {
        {eng::Ease::Linear, 8, 0.25f},      {eng::Ease::Linear, 16, 0.5f},
        {eng::Ease::QuadOut, 16, 0.75f},    {eng::Ease::QuadOut, 8, 0.4375f},
        {eng::Ease::BounceOut, 16, 0.765625f}, {eng::Ease::BounceOut, 32, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease) * 100 + c.frames);
        auto value = std::make_shared<float>(0.f);
        tw().Float(value, [value] { return *value; }, [value](float v) { *value = v; }, 1.f, 1.f)->SetEase(c.ease);
        Step(c.frames);
        EXPECT_NEAR(*value, c.expected, 1e-5f);
        // Ends the unfinished tweens, found by the owner's address, so that none runs on into the
        // next case.
        tw().Kill(value.get());
    }
}

TEST_F(Tweens, StartsFromTheValueWhenItFirstMovesAndEndsExactly) {
    auto value = std::make_shared<float>(10.f);
    bool done = false;
    auto t = tw().Float(value, [value] { return *value; }, [value](float v) { *value = v; }, 20.f, 0.5f);
    // At 32 frames a second the delay takes 8 frames and the movement 16.
    t->SetDelay(0.25f).OnComplete([&] { done = true; });
    *value = 12.f;  // changed after the tween was made, before it starts
    Step(1);
    EXPECT_FLOAT_EQ(*value, 12.f) << "in its delay";
    Step(7);  // 0.25 s: the delay is over and it reads its start
    EXPECT_FLOAT_EQ(*value, 12.f);
    Step(8);  // half way
    // Half way from 12 to 20; a start read when the tween was made would give 15 here.
    EXPECT_NEAR(*value, 16.f, 1e-4f);
    EXPECT_FALSE(done);
    Step(8);
    EXPECT_FLOAT_EQ(*value, 20.f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t->playing());
    EXPECT_EQ(tw().count(), 0u);
}

TEST_F(Tweens, ZeroDurationCompletesOnTheNextFrame) {
    auto value = std::make_shared<float>(1.f);
    int completions = 0;
    // Made inside a frame, before that frame's tweens run.
    eng::HookId hook = 0;
    // The hook takes itself off, so just one tween is made; hook is declared beforehand because
    // the lambda reads it by reference after AddHook has returned.
    hook = eng::Engine::Get().AddHook(eng::Phase::Routines, [&] {
        eng::Engine::Get().RemoveHook(hook);
        tw().Float(value, [value] { return *value; }, [value](float v) { *value = v; }, 5.f, 0.f)->OnComplete([&] {
            ++completions;
        });
    });
    Step(1);
    EXPECT_EQ(tw().count(), 1u);
    EXPECT_FLOAT_EQ(*value, 1.f) << "never inside the frame that made it";
    Step(1);
    EXPECT_FLOAT_EQ(*value, 5.f);
    // Further frames show that the completion is not repeated.
    Step(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, TimeScaleZeroHoldsThemAndRealTimeGoesOn) {
    auto value = std::make_shared<float>(0.f);
    tw().Float(value, [value] { return *value; }, [value](float v) { *value = v; }, 1.f, 1.f);
    Step(8);
    EXPECT_NEAR(*value, 0.25f, 1e-5f);
    eng::Engine::Get().SetTimeScale(0);
    double game = eng::Engine::Get().time(), real = eng::Engine::Get().realtime();
    // 32 frames are one second of real time, while game time stands still.
    Step(32);
    EXPECT_NEAR(*value, 0.25f, 1e-5f) << "paused";
    EXPECT_DOUBLE_EQ(eng::Engine::Get().time(), game);
    EXPECT_DOUBLE_EQ(eng::Engine::Get().realtime(), real + 1.0);
    eng::Engine::Get().SetTimeScale(2);
    Step(4);  // 4 frames at double speed = 8 frames of progress
    EXPECT_NEAR(*value, 0.5f, 1e-5f);
}

TEST_F(Tweens, KillStopsInPlaceOrCompletes) {
    struct Case {
        bool complete;
        float expected;
        int completions;
    };
    for (const Case& c : {Case{false, 0.25f, 0}, Case{true, 1.f, 1}}) {
        SCOPED_TRACE(c.complete);
        auto value = std::make_shared<float>(0.f);
        int completions = 0;
        auto t = tw().Float(value, [value] { return *value; }, [value](float v) { *value = v; }, 1.f, 1.f);
        t->OnComplete([&] { ++completions; });
        Step(8);
        t->Kill(c.complete);
        // Were the tween still running, 18 frames would bring the value to 18/32 = 0.5625.
        Step(10);
        EXPECT_NEAR(*value, c.expected, 1e-5f);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(t->playing());
    }
}

TEST_F(Tweens, MaterialTintAndFlashColours) {
    auto m = std::make_shared<eng::Material>("Custom/ScreenEffect");
    m->SetColor("_Color", {0, 0, 0, 0});
    m->SetColor("_Flash", {1, 1, 1, 0});
    std::weak_ptr<eng::Material> wm = m;
    auto get = [wm](const char* name) {
        // The accessors hold the material weakly, so the tween does not keep it alive. They use
        // lock() without a null check and so depend on the tween being dropped, not called, once
        // the owner is gone.
        return [wm, name] { return wm.lock()->GetColor(name); };
    };
    auto set = [wm](const char* name) {
        return [wm, name](eng::Color c) { wm.lock()->SetColor(name, c); };
    };
    tw().ToColor(m, get("_Color"), set("_Color"), {-0.5f, 0.5f, 1, 1}, 1.f);
    tw().ToColor(m, get("_Flash"), set("_Flash"), {0, 0, 0, 1}, 0.5f);
    EXPECT_TRUE(tw().IsTweening(m.get()));
    Step(16);  // 0.5 s
    eng::Color tint = m->GetColor("_Color"), flash = m->GetColor("_Flash");
    // Half way from 0 to -0.5: negative colour channels are not clamped. The flash takes 0.5 s and
    // so has reached its end.
    EXPECT_NEAR(tint.r, -0.25f, 1e-5f);
    EXPECT_NEAR(tint.g, 0.25f, 1e-5f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(flash.r, 0.f);
    EXPECT_FLOAT_EQ(flash.a, 1.f);
    // The material goes away: its tweens end without touching it.
    m.reset();
    Step(1);
    EXPECT_EQ(tw().count(), 0u);
}

TEST_F(Tweens, RotationUsesTheRawAngleAndEndsWithItsNode) {
    eng::Node* n = eng::Node::Create("turner");
    n->rotation = 350;
    tw().Rotation(n, 10, 1.f);  // the long way round: 350 -> 10 passes 180
    Step(16);
    // The mean of 350 and 10; the short way round would be at 360.
    EXPECT_NEAR(n->rotation, 180.f, 1e-3f);
    Step(16);
    EXPECT_FLOAT_EQ(n->rotation, 10.f);

    eng::Node* m = eng::Node::Create("doomed");
    bool completed = false;
    tw().Rotation(m, 90, 1.f)->OnComplete([&] { completed = true; });
    Step(2);
    m->Destroy();
    // Longer than the tween's 32 frames, so a completion would have shown by now.
    Step(40);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw().count(), 0u);
    // A null node still yields a tween object, already stopped, so the result can be dereferenced
    // without a check.
    EXPECT_FALSE(tw().Rotation(nullptr, 90, 1.f)->playing());
}

// A component whose tint a tween drives, as a screen effect would.
class Tinted : public eng::Component {
public:
    eng::Color tint{0, 0, 0, 0};
};

TEST_F(Tweens, ASceneObjectOwnerEndsItsTweensWhenDestroyed) {
    auto* c = eng::Node::Create("effect")->AddComponent<Tinted>();
    eng::Handle<Tinted> h(c);
    int completions = 0;
    auto get = [h] { return h->tint; };
    auto set = [h](eng::Color v) { h->tint = v; };
    tw().ToColor(c, get, set, {1, 1, 1, 1}, 1.f)->OnComplete([&] { ++completions; });
    // Both tweens write tint.a, so the check below reads r, which only the colour tween moves: 8
    // of 32 frames gives 0.25.
    tw().Float(c, [h] { return h->tint.a; }, [h](float a) { h->tint.a = a; }, 0.f, 2.f);
    EXPECT_TRUE(tw().IsTweening(c));
    Step(8);
    EXPECT_NEAR(c->tint.r, 0.25f, 1e-5f);
    // Destroyed now, freed at the end of the frame: no tween may touch it after this.
    c->node()->Destroy();
    EXPECT_FALSE(tw().IsTweening(c));
    Step(40);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tw().count(), 0u);
    // Killing by the owner finds tweens of a live owner.
    auto* d = eng::Node::Create("other")->AddComponent<Tinted>();
    eng::Handle<Tinted> hd(d);
    tw().ToColor(d, [hd] { return hd->tint; }, [hd](eng::Color v) { hd->tint = v; }, {1, 0, 0, 1}, 1.f);
    Step(4);
    tw().Kill(d, true);
    // Completing sets the end value inside Kill: after 4 frames r was 0.125, and no frame has run
    // since.
    EXPECT_FLOAT_EQ(d->tint.r, 1.f);
    EXPECT_FALSE(tw().IsTweening(d));
}

TEST_F(Tweens, CallbacksMayKillAndStartTweensAndThrowsAreContained) {
    auto a = std::make_shared<float>(0.f), b = std::make_shared<float>(0.f);
    auto getA = [a] { return *a; };
    auto setA = [a](float v) { *a = v; };
    eng::ValueTweenRef first;
    first = tw().Float(a, getA, setA, 1.f, 1.f);
    // The value first passes 0.1 on frame 4, at 4/32 = 0.125. The callback then kills its own
    // tween and adds another while tweens are being updated; the frames left of the 6 let the
    // zero-length one finish.
    first->OnUpdate([&] {
        if (*a > 0.1f) {
            first->Kill();
            tw().Float(b, [b] { return *b; }, [b](float v) { *b = v; }, 2.f, 0.f);
        }
    });
    // An empty weak_ptr means no owner rather than a dead one: this tween still runs, as the
    // logged throw shows, whereas a tween whose owner has expired just ends.
    tw().Float(std::weak_ptr<void>(), [] { return 0.f; }, [](float) { throw std::runtime_error("bad setter"); }, 1.f,
               0.f);
    eng::LogCapture log;
    Step(6);
    EXPECT_FALSE(first->playing());
    EXPECT_FLOAT_EQ(*b, 2.f);
    EXPECT_TRUE(log.Contains("bad setter"));
    // The throwing tween is gone too, instead of throwing again on later frames.
    EXPECT_EQ(tw().count(), 0u);
}

}  // namespace
