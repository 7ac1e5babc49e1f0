#pragma once
// Pinyin initials of Chinese characters, from their GB2312 codes (level-1
// characters are ordered by pinyin there).
#include <string>
#include <string_view>

class ChineseSpell {
public:
    // Printable ASCII (33..126) stays; every other UTF-16 unit becomes the
    // initial of its pinyin, or "*" when it has none.
    static std::string GetPYString(std::string_view str);
    // The lower-case pinyin initial of the first character of c; "*" for a
    // character outside the level-1 GB2312 characters (a space, a control
    // character, a symbol, a rarer character).
    static std::string GetPYChar(std::string_view c);
};
