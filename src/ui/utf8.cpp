#include "ui/utf8.h"

#include "engine/utf8.h"

namespace ui::utf8 {

// Decoding is the engine's, so layout counts agree with every other reader.
char32_t Next(std::string_view s, size_t& i) { return eng::utf8::Next(s, i); }
std::u32string Decode(std::string_view s) { return eng::utf8::Decode(s); }
void Append(std::string& out, char32_t cp) { eng::utf8::Append(out, cp); }
std::string Encode(const std::u32string& s) { return eng::utf8::Encode(s); }
size_t Utf16Length(std::string_view s) { return eng::utf8::Utf16Length(s); }

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||   // radicals
           (c >= 0x3000 && c <= 0x303F) ||   // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||   // kana
           (c >= 0x3100 && c <= 0x31FF) ||   // bopomofo, kana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||   // extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x1F300 && c <= 0x1FAFF) || // pictographs and emoji
           (c >= 0x20000 && c <= 0x3FFFF);   // extensions B and later
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

}  // namespace ui::utf8
