#pragma once
// JSON text handling shared by the three codecs: the tree type, the decode
// error, parsing and the two text forms of written files.
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Ordered so that written keys keep the declaration order of the fields.
using Json = nlohmann::ordered_json;

// Malformed or wrongly typed input. Thrown by the readers, caught by the data
// servers and handed to their callers as a status; never crosses a frame hook.
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(const std::string& what) : std::runtime_error(what) {}
};

// The three readers/writers over the same field lists.
//  Util:   plain records (system, map list, tilesets, saves): compact, raw UTF-8,
//          an unset text written as "", scalars typed.
//  Mapper: database, map and common-event files: compact, everything outside
//          0x20..0x7E escaped as \uXXXX (upper-case hex), an unset text as null,
//          scalars typed.
//  Verel:  the map and common-event reader: scalars read through their text
//          form ("True"/"False", a number's decimal text, a string's own text).
enum class Codec { Util, Mapper, Verel };

namespace jsontext {

// Parses text; a UTF-8 byte-order mark is skipped. Any failure is a DecodeError.
Json Parse(std::string_view text);

// Compact, raw UTF-8; invalid UTF-8 is replaced rather than thrown on.
std::string DumpUtil(const Json& j);

// Compact, ASCII only: \uXXXX with upper-case hex for every character outside
// 0x20..0x7E (surrogate pairs above U+FFFF), one-letter escapes for
// \" \\ \b \f \n \r \t.
std::string DumpMapper(const Json& j);

// True when text holds nothing but ASCII blanks.
bool IsBlank(std::string_view text);

// The text form of a scalar node: a number's decimal text, a string's own
// text, "True"/"False" for the literals. Nothing for null, objects and arrays.
std::optional<std::string> TextForm(const Json& j);

// A 32-bit integer from text: optional sign, decimal digits, surrounding ASCII
// blanks allowed; nothing when it does not parse or is out of range.
std::optional<int> ParseInt(std::string_view text);

}  // namespace jsontext
