/*
 * Turns one frame of key state into joystick events, remembering held directions between calls.
 * Poll drops released keys, adds new ones, then puts the direction events ahead of the button
 * presses. held_ and heldKeys_ run in parallel, index i of both being one key, so they must change
 * together.
 */
#include "engine/keypad.h"

#include <algorithm>

namespace eng {

const std::vector<KeyPad::Binding>& KeyPad::DefaultBindings() {
    static const std::vector<Binding> b = {
        {SDLK_UP, true, Dir::Up, Button::Fire},       {SDLK_w, true, Dir::Up, Button::Fire},
        {SDLK_DOWN, true, Dir::Down, Button::Fire},   {SDLK_s, true, Dir::Down, Button::Fire},
        {SDLK_LEFT, true, Dir::Left, Button::Fire},   {SDLK_a, true, Dir::Left, Button::Fire},
        {SDLK_RIGHT, true, Dir::Right, Button::Fire}, {SDLK_d, true, Dir::Right, Button::Fire},
        {SDLK_RETURN, false, Dir::None, Button::Fire}, {SDLK_KP_ENTER, false, Dir::None, Button::Fire},
        {SDLK_SPACE, false, Dir::None, Button::Fire}, {SDLK_ESCAPE, false, Dir::None, Button::Menu},
    };
    return b;
}

const std::vector<KeyPad::Event>& KeyPad::Poll(const Input& input) {
    events_.clear();
    // Taken before the releases, so swapping one direction key for another within a frame does not
    // count as a new hold.
    const bool wasHolding = !held_.empty();
    // Releases first, so a key let go and another pressed in one frame hand over.
    for (size_t i = 0; i < heldKeys_.size();) {
        if (!input.GetKey(heldKeys_[i])) {
            heldKeys_.erase(heldKeys_.begin() + static_cast<long>(i));
            held_.erase(held_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    bool pressedDir = false;
    for (const Binding& b : bindings_) {
        if (!input.GetKeyDown(b.key)) continue;
        if (!b.isDir) {
            events_.push_back({Event::Press, Dir::None, b.button});
            continue;
        }
        // A repeated down event must not add the same key twice.
        if (std::find(heldKeys_.begin(), heldKeys_.end(), b.key) != heldKeys_.end()) continue;
        heldKeys_.push_back(b.key);
        held_.push_back(b.dir);
        pressedDir = true;
    }
    if (held_.empty()) return events_;
    std::vector<Event> dirs;
    if (!wasHolding && pressedDir) {
        // A new hold: the centre first, then the direction once.
        dirs.push_back({Event::Direction, Dir::None, Button::Fire});
    }
    dirs.push_back({Event::Direction, current(), Button::Fire});
    // Up and Space pressed together give None, Up, then Fire.
    events_.insert(events_.begin(), dirs.begin(), dirs.end());
    return events_;
}

// A key still held after this is ignored until its next down event.
void KeyPad::Reset() {
    held_.clear();
    heldKeys_.clear();
    events_.clear();
}

}  // namespace eng
