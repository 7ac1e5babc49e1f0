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

// Deepest nesting of arrays and objects a file may have. Our deepest record
// (a command parameter list inside a page inside an event of a map) needs
// about ten levels; refusing deeper text up front keeps every recursive walk
// of the tree (writing, comparing, messages) off the end of the stack.
inline constexpr int kMaxDepth = 64;

// Parses text; a UTF-8 byte-order mark is skipped. Any failure, nesting deeper
// than kMaxDepth included, is a DecodeError.
Json Parse(std::string_view text);

// Nesting depth of arrays and objects in JSON text (strings skipped), stopping
// as soon as it exceeds limit. Text that is not JSON gives some depth too; the
// parser rejects it afterwards.
int NestingDepth(std::string_view text, int limit);

// A short description of a node for error messages: a scalar's text (cut to
// a few dozen bytes), else its kind. Never walks a whole array or object.
std::string Brief(const Json& j);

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
