#include <gtest/gtest.h>

#include <string>

#include "ui_test.h"

namespace {

using Backspace = uitest::UiTest;

// Backspace removes what the text shows as one character, also in text
// that came in malformed (a stored name, a pasted value).
TEST_F(Backspace, RemovesOneCharacterAsTheDecoderReadsIt) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {"ab", "a"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD"},
        {"a\xF0\x9F\x98\x80", "a"},
        {"\xE4\xB8\xAD\xE6\x96", "\xE4\xB8\xAD"},  // a truncated character goes whole
        {"a\x80\x80", "a\x80"},                   // one stray byte, not the letter before
        {"x", ""},
        {"", ""},
    };
    auto* in = ui::New<ui::TextInput>();
    root()->AddChild(in);
    for (const Case& c : cases) {
        in->SetText(c.before);
        in->DeleteBackward();
        EXPECT_EQ(in->text(), c.after) << c.before.size();
    }
}

}  // namespace
