#pragma once
// Resumable routines: a step function run once a frame until it reports done.
// The first step runs inside Start. A routine with an owner stops when the
// owner dies.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object.h"

namespace eng {

using RoutineId = uint64_t;

class Routines {
public:
    using Step = std::function<bool()>;  // true when finished

    RoutineId Start(const Object* owner, Step step);
    void Stop(RoutineId id);
    void StopAll(const Object* owner);
    bool IsRunning(RoutineId id) const;
    size_t count() const;

    void Tick();
    void Clear();

private:
    struct Entry {
        RoutineId id;
        std::weak_ptr<Life> owner;
        bool hasOwner;
        std::shared_ptr<Step> step;
        bool stopped = false;
    };
    bool RunOne(Entry& e);
    std::vector<Entry> entries_;
    RoutineId next_ = 1;
};

// Small waits to compose routine steps from.
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds);  // counts game time from now
    bool Done() const;

private:
    double until_;
};

}  // namespace eng
