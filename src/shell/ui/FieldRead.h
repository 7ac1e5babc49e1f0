#pragma once
// Reading what a person typed or chose on an edit screen, without locale and
// without trusting the text: every helper answers "nothing" rather than guess.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ComboBox;
}

namespace FieldRead {

// A whole number: optional sign and decimal digits only, within int32.
// "nan", "inf", hex, exponents, spaces inside and empty text give nothing.
std::optional<int> Whole(std::string_view text);

// A slider's typed text: optional sign, digits, optionally '.' and digits.
std::optional<double> Decimal(std::string_view text);

// The combo's value read as a whole number; nothing when no entry is chosen
// and the kept text does not parse. A field read this way keeps its stored
// value when the answer is nothing, so an id naming a removed record
// round-trips unchanged.
std::optional<int> ComboInt(const ui::ComboBox* combo);

// The name at index i, or nothing when i is outside the list.
const std::string* NameAt(const std::vector<std::string>& list, long long i);

// A float clamped to [lo, hi] before it becomes an int; NaN gives lo.
int ClampToInt(double v, int lo, int hi);

}  // namespace FieldRead
