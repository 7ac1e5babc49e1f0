/*
 * Injects touches and keys and steps the engine after each one, so that every event gets a frame
 * of its own before the next is queued. The longer gestures are built from TouchDown, TouchMove
 * and TouchUp, so their frames add up: a tap takes two, a released drag its moves plus two.
 */
#include "support/input_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace qtest {

void StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) eng::Engine::Get().Step(dt);
}

void TouchDown(eng::Vec2 p, int id) {
    eng::InputInjector::TouchDown(id, p.x, p.y);
    StepFrames(1);
}

void TouchMove(eng::Vec2 p, int id) {
    eng::InputInjector::TouchMove(id, p.x, p.y);
    StepFrames(1);
}

void TouchUp(eng::Vec2 p, int id) {
    eng::InputInjector::TouchUp(id, p.x, p.y);
    StepFrames(1);
}

void Tap(eng::Vec2 p, int id) {
    TouchDown(p, id);
    TouchUp(p, id);
}

// TouchUp steps a frame itself, so the wait stops one frame early. At 1/32 a frame, 0.6 seconds
// means 19 waiting frames and a release on the 20th, at 0.625. The small epsilon keeps rounding
// from adding a frame.
void LongPress(eng::Vec2 p, float seconds, int id) {
    TouchDown(p, id);
    // The release lands on the first frame at or after the time.
    double until = eng::Engine::Get().time() + seconds;
    while (eng::Engine::Get().time() + kTestFrame + 1e-9 < until) StepFrames(1);
    TouchUp(p, id);
}

void Drag(eng::Vec2 from, eng::Vec2 to, int moves, bool release, int id) {
    TouchDown(from, id);
    // Zero or fewer moves become one, which avoids dividing by zero and still brings the finger to
    // its target.
    moves = std::max(1, moves);
    for (int k = 1; k <= moves; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(moves);
        // The last move uses the target itself, free of rounding.
        eng::Vec2 p = k == moves ? to : eng::Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        TouchMove(p, id);
    }
    if (release) TouchUp(to, id);
}

void PressKey(int key) {
    eng::InputInjector::Key(key);
    StepFrames(2);
}

void BackKey() {
    eng::InputInjector::Key(eng::kBackKey);
    StepFrames(1);
}

::testing::AssertionResult StepUntil(const std::function<bool()>& done, int maxFrames, const char* what, float dt) {
    // The check precedes the limit, so the last frame's effect is seen too: a limit of 3 allows
    // four checks.
    for (int i = 0;; ++i) {
        if (done()) return ::testing::AssertionSuccess();
        if (i >= maxFrames) break;
        StepFrames(1, dt);
    }
    return ::testing::AssertionFailure() << what << " did not happen within " << maxFrames << " frames";
}

}  // namespace qtest
