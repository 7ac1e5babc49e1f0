#pragma once
// The desktop keyboard as the game's joystick and buttons. Each frame,
// Poll(input) turns the keys into the same stream the on-screen joystick
// gives: when a hold begins, the direction None and then the held direction
// once; on every later frame of the hold the current direction; nothing at
// release. The current direction is the most recently pressed of the held
// direction keys, so letting go of one falls back to another still held.
// Button presses are reported once, on the frame their key goes down.
#include <vector>

#include "engine/input.h"

namespace eng {

class KeyPad {
public:
    // The game's numbering of joystick directions.
    enum class Dir { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    enum class Button { Fire, Menu };

    struct Event {
        enum Kind { Direction, Press } kind = Direction;
        Dir dir = Dir::None;
        Button button = Button::Fire;
        friend bool operator==(const Event& a, const Event& b) {
            return a.kind == b.kind && (a.kind == Direction ? a.dir == b.dir : a.button == b.button);
        }
    };

    struct Binding {
        int key;
        bool isDir;
        Dir dir;
        Button button;
    };
    // Arrows or WASD for directions, Enter, keypad Enter or Space to fire,
    // Escape for the menu.
    static const std::vector<Binding>& DefaultBindings();

    KeyPad() : bindings_(DefaultBindings()) {}
    explicit KeyPad(std::vector<Binding> bindings) : bindings_(std::move(bindings)) {}

    // This frame's events, in order; call once a frame.
    const std::vector<Event>& Poll(const Input& input);
    const std::vector<Event>& events() const { return events_; }
    // The direction held now (None when no direction key is down).
    Dir current() const { return held_.empty() ? Dir::None : held_.back(); }
    bool holding() const { return !held_.empty(); }
    void Reset();

private:
    std::vector<Binding> bindings_;
    std::vector<Dir> held_;  // held directions, oldest press first
    std::vector<int> heldKeys_;
    std::vector<Event> events_;
};

}  // namespace eng
