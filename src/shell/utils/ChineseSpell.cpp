/*
 * Finds a character's pinyin initial by the GB2312 code range it falls into. Both public methods
 * convert UTF-8 to UTF-16 and look up single units, so a character stored as a surrogate pair
 * becomes two asterisks in GetPYString.
 */
#include "shell/utils/ChineseSpell.h"

#include "shell/utils/TextCodec.h"

namespace {

// Entries must stay in ascending order of code, because the search stops at the first one above
// the character's.
struct Initial {
    unsigned code;
    char letter;
};

// First GB2312 code of each initial; "z" runs to the last level-1 code.
constexpr Initial kInitials[] = {
    {0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
    {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
    {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
    {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'},
};
constexpr unsigned kLastCode = 0xD7F9;

char InitialOfUnit(char16_t unit) {
    // A lone surrogate cannot be converted: it has no code.
    if (unit >= 0xD800 && unit <= 0xDFFF) return '*';
    std::string utf8 = TextCodec::Utf16ToUtf8(std::u16string_view(&unit, 1));
    auto gb = TextCodec::FromUtf8(utf8, "GB2312");
    if (!gb || gb->size() != 2) return '*';
    // The casts keep bytes above 127 from turning negative. 中 is 0xD6D0, past the last entry's
    // 0xD4D1, so it yields "z".
    unsigned code = (static_cast<unsigned char>((*gb)[0]) << 8) | static_cast<unsigned char>((*gb)[1]);
    if (code < kInitials[0].code || code > kLastCode) return '*';
    char letter = '*';
    for (const Initial& i : kInitials) {
        if (code < i.code) break;
        letter = i.letter;
    }
    return letter;
}

}  // namespace

std::string ChineseSpell::GetPYString(std::string_view str) {
    std::string out;
    for (char16_t u : TextCodec::Utf8ToUtf16(str)) {
        if (u >= 33 && u <= 126)
            out.push_back(static_cast<char>(u));
        else
            out.push_back(InitialOfUnit(u));
    }
    return out;
}

// Unlike GetPYString it does not let ASCII through: "A" gives "*".
std::string ChineseSpell::GetPYChar(std::string_view c) {
    std::u16string units = TextCodec::Utf8ToUtf16(c);
    if (units.empty()) return "*";
    return std::string(1, InitialOfUnit(units[0]));
}
