#pragma once

namespace eng {

// The frame clock. Game time is the sum of frame deltas times the time
// scale; real time comes from the engine's clock (which tests replace), or is
// the sum of the unscaled deltas when no real clock is injected.
class Time {
public:
    static double time();            // game time, seconds since start
    static float deltaTime();        // this frame's delta, clamped to [0, 1/3], times the time scale
    static double realtimeSinceStartup();
    static long long frameCount();
};

}  // namespace eng
