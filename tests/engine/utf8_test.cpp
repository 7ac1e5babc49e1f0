/*
 * Checks a UTF-8 codec that replaces ill-formed bytes with U+FFFD instead of rejecting them. One
 * table of byte strings goes through decoding, the UTF-16 count and conversion, sanitizing and the
 * forward walk, so that these must agree on where characters begin and end. The remaining tests
 * cover decoding at one position, finding the last character from the end, and encoding at the
 * edges of each sequence length. The tests share only constant data and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/utf8.h"

namespace {

using eng::utf8::kReplacement;

struct Case {
    const char* what;
    // A std::string built with an explicit length can carry an embedded zero byte, which a plain
    // literal would cut short.
    std::string bytes;
    std::u32string decoded;
    size_t utf16;
};

// Every malformed maximal subpart is one U+FFFD counting one UTF-16 unit.
const Case kCases[] = {
    {"ascii", "ab", U"ab", 2},
    {"two-byte", "\xC3\xA9", U"\u00E9", 1},
    {"three-byte", "\xE4\xB8\xAD", U"\u4E2D", 1},
    {"four-byte counts two units", "\xF0\x9F\x98\x80", U"\U0001F600", 2},
    {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", 2},
    {"truncated two-byte at the end", "a\xC3", U"a\uFFFD", 2},
    {"truncated three-byte at the end", "\xE4\xB8", U"\uFFFD", 1},
    {"truncated four-byte at the end", "\xF0\x9F\x98", U"\uFFFD", 1},
    {"truncated three-byte before ascii", "\xE4\xB8" "a", U"\uFFFDa", 2},
    {"truncated four-byte before a valid one", "\xF0\x9F\xE4\xB8\xAD", U"\uFFFD\u4E2D", 2},
    {"lead byte before a lead byte", "\xC3\xC3\xA9", U"\uFFFD\u00E9", 2},
    {"stray continuation byte", "a\x80" "b", U"a\uFFFDb", 3},
    {"run of continuation bytes", "\x80\xBF\x80", U"\uFFFD\uFFFD\uFFFD", 3},
    {"overlong two-byte (C0)", "\xC0\xAF", U"\uFFFD\uFFFD", 2},
    {"overlong two-byte (C1)", "\xC1\xBF", U"\uFFFD\uFFFD", 2},
    {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", 3},
    {"overlong four-byte", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    {"smallest three-byte is fine", "\xE0\xA0\x80", U"\u0800", 1},
    {"encoded high surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 3},
    {"encoded low surrogate", "\xED\xBF\xBF", U"\uFFFD\uFFFD\uFFFD", 3},
    {"last before the surrogates is fine", "\xED\x9F\xBF", U"\uD7FF", 1},
    {"above U+10FFFF (F4 90)", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    {"lead byte F5", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    {"byte FF", "\xFF" "a", U"\uFFFDa", 2},
    {"nul is a character", std::string("a\0b", 3), std::u32string(U"a\0b", 3), 3},
};

TEST(Utf8, MalformedInputReadsAsOneReplacementPerMaximalSubpart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // E4 B8 could still begin a character, so the pair is one replacement. E0 80 could not,
        // since E0 needs A0 to BF next; E0 80 AF therefore gives three.
        EXPECT_EQ(eng::utf8::Decode(c.bytes), c.decoded);
        EXPECT_EQ(eng::utf8::Utf16Length(c.bytes), c.utf16);
        EXPECT_EQ(eng::utf8::ToUtf16(c.bytes).size(), c.utf16);
        // Sanitizing keeps what was valid and is the same text as decoding.
        std::string clean = eng::utf8::Sanitize(c.bytes);
        EXPECT_EQ(clean, eng::utf8::Encode(c.decoded));
        // U+FFFD is itself valid, so a second pass finds nothing to replace.
        EXPECT_EQ(eng::utf8::Sanitize(clean), clean);
        // The walk always moves forward and ends exactly at the end.
        size_t i = 0, steps = 0;
        while (i < c.bytes.size()) {
            size_t before = i;
            eng::utf8::Next(c.bytes, i);
            // ASSERT leaves the test here; if i stood still, the loop would never end.
            ASSERT_GT(i, before);
            ++steps;
        }
        EXPECT_EQ(i, c.bytes.size());
        EXPECT_EQ(steps, c.decoded.size());
    }
}

TEST(Utf8, DecodeAtTellsValidFromReplacedAndHowManyBytes) {
    struct At {
        std::string bytes;
        char32_t cp;
        size_t length;
        // Tells a U+FFFD that was in the text from one put in place of bad bytes, as cp is the
        // same for both.
        bool valid;
    };
    const At cases[] = {
        {"\xEF\xBF\xBD", kReplacement, 3, true},  // a real U+FFFD is valid text
        {"\xE4\xB8", kReplacement, 2, false},
        {"\xE0\x80", kReplacement, 1, false},
        {"\xF4\x8F\xBF", kReplacement, 3, false},
        {"\x80", kReplacement, 1, false},
    };
    for (const At& c : cases) {
        auto d = eng::utf8::DecodeAt(c.bytes, 0);
        EXPECT_EQ(d.cp, c.cp) << c.bytes.size();
        EXPECT_EQ(d.length, c.length) << c.bytes.size();
        EXPECT_EQ(d.valid, c.valid) << c.bytes.size();
    }
}

TEST(Utf8, LastStartIsWhereTheDecoderReadsTheLastCharacter) {
    struct Back {
        std::string bytes;
        size_t start;
    };
    const Back cases[] = {
        {"", 0},
        {"ab", 1},
        {"a\xE4\xB8\xAD", 1},
        {"a\xF0\x9F\x98\x80", 1},
        {"a\xE4\xB8", 1},          // a truncated sequence is one character
        {"a\x80\x80", 2},          // two stray bytes are two
        {"\xE4\xB8\xAD\x80", 3},  // a stray byte after a whole character
        {"\xED\xA0\x80", 2},      // an encoded surrogate is three
    };
    // Stepping back over continuation bytes is not enough: ED A0 80 looks like one sequence but
    // decodes as three characters, the last at 2. Empty text gives 0.
    for (const Back& c : cases) EXPECT_EQ(eng::utf8::LastStart(c.bytes), c.start) << c.bytes.size();
}

TEST(Utf8, EncodingRoundTripsScalarValuesAndRefusesTheRest) {
    // Code points on either side of each change in length: U+007F takes one byte and U+0080 two,
    // U+07FF two and U+0800 three.
    for (char32_t cp : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string s;
        eng::utf8::Append(s, cp);
        EXPECT_EQ(eng::utf8::Decode(s), std::u32string(1, cp)) << static_cast<unsigned>(cp);
    }
    for (char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        std::string s;
        // Surrogates and values above U+10FFFF are written as U+FFFD, so the output stays valid
        // UTF-8.
        eng::utf8::Append(s, bad);
        EXPECT_EQ(s, "\xEF\xBF\xBD") << static_cast<unsigned>(bad);
    }
}

}  // namespace
