#pragma once
// Driving the program as a finger and a keyboard would, through the engine's
// input injector, one frame stepped per event. Engine only: no toolkit or
// shell, so the tests of every layer above the engine can use it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input.h"
#include "engine/math.h"

namespace qtest {

// The frame length of the tests' frames (exact in binary).
inline constexpr float kTestFrame = 1.f / 32.f;

void StepFrames(int n = 1, float dt = kTestFrame);

// Each step below is one frame: press, then release on the next.
void TouchDown(eng::Vec2 p, int id = 0);
void TouchMove(eng::Vec2 p, int id = 0);
void TouchUp(eng::Vec2 p, int id = 0);
void Tap(eng::Vec2 p, int id = 0);
inline void Tap(float x, float y, int id = 0) { Tap({x, y}, id); }
// Holds still for `seconds` of frames, then releases.
void LongPress(eng::Vec2 p, float seconds = 0.6f, int id = 0);
// Presses at `from`, moves to `to` in `moves` even steps of one frame each,
// and releases there unless told not to.
void Drag(eng::Vec2 from, eng::Vec2 to, int moves, bool release = true, int id = 0);
// A key down and up (the up reaches the frame after), two frames.
void PressKey(int key);
// The phone's back key, one frame.
void BackKey();

// Steps frames until `done` holds, at most `maxFrames`; fails naming what was
// awaited when it never does. `done` is checked before the first frame too.
::testing::AssertionResult StepUntil(const std::function<bool()>& done, int maxFrames, const char* what = "the condition",
                                     float dt = kTestFrame);

}  // namespace qtest
