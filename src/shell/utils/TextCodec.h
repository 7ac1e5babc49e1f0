#pragma once
// Conversions between the program's UTF-8 text, UTF-16 code units and the
// byte encodings that older files and hashes use (GB2312, GBK, ...).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TextCodec {
public:
    // Invalid UTF-8 becomes U+FFFD, one replacement per maximal ill-formed
    // subpart (engine/utf8.h).
    static std::u16string Utf8ToUtf16(std::string_view utf8);
    // Lone surrogates become U+FFFD.
    static std::string Utf16ToUtf8(std::u16string_view units);
    // The same text with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string SanitizeUtf8(std::string_view bytes);

    static bool IsUtf8Name(std::string_view encoding);

    // UTF-8 text to bytes of `encoding` (any name iconv knows); a character the
    // encoding lacks is written as '?'. Nothing when the encoding is unknown.
    static std::optional<std::string> FromUtf8(std::string_view utf8, std::string_view encoding);
    // Bytes of `encoding` to UTF-8 text; undecodable bytes become U+FFFD.
    // Nothing when the encoding is unknown.
    static std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view encoding);
};
