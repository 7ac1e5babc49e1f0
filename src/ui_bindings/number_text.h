#pragma once
// Numbers shown and typed in the number widgets, without locale: parsing and
// writing go through std::from_chars / std::to_chars only.
#include <optional>
#include <string>
#include <string_view>

struct NumberText {
    // A custom numeric format of digit placeholders: "#0" (whole numbers),
    // "0.00", "#0.##" and the like; '0' is a digit always written, '#' one
    // written only when it matters. Rounds half away from zero on the decimal
    // digits of the value as written, and never writes "-0". A format with
    // other characters (or none) writes the plain form.
    static std::string Format(float v, std::string_view format);
    // The shortest form that reads back as the same float ("0", "2.5", "-3").
    static std::string Plain(float v);
    // A decimal number, optionally signed, with spaces around it allowed;
    // nothing for any other text, and for infinities and NaN.
    static std::optional<float> ParseFloat(std::string_view s);
    // A whole number that fits an int, optionally signed, spaces around it allowed.
    static std::optional<int> ParseInt(std::string_view s);
};
