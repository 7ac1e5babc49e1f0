// The random service: ranges, seeding, scripted answers, injection.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "support/harness.h"

namespace {

// Besides the last test, which works on the shared service, each test here builds its own
// generator from a fixed seed, so a failure repeats on the next run.
class RandomTest : public qtest::EngineTest {};

TEST_F(RandomTest, DrawsStayInTheirRangesAndCoverThem) {
    eng::Random r(12345);
    std::map<int, int> seen, seenIncl;
    // The bounds start crossed, so the first draw replaces both.
    double lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        double c = r.value01Closed(), o = r.value01Open();
        ASSERT_GE(c, 0.0);
        ASSERT_LE(c, 1.0);
        ASSERT_GE(o, 0.0);
        ASSERT_LT(o, 1.0);
        lo = std::min(lo, o), hi = std::max(hi, o);
        int k = r.rangeInt(3, 7);
        ASSERT_GE(k, 3);
        ASSERT_LT(k, 7);
        ++seen[k];
        int d = r.rangeIntIncl(-2, 2);
        ASSERT_GE(d, -2);
        ASSERT_LE(d, 2);
        ++seenIncl[d];
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    // The sizes are checked first because a value that was never drawn has no map entry, and the
    // loop below would pass over it. 20000 draws over 4 values average 5000 each, and over 5
    // values 4000; 400 is more than six standard deviations either way.
    ASSERT_EQ(seen.size(), 4u) << "3, 4, 5 and 6";
    for (auto& [v, n] : seen) EXPECT_NEAR(n, 5000, 400) << v;
    ASSERT_EQ(seenIncl.size(), 5u) << "-2 to 2, both ends";
    for (auto& [v, n] : seenIncl) EXPECT_NEAR(n, 4000, 400) << v;
}

TEST_F(RandomTest, EmptyAndReversedRangesGiveTheirMinimum) {
    eng::Random r(1);
    struct Case {
        int min, max;
        bool inclusive;
        int expected;
    };
    const Case cases[] = {
        {1, 1, false, 1}, {5, 2, false, 5}, {4, 4, true, 4}, {3, -3, true, 3}, {-7, -6, false, -7},
    };
    // Each case is drawn 20 times, since a single random answer could equal the minimum by luck.
    for (const Case& c : cases)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(c.inclusive ? r.rangeIntIncl(c.min, c.max) : r.rangeInt(c.min, c.max), c.expected)
                << c.min << ".." << c.max;
}

TEST_F(RandomTest, ExtremeIntegerRangesDoNotOverflow) {
    eng::Random r(99);
    for (int i = 0; i < 1000; ++i) {
        // The full inclusive range has 2^32 values for a 32-bit int, so neither max - min nor the
        // count fits in an int.
        int v = r.rangeIntIncl(INT_MIN, INT_MAX);
        (void)v;  // any int is in range; the point is no overflow (UBSan watches)
        int w = r.rangeInt(INT_MIN, INT_MAX);
        EXPECT_LT(w, INT_MAX);
    }
}

TEST_F(RandomTest, ASeedRepeatsItsSequence) {
    eng::Random a(42), b(42), c(43);
    std::vector<double> va, vb, vc;
    for (int i = 0; i < 50; ++i) {
        // Each entry adds a real draw and an integer draw, so both kinds must repeat, and in the
        // same order.
        va.push_back(a.value01Open() + a.rangeInt(0, 1000));
        vb.push_back(b.value01Open() + b.rangeInt(0, 1000));
        vc.push_back(c.value01Open() + c.rangeInt(0, 1000));
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
    // By now 50 rounds have been drawn; reseeding must return to the first of them, not go on from
    // there.
    a.Seed(42);
    EXPECT_DOUBLE_EQ(a.value01Open() + a.rangeInt(0, 1000), va[0]);
}

TEST_F(RandomTest, QueuedValuesComeFirstAndAreClampedToTheDraw) {
    eng::Random r(7);
    // Units and integers wait in separate queues: the integer 6 is drawn below while 0.25 is still
    // waiting. Together they count 5 + 3 = 8.
    r.QueueUnit({1.0, 1.0, 0.25, -3, 0.5});
    r.QueueInt({6, 100, -100});
    EXPECT_EQ(r.queued(), 8u);
    EXPECT_DOUBLE_EQ(r.value01Closed(), 1.0) << "the closed draw can give exactly 1";
    double open = r.value01Open();
    EXPECT_LT(open, 1.0) << "the open draw never does";
    EXPECT_GT(open, 0.999999);
    EXPECT_EQ(r.rangeInt(1, 10), 6);
    EXPECT_EQ(r.rangeIntIncl(-5, 5), 5) << "100 clamped";
    EXPECT_DOUBLE_EQ(r.value01Open(), 0.25);
    EXPECT_EQ(r.rangeInt(0, 4), 0) << "-100 clamped";
    EXPECT_DOUBLE_EQ(r.value01Closed(), 0.0) << "-3 clamped";
    EXPECT_DOUBLE_EQ(r.value01Closed(), 0.5);
    EXPECT_EQ(r.queued(), 0u);
    // Scripted answers count as draws too.
    EXPECT_EQ(r.draws(), 8u);
    // Then the generator answers again.
    int v = r.rangeInt(0, 1000);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1000);
}

// A service a test injects in place of the default.
class Fixed : public eng::Random {
public:
    Fixed() : eng::Random(0) {}
    double value01Closed() override { return 0.75; }
};

TEST_F(RandomTest, TheServiceCanBeReplacedAndResetPutsAFreshOneBack) {
    eng::Random::Get().QueueInt({3});
    eng::Random::Set(std::make_unique<Fixed>());
    EXPECT_DOUBLE_EQ(eng::Random::Get().value01Closed(), 0.75);
    // Nothing draws this value, so it is still queued when Reset runs.
    eng::Random::Get().QueueUnit({0.1});
    eng::Engine::Reset();
    EXPECT_EQ(eng::Random::Get().queued(), 0u) << "a scripted run leaves nothing for the next";
    EXPECT_EQ(dynamic_cast<Fixed*>(&eng::Random::Get()), nullptr) << "the default service is back";
}

}  // namespace
