#pragma once
// The program's one UTF-8 decoder. Malformed input is read the usual way:
// each maximal subpart of an ill-formed sequence (the longest start of a
// well-formed sequence, or else a single byte) decodes as one U+FFFD. So a
// truncated sequence is one replacement, while an overlong form, an encoded
// surrogate or a value above U+10FFFF is one replacement per byte, since
// their second byte already breaks the sequence.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t cp = kReplacement;
    size_t length = 1;   // bytes read, at least 1
    bool valid = false;  // false: cp is the replacement for `length` bad bytes
};

// Decodes the sequence at s[i]; i must be inside s.
Decoded DecodeAt(std::string_view s, size_t i);
// Decodes one code point at s[i] and advances i past it.
inline char32_t Next(std::string_view s, size_t& i) {
    Decoded d = DecodeAt(s, i);
    i += d.length;
    return d.cp;
}

// Where the last code point (or replaced subpart) of s starts; 0 when empty.
size_t LastStart(std::string_view s);

std::u32string Decode(std::string_view s);
// Code points that are not Unicode scalar values are written as U+FFFD.
void Append(std::string& out, char32_t cp);
std::string Encode(std::u32string_view s);

// Length in UTF-16 code units: 2 for a code point above U+FFFF, 1 for
// every other code point and for each replacement.
size_t Utf16Length(std::string_view s);
std::u16string ToUtf16(std::string_view s);
// The text with every malformed sequence replaced by U+FFFD.
std::string Sanitize(std::string_view s);

}  // namespace eng::utf8
