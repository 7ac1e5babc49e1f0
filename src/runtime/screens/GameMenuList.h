#pragma once
// Stepping a game list's selection with the stick. At most one direction
// event per `seconds` of game time passes, NONE included: a hold begins with
// NONE, so it moves first that long after the touch and then once per period.
#include "engine/engine.h"
#include "runtime/screens/IDeviceInput.h"

namespace gamelist {

// True when the event passes the guard, which then closes for `seconds`.
inline bool PassGuard(double& timer, float seconds) {
    const double now = eng::Engine::Get().time();
    if (now < timer) return false;
    timer = now + seconds;
    return true;
}

// The row a direction leads to from `at` among `count` rows: down and right
// the next, up and left the previous; `at` itself at the ends and for NONE.
inline int Step(int at, int count, InputType dir) {
    if (dir == InputType::DOWN || dir == InputType::RIGHT) return at + 1 < count ? at + 1 : at;
    if (dir == InputType::UP || dir == InputType::LEFT) return at > 0 ? at - 1 : at;
    return at;
}

}  // namespace gamelist
