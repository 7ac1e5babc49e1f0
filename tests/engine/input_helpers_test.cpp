// The shared input helpers of the tests do what their names say, frame by
// frame, so that the tests built on them can trust them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "support/harness.h"
#include "support/input_helpers.h"

namespace {

// Records the phase and position of touch 0 in every frame.
class Recorder : public qtest::EngineTest {
public:
    void SetUp() override {
        qtest::EngineTest::SetUp();
        eng::Engine::Get().AddHook(eng::Phase::UiDispatch, [this] {
            const eng::Touch* t = eng::Engine::Get().input().FindTouch(0);
            frames.push_back(t ? Seen{t->phase, t->x, t->y, eng::Engine::Get().time()} : Seen{});
        });
    }
    struct Seen {
        eng::TouchPhase phase = eng::TouchPhase::Canceled;  // Canceled: no touch
        float x = 0, y = 0;
        double time = 0;
    };
    std::vector<Seen> frames;
};

TEST_F(Recorder, TapIsAPressThenAReleaseOnTheNextFrame) {
    qtest::Tap(10, 20);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(frames[1].phase, eng::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(frames[1].x, 10);
    EXPECT_FLOAT_EQ(frames[1].y, 20);
}

TEST_F(Recorder, LongPressHoldsStillForItsTime) {
    for (float seconds : {0.6f, 0.5f, 1.f}) {
        frames.clear();
        qtest::LongPress({5, 5}, seconds);
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames.front().phase, eng::TouchPhase::Began);
        EXPECT_EQ(frames.back().phase, eng::TouchPhase::Ended);
        for (size_t i = 1; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i].phase, eng::TouchPhase::Stationary);
        // Released on the first frame at or after the time, not a frame later.
        double held = frames.back().time - frames.front().time;
        EXPECT_GE(held, seconds - 1e-6) << seconds;
        EXPECT_LT(held, seconds + qtest::kTestFrame + 1e-6) << seconds;
    }
}

TEST_F(Recorder, DragMovesInEvenStepsAndEndsOnItsTarget) {
    qtest::Drag({0, 100}, {90, 10}, 3);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].phase, eng::TouchPhase::Began);
    const float xs[] = {30, 60, 90}, ys[] = {70, 40, 10};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(frames[1 + k].phase, eng::TouchPhase::Moved);
        EXPECT_FLOAT_EQ(frames[1 + k].x, xs[k]);
        EXPECT_FLOAT_EQ(frames[1 + k].y, ys[k]);
    }
    EXPECT_EQ(frames[4].phase, eng::TouchPhase::Ended);
    // Held on when asked: no release.
    frames.clear();
    qtest::Drag({0, 0}, {10, 0}, 1, false);
    qtest::StepFrames(1);
    EXPECT_EQ(frames.back().phase, eng::TouchPhase::Stationary);
}

TEST_F(Recorder, StepUntilStopsWhenTheConditionHoldsAndFailsAtItsLimit) {
    long long start = eng::Engine::Get().frameCount();
    EXPECT_TRUE(qtest::StepUntil([&] { return eng::Engine::Get().frameCount() - start >= 4; }, 10));
    EXPECT_EQ(eng::Engine::Get().frameCount() - start, 4);
    // Already true: no frame at all.
    EXPECT_TRUE(qtest::StepUntil([] { return true; }, 10));
    EXPECT_EQ(eng::Engine::Get().frameCount() - start, 4);
    auto r = qtest::StepUntil([] { return false; }, 6, "the door opening");
    EXPECT_FALSE(r);
    EXPECT_EQ(eng::Engine::Get().frameCount() - start, 10);
    EXPECT_NE(std::string(r.message()).find("the door opening did not happen within 6 frames"), std::string::npos);
}

TEST_F(Recorder, BackAndOtherKeysAreDownForOneFrame) {
    auto& in = eng::Engine::Get().input();
    qtest::BackKey();
    EXPECT_TRUE(in.BackPressed());
    qtest::PressKey(SDLK_RETURN);
    EXPECT_FALSE(in.GetKey(SDLK_RETURN));
    EXPECT_TRUE(in.GetKeyUp(SDLK_RETURN));
}

}  // namespace
