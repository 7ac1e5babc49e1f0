#pragma once
// The one source of random numbers for the game: every random draw of the
// runtime goes through Random::Get(). Seedable for repeatable runs, and
// scriptable: a test queues the values the next draws return. Queued values
// are used first (unit values by the two [0, 1] draws, integers by the two
// integer draws, each queue in its own order); after that the seeded
// generator answers. The generator is the standard's mt19937_64, whose
// sequence is fixed for a seed, mapped to ranges by our own arithmetic so a
// seed gives the same numbers with every standard library.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <random>

namespace eng {

class Random {
public:
    // The service in use (a seeded one made on first use; Engine::Reset
    // puts a fresh one back).
    static Random& Get();
    // Replaces the service (a test's subclass); nullptr puts a fresh default back.
    static void Set(std::unique_ptr<Random> r);

    Random();  // seeded from the system's entropy
    explicit Random(uint64_t seed);
    virtual ~Random() = default;

    void Seed(uint64_t seed);

    // In [0, 1], both ends included.
    virtual double value01Closed();
    // In [0, 1): never 1.
    virtual double value01Open();
    // In [min, maxExclusive); min when maxExclusive <= min.
    virtual int rangeInt(int min, int maxExclusive);
    // In [min, maxInclusive]; min when maxInclusive < min.
    virtual int rangeIntIncl(int min, int maxInclusive);

    // Scripted answers: a queued unit value is clamped into the draw's range
    // (1 asked of the open draw gives the largest value below 1); a queued
    // integer is clamped into the asked range.
    void QueueUnit(std::initializer_list<double> values);
    void QueueInt(std::initializer_list<int> values);
    size_t queued() const { return units_.size() + ints_.size(); }
    void ClearQueue();
    // Draws answered so far (scripted ones included).
    uint64_t draws() const { return draws_; }

protected:
    // An unbiased integer in [0, n); n > 0.
    uint64_t Below(uint64_t n);

private:
    std::mt19937_64 gen_;
    std::deque<double> units_;
    std::deque<int> ints_;
    uint64_t draws_ = 0;
};

}  // namespace eng
