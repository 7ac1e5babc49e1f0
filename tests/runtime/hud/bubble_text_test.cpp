// Bubble texts: variable tags and the cut to two lines of 11 UTF-16 units.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/hud/BubbleText.h"

namespace {

// Variables 0..9 of a saved game, variable 3 holding 250.
std::optional<int> Vars(long long n) {
    static const std::map<long long, int> values = {{3, 250}, {7, -12}};
    if (n < 0 || n > 9) return std::nullopt;
    auto it = values.find(n);
    return it == values.end() ? 0 : it->second;
}

TEST(BubbleTextTest, VariableTagsAreReplacedAndOthersStay) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"有[v3]金币", "有250金币"},
        {"[V3]", "250"},
        {"[v7][v3]", "-12250"},
        {"[v999]", "[v999]"},      // beyond the variable list
        {"[x3]", "[x3]"},          // another letter
        {"[v]", "[v]"},
        {"[v3", "[v3"},            // never closed
        {"[[v3]]", "[250]"},       // the outer "[" is left, the inner tag replaced
        {"a[b[v3]c", "a[b250c"},
        {"[v+3][v-1]", "250[v-1]"},
        {"[v99999999999999999999]", "[v99999999999999999999]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BubbleText::ReplaceVariables(c.text, Vars), c.shown) << c.text;
}

TEST(BubbleTextTest, CutCountsUtf16UnitsAndNeverSplitsAnEmoji) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two units
    std::string ten = "一二三四五六七八九十";
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"", ""},
        {"一二三四五六七八九十一", "一二三四五六七八九十一"},                 // 11: one line
        {"一二三四五六七八九十一二", "一二三四五六七八九十一\n二"},           // 12: broken after 11
        {std::string(30, 'a'), std::string(11, 'a') + "\n" + std::string(11, 'a')},  // 30 -> 11 + 11
        {ten + emoji + "x", ten + "\n" + emoji + "x"},                        // the pair moves whole
        {ten + "一" + emoji, ten + "一\n" + emoji},                           // fits after the 11th
        {ten + "一二三四五六七八九十一" + emoji, ten + "一\n二三四五六七八九十一"},  // 23 units: the pair drops
        {emoji + emoji + emoji + emoji + emoji + emoji,                       // 12 units of emoji
         emoji + emoji + emoji + emoji + emoji + "\n" + emoji},
    };
    for (const Case& c : cases) EXPECT_EQ(BubbleText::CutToBubble(c.text), c.shown) << c.text;
}

TEST(BubbleTextTest, ParseReplacesBeforeCutting) {
    // 10 characters and a tag of 4 bytes: the value's digits count, not the tag's.
    EXPECT_EQ(BubbleText::Parse("一二三四五六七八九十[v3]", Vars), "一二三四五六七八九十2\n50");
    // A malformed byte counts one unit and is shown as the replacement character.
    EXPECT_EQ(BubbleText::Parse("ab\xFF" "c", Vars), "ab\xEF\xBF\xBD" "c");
}

}  // namespace
