/*
 * Runs step functions once per tick until they report they are done, are stopped, or their owner
 * dies. Stopping only sets a flag; Tick removes flagged entries after its loop, so steps may start
 * or stop routines while it is running.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"

namespace eng {

bool Routines::RunOne(Entry& e) {
    // Starts true, so a step that throws inside SafeCall without returning a value counts as
    // finished.
    bool done = true;
    auto step = e.step;  // the step may stop or start routines
    SafeCall("routine", [&] { done = (*step)(); });
    return done;
}

// An id comes back even if the owner is dead or the first step finishes; such a routine is not
// stored, and IsRunning is false for it.
RoutineId Routines::Start(const Object* owner, Step step) {
    Entry e;
    e.id = next_++;
    e.hasOwner = owner != nullptr;
    if (owner) e.owner = owner->life();
    e.step = std::make_shared<Step>(std::move(step));
    RoutineId id = e.id;
    if (e.hasOwner && !owner->IsAlive()) return id;
    // The first step runs now, inside the call that starts the routine.
    if (RunOne(e)) return id;
    entries_.push_back(std::move(e));
    return id;
}

void Routines::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) e.stopped = true;
}

void Routines::StopAll(const Object* owner) {
    if (!owner) return;
    auto life = owner->life();
    // Compares the shared Life, not the address, so a new object at a reused address is not
    // mistaken for the old owner.
    for (auto& e : entries_)
        if (e.hasOwner && e.owner.lock() == life) e.stopped = true;
}

bool Routines::IsRunning(RoutineId id) const {
    for (auto& e : entries_)
        if (e.id == id && !e.stopped) {
            if (!e.hasOwner) return true;
            auto l = e.owner.lock();
            return l && l->alive;
        }
    return false;
}

// Routines of a dead owner still count until the next Tick flags them.
size_t Routines::count() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.stopped) ++n;
    return n;
}

void Routines::Tick() {
    size_t n = entries_.size();  // routines started during this tick wait for the next
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        if (entries_[i].hasOwner) {
            auto l = entries_[i].owner.lock();
            if (!l || !l->alive) {
                entries_[i].stopped = true;
                continue;
            }
        }
        // A copy, because a step that starts a routine can make the vector reallocate.
        Entry copy = entries_[i];
        bool done = RunOne(copy);
        // The step may have called Clear, so the slot can be gone or hold another routine.
        if (done && i < entries_.size() && entries_[i].id == copy.id) entries_[i].stopped = true;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
                   entries_.end());
}

void Routines::Clear() { entries_.clear(); }

// The deadline is fixed at construction: 2.5 seconds made at time 10 ends at 12.5.
WaitSeconds::WaitSeconds(double seconds) : until_(Time::time() + seconds) {}
bool WaitSeconds::Done() const { return Time::time() >= until_; }

}  // namespace eng
