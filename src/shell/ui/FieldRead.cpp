/*
 * Parses typed text by checking its characters first and converting with from_chars second, so the
 * forms from_chars would also take, such as "inf" or an exponent, never reach it. A failed check
 * or conversion gives an empty optional.
 */
#include "shell/ui/FieldRead.h"

#include <charconv>
#include <cmath>

#include "ui/combobox.h"

namespace FieldRead {

namespace {

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string_view Unsigned(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return s;
}

}  // namespace

std::optional<int> Whole(std::string_view text) {
    if (!AllDigits(Unsigned(text))) return std::nullopt;
    std::string_view s = text;
    // from_chars takes a minus but no plus, so the plus is removed here. front is valid because
    // AllDigits has refused empty text. "+7" gives 7, and "2147483648" overflows a 32-bit int and
    // gives nothing.
    if (s.front() == '+') s.remove_prefix(1);
    int out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return out;
}

std::optional<double> Decimal(std::string_view text) {
    std::string_view body = Unsigned(text);
    size_t dot = body.find('.');
    if (dot == std::string_view::npos) {
        if (!AllDigits(body)) return std::nullopt;
    } else if (!AllDigits(body.substr(0, dot)) || !AllDigits(body.substr(dot + 1))) {
        return std::nullopt;
    }
    std::string_view s = text;
    if (s.front() == '+') s.remove_prefix(1);
    double out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

std::optional<int> ComboInt(const ui::ComboBox* combo) {
    if (!combo) return std::nullopt;
    return Whole(combo->value());
}

const std::string* NameAt(const std::vector<std::string>& list, long long i) {
    if (i < 0 || i >= static_cast<long long>(list.size())) return nullptr;
    return &list[static_cast<size_t>(i)];
}

int ClampToInt(double v, int lo, int hi) {
    // Limits are tested before the cast because converting NaN or an out-of-range double to int is
    // undefined. Values between them lose their fraction: 3.9 becomes 3.
    if (std::isnan(v) || v <= lo) return lo;
    if (v >= hi) return hi;
    return static_cast<int>(v);
}

}  // namespace FieldRead
