/*
 * Converts between JSON text and the Json tree, and between single scalar nodes and plain text.
 * Parse checks the nesting depth before the tree is built, and reports both excessive depth and
 * library parse errors as DecodeError. DumpMapper and DumpUtil both replace invalid UTF-8, but
 * DumpMapper also escapes to ASCII and then rewrites the finished string. TextForm and ParseInt
 * report failure with an empty optional instead of throwing. No function keeps state between
 * calls.
 */
#include "data/core/json.h"

#include <charconv>
#include <limits>

#include "engine/json_depth.h"

namespace jsontext {

int NestingDepth(std::string_view text, int limit) { return eng::JsonNestingDepth(text, limit); }

std::string Brief(const Json& j) {
    constexpr size_t kMost = 40;
    switch (j.type()) {
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::null: return "null";
        default: break;
    }
    // Only scalars get here, so the dump stays flat. The replace handler matters because this text
    // goes into error messages, where a second exception over bad UTF-8 would hide the first
    // error.
    std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > kMost) {
        // s[cut] is the first byte dropped. If a three-byte character fills bytes 39 to 41, s[40]
        // is a continuation byte, so cut moves back to 39 and the whole character goes.
        size_t cut = kMost;
        // Keep UTF-8 sequences whole.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
    }
    return s;
}

Json Parse(std::string_view text) {
    if (NestingDepth(text, kMaxDepth) > kMaxDepth)
        throw DecodeError("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw DecodeError(std::string("not valid JSON: ") + e.what());
    }
}

std::string DumpUtil(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DumpMapper(const Json& j) {
    std::string s = j.dump(-1, ' ', true, Json::error_handler_t::replace);
    // The library writes lower-case hex; every backslash in its output starts
    // an escape, so skipping "\\" pairs keeps a literal backslash-u intact.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '\\') continue;
        if (s[i + 1] == 'u') {
            for (size_t k = i + 2; k < i + 6 && k < s.size(); ++k)
                if (s[k] >= 'a' && s[k] <= 'f') s[k] = static_cast<char>(s[k] - 'a' + 'A');
            i += 5;
        } else {
            i += 1;
        }
    }
    return s;
}

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
    return true;
}

std::optional<std::string> TextForm(const Json& j) {
    switch (j.type()) {
        case Json::value_t::string: return j.get_ref<const std::string&>();
        case Json::value_t::boolean: return j.get<bool>() ? std::string("True") : std::string("False");
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        // A float keeps its fraction, so 1.0 gives "1.0", which ParseInt refuses because of the
        // point.
        case Json::value_t::number_float: return j.dump();
        default: return std::nullopt;
    }
}

std::optional<int> ParseInt(std::string_view t) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    bool neg = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        neg = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    // from_chars would accept a minus sign itself, so this check is what refuses "+-5" and "--5"
    // after one sign has been removed.
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    long long v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    // Negating in 64 bits before the range check lets "-2147483648" through, while "2147483648" is
    // refused. Digits too long even for long long have already failed in from_chars.
    if (neg) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace jsontext
