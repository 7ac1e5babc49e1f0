/*
 * Writes and parses numbers as decimal text. Format reads its pattern into a Layout, takes the
 * float's shortest digits and does rounding, trimming and padding on those characters, falling
 * back to Plain when the pattern is not usable or the value is not finite. Both parsers trim, drop
 * a leading plus and accept the text only if from_chars consumes it whole.
 */
#include "ui_bindings/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// Removes a leading '+' when a number follows it (from_chars takes only '-').
std::string_view DropPlus(std::string_view s) {
    // "+-5" and a lone "+" keep their plus, so from_chars rejects them.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// Digit counts read from a pattern: "#0.##" gives minInt 1, minFrac 0 and maxFrac 2.
struct Layout {
    int minInt = 0, minFrac = 0, maxFrac = 0;
};

bool ReadFormat(std::string_view f, Layout& out) {
    if (f.empty()) return false;
    bool frac = false;
    for (char c : f) {
        if (c == '.') {
            if (frac) return false;
            frac = true;
        } else if (c == '0') {
            if (frac) ++out.minFrac, ++out.maxFrac;
            else ++out.minInt;
        } else if (c == '#') {
            // A '#' before the point adds nothing, since whole digits are never cut.
            if (frac) ++out.maxFrac;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string NumberText::Plain(float v) {
    if (v == 0) return "0";  // also for -0
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string NumberText::Format(float v, std::string_view format) {
    Layout l;
    if (!std::isfinite(v) || !ReadFormat(format, l)) return Plain(v);
    // The value's shortest decimal form, then decimal rounding, so 2.45 with
    // one decimal gives 2.5 as it reads, not what its binary value rounds to.
    char buf[128];
    // The sign is left out here and put back at the end, so rounding works on the magnitude: -2.5
    // becomes "-3" under "#0".
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    std::string s(buf, r.ptr);
    size_t dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (static_cast<int>(fp.size()) > l.maxFrac) {
        bool up = fp[l.maxFrac] >= '5';
        fp.resize(l.maxFrac);
        if (up) {
            // Joining both parts lets a carry cross the point: 9.96 under "0.0" gives "99", then
            // "00", then "100", which splits into "10" and "0".
            std::string all = ip + fp;
            int i = static_cast<int>(all.size()) - 1;
            for (; i >= 0; --i) {
                if (all[i] == '9') {
                    all[i] = '0';
                } else {
                    ++all[i];
                    break;
                }
            }
            if (i < 0) all = "1" + all;
            ip = all.substr(0, all.size() - fp.size());
            fp = all.substr(all.size() - fp.size());
        }
    }
    while (static_cast<int>(fp.size()) > l.minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
    if (static_cast<int>(fp.size()) < l.minFrac) fp.append(l.minFrac - fp.size(), '0');
    // A lone zero before the point goes too, so 0.5 under "#.0" reads ".5"; minInt then puts back
    // the zeros the pattern demands.
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? std::string() : ip.substr(nz);
    if (static_cast<int>(ip.size()) < l.minInt) ip = std::string(l.minInt - ip.size(), '0') + ip;
    // Judged after rounding, so -0.4 under "#0" is written "0" without a sign.
    bool zero = ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
    if (ip.empty() && fp.empty()) return "0";  // a format of '#' only
    std::string out;
    if (v < 0 && !zero) out.push_back('-');
    out.append(ip);
    if (!fp.empty()) {
        out.push_back('.');
        out.append(fp);
    }
    return out;
}

std::optional<float> NumberText::ParseFloat(std::string_view s) {
    s = DropPlus(Trim(s));
    if (s.empty()) return std::nullopt;
    // from_chars also reads "inf" and "nan"; a typed number never means those.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+')) return std::nullopt;
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The end check rejects "1-2", which passes the character filter but stops after the 1.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> NumberText::ParseInt(std::string_view s) {
    s = DropPlus(Trim(s));
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Text such as "2.5" stops at the point and gives nothing rather than 2.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}
