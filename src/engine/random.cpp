/*
 * Holds the shared random service and turns raw 64-bit output into unit values and integer ranges.
 * A draw counts itself, then takes a queued value if there is one, and only then asks the
 * generator, so scripted draws do not advance the seeded sequence.
 */
#include "engine/random.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace eng {
namespace {
// Made on first call and not deleted, so it can be used during static initialisation and shutdown
// in whatever order files run.
std::unique_ptr<Random>& Slot() {
    static auto* s = new std::unique_ptr<Random>();
    return *s;
}
const bool g_reset = [] {
    Engine::AddResetHandler([] { Slot().reset(); });
    return true;
}();
constexpr uint64_t kUnitSteps = uint64_t{1} << 53;  // doubles hold 53 bits exactly
}  // namespace

// The reference is good only until Set or a reset replaces the object.
Random& Random::Get() {
    (void)g_reset;
    auto& s = Slot();
    if (!s) s = std::make_unique<Random>();
    return *s;
}

void Random::Set(std::unique_ptr<Random> r) { Slot() = std::move(r); }

Random::Random() {
    std::random_device rd;
    Seed((uint64_t{rd()} << 32) ^ rd());
}

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) { gen_.seed(seed); }

// For n = 3, UINT64_MAX % 3 is 0, so limit is UINT64_MAX - 1: the values accepted number 2^64 - 1,
// which 3 divides evenly.
uint64_t Random::Below(uint64_t n) {
    // Rejects the top sliver of the 64-bit range that would favour small results.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
    uint64_t x;
    do x = gen_();
    while (x > limit);
    return x % n;
}

double Random::value01Closed() {
    ++draws_;
    if (!units_.empty()) {
        double v = units_.front();
        units_.pop_front();
        return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
    }
    // Below can return kUnitSteps itself, which gives exactly 1.0.
    return static_cast<double>(Below(kUnitSteps + 1)) / static_cast<double>(kUnitSteps);
}

double Random::value01Open() {
    ++draws_;
    if (!units_.empty()) {
        double v = units_.front();
        units_.pop_front();
        if (std::isnan(v) || v < 0) return 0.0;
        return v < 1 ? v : std::nextafter(1.0, 0.0);
    }
    // Dropping 11 bits leaves 53, so the largest result is (2^53 - 1) / 2^53, still below 1.
    return static_cast<double>(gen_() >> 11) / static_cast<double>(kUnitSteps);
}

int Random::rangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        // The draw still happens for a scripted run, so queues stay in step.
        ++draws_;
        if (!ints_.empty()) ints_.pop_front();
        return min;
    }
    // Cannot underflow, as maxExclusive is above min here; the draw is counted in the callee.
    return rangeIntIncl(min, maxExclusive - 1);
}

int Random::rangeIntIncl(int min, int maxInclusive) {
    ++draws_;
    if (!ints_.empty()) {
        int v = ints_.front();
        ints_.pop_front();
        return maxInclusive < min ? min : std::clamp(v, min, maxInclusive);
    }
    if (maxInclusive <= min) return min;
    // Widened because the full int range spans 2^32 values. For 1 to 6 the span is 6, and Below
    // gives 0 to 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - min) + 1;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
}

void Random::QueueUnit(std::initializer_list<double> values) { units_.insert(units_.end(), values); }
void Random::QueueInt(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
void Random::ClearQueue() {
    units_.clear();
    ints_.clear();
}

}  // namespace eng
