#include <gtest/gtest.h>

#include <string>

#include "shell/utils/TextCodec.h"
#include "ui/utf8.h"

namespace {

// The toolkit's layout counts and the codec's conversions read malformed
// text the same way.
TEST(TextCodec, AgreesWithTheToolkitOnMalformedText) {
    const std::string inputs[] = {
        "\xE4\xB8",                  // truncated
        "a\xF0\x9F\x98" "b",         // truncated four-byte in the middle
        "\xC0\xAF\xED\xA0\x80",      // overlong and an encoded surrogate
        "\x80\x80\xF4\x90\x80\x80",  // stray continuations and past U+10FFFF
        "\xE4\xB8\xAD\xF0\x9F\x98\x80",
    };
    for (const std::string& s : inputs) {
        SCOPED_TRACE(s.size());
        EXPECT_EQ(TextCodec::Utf8ToUtf16(s).size(), ui::utf8::Utf16Length(s));
        EXPECT_EQ(TextCodec::SanitizeUtf8(s), ui::utf8::Encode(ui::utf8::Decode(s)));
    }
    EXPECT_EQ(TextCodec::Utf8ToUtf16("\xE4\xB8"), u"\uFFFD");
    EXPECT_EQ(TextCodec::SanitizeUtf8("x\xE4\xB8y"), "x\uFFFDy");
    EXPECT_EQ(TextCodec::Utf16ToUtf8(TextCodec::Utf8ToUtf16("\xE4\xB8\xAD\xF0\x9F\x98\x80")),
              "\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(TextCodec, ToUtf8OfUtf8CleansMalformedSequences) {
    auto out = TextCodec::ToUtf8("ok\xF0\x9F", "UTF-8");
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "ok\uFFFD");
}

}  // namespace
