/*
 * Converts between UTF-8 bytes, UTF-32 and UTF-16, and replaces bad bytes in UTF-8 text. Reading
 * goes through DecodeAt, which judges one sequence and reports how many bytes to step over; that
 * is at least one, so the loops here end on any input. UTF-8 is written by Append, except that
 * Sanitize copies valid sequences unchanged. No state is kept between calls.
 */
#include "engine/utf8.h"

namespace eng::utf8 {

// Each continuation byte adds six bits below those gathered so far. E2 82 AC: the lead gives 0x2,
// then 0x82, then 0x20AC, with length 3.
Decoded DecodeAt(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return {c, 1, true};
    // The lead byte fixes the length and the range of the second byte, which
    // is where overlongs, surrogates and values past U+10FFFF are refused.
    size_t n;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F;
        // E0 9F BF would give 0x7FF, which fits in two bytes, so the second byte must be at least
        // A0.
        if (c == 0xE0) lo = 0xA0;
        // ED A0 80 would give 0xD800, the first surrogate.
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return {};  // a stray continuation byte, C0, C1 or F5..FF
    }
    for (size_t k = 1; k < n; ++k) {
        // The length k leaves out the byte that broke the sequence, so it is decoded afresh: E2 82
        // 41 gives one replacement of length 2, then the letter A.
        if (i + k >= s.size()) return {kReplacement, k, false};
        const unsigned char t = b(i + k);
        if (t < lo || t > hi) return {kReplacement, k, false};
        cp = (cp << 6) | (t & 0x3F);
        // Only the second byte has a narrowed range.
        lo = 0x80, hi = 0xBF;
    }
    return {cp, n, true};
}

size_t LastStart(std::string_view s) {
    // Forward, so the last unit is the one the decoder reads, whatever the
    // bytes before it are.
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i += DecodeAt(s, i).length) last = i;
    return last;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(Next(s, i));
    return out;
}

void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) Append(out, c);
    return out;
}

size_t Utf16Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) n += Next(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = Next(s, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the high ten bits 0x3D give D83D, the low ten 0x200 give
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        Decoded d = DecodeAt(s, i);
        // A replacement takes three bytes, so the result can be longer than the input.
        if (d.valid) out.append(s.substr(i, d.length));
        else Append(out, kReplacement);
        i += d.length;
    }
    return out;
}

}  // namespace eng::utf8
