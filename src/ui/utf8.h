#pragma once
// UTF-8 helpers for layout: code point decoding, UTF-16 lengths (the unit in
// which character counts are given) and the classes of characters between
// which a line may break.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui::utf8 {

// Decodes one code point at s[i] and advances i; malformed bytes give U+FFFD.
char32_t Next(std::string_view s, size_t& i);
std::u32string Decode(std::string_view s);
void Append(std::string& out, char32_t cp);
std::string Encode(const std::u32string& s);

// Length in UTF-16 code units.
size_t Utf16Length(std::string_view s);

// Ideographs, kana, hangul, CJK punctuation and full-width forms: a line may
// break before and after each of them.
bool IsCjk(char32_t cp);
bool IsSpace(char32_t cp);

}  // namespace ui::utf8
