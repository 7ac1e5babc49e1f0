#pragma once
// Comparison of dotted version texts ("1.3", "1.10.2", "1_2").
#include <optional>
#include <string_view>

class CheckVersion {
public:
    // 1 when v1 is newer, -1 when older, 0 when equal or not comparable
    // (a part that is not a whole number, or no v2 at all). Parts are split at
    // "." and "_"; missing trailing parts count as 0.
    static int CompareVersion(std::string_view v1, std::optional<std::string_view> v2);
};
