/*
 * Keeps the stage's timers and runs the due ones once per Tick. Callbacks may add or remove timers
 * while Tick is running, so it walks a snapshot, and every removal marks the timer as well as
 * erasing it from the list. The mark is what tells a running snapshot to skip it.
 */
#include "ui/timers.h"

#include <algorithm>

#include "engine/engine.h"
#include "ui/stage.h"

namespace ui {

Timers& Timers::Get() { return Stage::Get().timers(); }

TimerId Timers::Add(float interval, int repeat, std::function<void()> cb, ListenerKey key) {
    // Ids start at 1, so 0 tells the caller that nothing was added.
    if (!cb || !key.alive()) return 0;
    if (!key.empty()) Remove(key);
    auto t = std::make_shared<Timer>();
    t->id = next_++;
    t->key = std::move(key);
    t->interval = interval;
    t->repeat = repeat < 0 ? 0 : repeat;
    t->addedFrame = eng::Engine::Get().frameCount();
    t->cb = std::move(cb);
    timers_.push_back(t);
    return t->id;
}

void Timers::Remove(TimerId id) {
    for (auto& t : timers_)
        if (t->id == id) t->removed = true;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->removed; }), timers_.end());
}

void Timers::Remove(const ListenerKey& key) {
    // Without this an empty key could match every timer added without one.
    if (key.empty()) return;
    for (auto& t : timers_)
        if (t->key == key) t->removed = true;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->removed; }), timers_.end());
}

bool Timers::Exists(TimerId id) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](auto& t) { return t->id == id && t->live(); });
}

bool Timers::Exists(const ListenerKey& key) const {
    return !key.empty() &&
           std::any_of(timers_.begin(), timers_.end(), [&](auto& t) { return t->key == key && t->live(); });
}

size_t Timers::count() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return t->live(); }));
}

void Timers::Tick(float dt, long long frame) {
    // Timers of dead owners go unrun.
    for (auto& t : timers_)
        if (!t->key.alive()) t->removed = true;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->removed; }), timers_.end());
    std::vector<std::shared_ptr<Timer>> snap;
    snap.swap(spare_);
    snap.assign(timers_.begin(), timers_.end());
    for (auto& t : snap) {
        if (!t->key.alive()) {
            Remove(t->id);  // killed by an earlier timer of this frame
            continue;
        }
        // A timer added during this frame waits for the next, and its elapsed time does not grow
        // yet.
        if (t->removed || t->addedFrame >= frame) continue;
        bool fire = false;
        if (t->interval <= 0) {
            fire = true;
        } else {
            // With an interval of 1 and frames of 0.3, the fourth frame reaches 1.2, fires and
            // keeps 0.2. A single frame of 2.5 fires once; the 1.5 left over exceeds the interval
            // and is dropped.
            t->elapsed += dt;
            if (t->elapsed >= t->interval) {
                fire = true;
                // One call per frame; keep the remainder so the rhythm holds.
                t->elapsed -= t->interval;
                if (t->elapsed > t->interval) t->elapsed = 0;
            }
        }
        if (!fire) continue;
        bool last = false;
        if (t->repeat > 0 && --t->repeat == 0) last = true;
        // Removed before the call, so the callback no longer finds it through Exists or count.
        if (last) Remove(t->id);
        // The snapshot keeps the timer, and with it its callback, alive
        // through the call, even when the callback removes it.
        Guard("timer", t->cb);
    }
    // Releases the timers but keeps the capacity, which goes back to spare_.
    snap.clear();
    spare_.swap(snap);
}

void Timers::Clear() {
    for (auto& t : timers_) t->removed = true;
    timers_.clear();
}

}  // namespace ui
