#pragma once
// Toolkit timers: every frame, once after a delay, or repeating every
// interval, on game time. Safe to add and remove from inside a callback; a
// timer added during a frame first counts on the next frame. A timer added
// under a key that is already in use replaces that timer, and a timer whose
// key has an owner is dropped unrun once that owner is dead.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/events.h"

namespace ui {

using TimerId = uint64_t;

class Timers {
public:
    static Timers& Get();

    // repeat 0 runs until removed; interval <= 0 with repeat 0 runs every frame.
    TimerId Add(float interval, int repeat, std::function<void()> cb, ListenerKey key = {});
    TimerId CallLater(float delay, std::function<void()> cb, ListenerKey key = {}) {
        return Add(delay, 1, std::move(cb), std::move(key));
    }
    TimerId FrameLoop(std::function<void()> cb, ListenerKey key = {}) { return Add(0, 0, std::move(cb), std::move(key)); }
    void Remove(TimerId id);
    void Remove(const ListenerKey& key);
    bool Exists(TimerId id) const;
    bool Exists(const ListenerKey& key) const;
    size_t count() const;

    // Framework: one frame of dt seconds.
    void Tick(float dt, long long frame);
    void Clear();

private:
    struct Timer {
        TimerId id = 0;
        ListenerKey key;
        float interval = 0;
        int repeat = 0;
        float elapsed = 0;
        long long addedFrame = 0;
        bool removed = false;
        std::function<void()> cb;
        bool live() const { return !removed && key.alive(); }
    };
    std::vector<std::shared_ptr<Timer>> timers_;
    // The storage of a frame's snapshot of timers_, kept for the next frame
    // so that a steady frame allocates nothing (a nested Tick makes its own).
    std::vector<std::shared_ptr<Timer>> spare_;
    TimerId next_ = 1;
};

}  // namespace ui
