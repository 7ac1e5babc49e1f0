/*
 * Compares versions part by part as integers, so "1.10" ranks above "1.9". The first differing
 * pair decides, and a part that cannot be read ends the comparison with 0. Equal texts return
 * before any parsing.
 */
#include "shell/utils/CheckVersion.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

// The loop goes one step past the end to push the last part. Empty parts are kept, so "1..2" has
// three, and the views point into the caller's text.
std::vector<std::string_view> SplitParts(std::string_view v) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= v.size(); ++i) {
        if (i == v.size() || v[i] == '.' || v[i] == '_') {
            parts.push_back(v.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::optional<int64_t> ReadPart(std::string_view s) {
    int64_t n = 0;
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') {  // an explicit plus sign is still a number
        ++first;
        if (first == last || *first == '-') return std::nullopt;
    }
    // A number too large for 64 bits is refused here like any other bad part.
    auto [p, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || p != last) return std::nullopt;
    return n;
}

}  // namespace

int CheckVersion::CompareVersion(std::string_view v1, std::optional<std::string_view> v2) {
    if (!v2) return 0;
    if (v1 == *v2) return 0;
    auto a = SplitParts(v1);
    auto b = SplitParts(*v2);
    size_t shared = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < shared; ++i) {
        auto x = ReadPart(a[i]);
        auto y = ReadPart(b[i]);
        // Earlier parts have already had their say: "2.x" against "1.x" is 1, but "1.x" against
        // "1.5" is 0.
        if (!x || !y) return 0;
        if (*x > *y) return 1;
        if (*x < *y) return -1;
    }
    // Surplus parts only matter when one of them is above zero: 1.3 equals 1.3.0.
    const auto& longer = a.size() > b.size() ? a : b;
    int sign = a.size() > b.size() ? 1 : -1;
    for (size_t i = shared; i < longer.size(); ++i) {
        auto x = ReadPart(longer[i]);
        if (!x) return 0;
        if (*x > 0) return sign;
    }
    return 0;
}
