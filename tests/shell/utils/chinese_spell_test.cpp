#include <gtest/gtest.h>

#include "shell/utils/ChineseSpell.h"

namespace {

TEST(ChineseSpellTest, GetPYString) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a中b", "azb"},
        {"a b", "a*b"},  // a space is not printable ASCII here
        {"你好", "nh"},
        {"Hello, 世界!", "Hello,*sj!"},
        {"项目1", "xm1"},
        {"，ａ", "**"},  // full-width symbols are below the level-1 characters
        {"座亍", "z*"},  // the last level-1 character, then a level-2 one
        {"\t~", "*~"},
        {"😀", "**"},    // one star per UTF-16 unit
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ChineseSpell::GetPYString(c.in), c.out) << c.in;
}

TEST(ChineseSpellTest, GetPYCharAtTheInitialBoundaries) {
    struct Case {
        const char* ch;
        const char* initial;
    };
    // The first character of each initial, and a few last ones before the next.
    const Case cases[] = {
        {"啊", "a"}, {"澳", "a"}, {"吧", "b"}, {"怖", "b"}, {"擦", "c"}, {"搭", "d"}, {"蛾", "e"},
        {"发", "f"}, {"噶", "g"}, {"哈", "h"}, {"击", "j"}, {"喀", "k"}, {"垃", "l"}, {"妈", "m"},
        {"拿", "n"}, {"哦", "o"}, {"沤", "o"}, {"啪", "p"}, {"期", "q"}, {"然", "r"}, {"撒", "s"},
        {"塌", "t"}, {"挖", "w"}, {"昔", "x"}, {"压", "y"}, {"孕", "y"}, {"匝", "z"}, {"座", "z"},
        {"亍", "*"}, {"a", "*"}, {" ", "*"}, {"", "*"}, {"é", "*"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChineseSpell::GetPYChar(c.ch), c.initial) << c.ch;
}

}  // namespace
