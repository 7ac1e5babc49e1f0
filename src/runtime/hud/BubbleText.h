#pragma once
// Bubble texts: variable tags replaced by their values, then cut to the
// bubble's two lines. Character counts are UTF-16 code units, so a Chinese
// character counts one and an astral emoji two; a cut never splits one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace BubbleText {

// Answers the value of variable n, or nothing when n is not a variable of
// the running saved game.
using VariableLookup = std::function<std::optional<int>(long long n)>;

// Replaces each "[vN]" or "[VN]" tag whose N is a variable by that
// variable's value; other tags stay as typed.
std::string ReplaceVariables(std::string_view text, const VariableLookup& variables);

// Keeps the first 22 units and breaks the line after the 11th. A cut that
// would fall inside a surrogate pair moves before the pair, so the emoji
// drops out of the kept text or moves whole to the second line.
std::string CutToBubble(std::string_view text);

// Both steps, as the bubble shows its text.
std::string Parse(std::string_view text, const VariableLookup& variables);

inline constexpr size_t kMaxUnits = 22;
inline constexpr size_t kLineUnits = 11;

}  // namespace BubbleText
