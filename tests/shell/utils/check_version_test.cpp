/*
 * Compares version texts through CheckVersion::CompareVersion, which answers -1, 0 or 1 for the
 * first version against the second. A table fixes the single answers, then a second test swaps the
 * arguments over a set of versions and expects the sign to flip.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "shell/utils/CheckVersion.h"

namespace {

struct VersionCase {
    std::string_view v1;
    std::optional<std::string_view> v2;
    // 0 stands both for equal versions and for a pair that can't be compared, so it alone doesn't
    // prove equality.
    int expected;
};

TEST(CheckVersionTest, ComparesPartByPart) {
    const VersionCase cases[] = {
        {"1.3", "1.3", 0},
        {"1.3", "1.3.0", 0},          // a zero tail changes nothing
        {"1.3.0.0", "1.3", 0},
        {"1.3.1", "1.3", 1},
        {"1.3", "1.3.1", -1},
        {"1.10", "1.9", 1},           // numbers, not texts
        {"1.9", "1.10", -1},
        {"1_2", "1.3", -1},           // "_" splits like "."
        {"2_0_1", "2.0.1", 0},
        {"2.0", "1.99.99", 1},
        {"1.a", "1.0", 0},            // not comparable
        {"1.0", "1.a", 0},
        {"1.", "1.0", 0},             // an empty part is not a number
        {"", "1.0", 0},
        {"1.3.x", "1.3", 0},          // nor is a surplus part
        {"1.3.0.2", "1.3", 1},
        {"99999999999999999999", "1", 0},  // beyond 64 bits
        {"-1", "0", -1},
        {"1.3", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckVersion::CompareVersion(c.v1, c.v2), c.expected)
            << c.v1 << " vs " << (c.v2 ? *c.v2 : "(none)");
    }
}

TEST(CheckVersionTest, IsAntisymmetricForComparableVersions) {
    // Keep these comparable: an unreadable version gives 0 both ways and would pass without
    // testing anything.
    const std::string_view versions[] = {"1.3", "1.3.0", "1.10", "1.9", "2", "1.3.2", "0.9_9"};
    for (auto a : versions)
        for (auto b : versions)
            EXPECT_EQ(CheckVersion::CompareVersion(a, b), -CheckVersion::CompareVersion(b, a)) << a << " " << b;
}

}  // namespace
