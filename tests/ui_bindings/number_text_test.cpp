/*
 * Checks number formatting and parsing through tables of inputs and expected results, with
 * rejected text expected to give an empty optional rather than zero.
 */
#include "ui_bindings/number_text.h"

#include <gtest/gtest.h>

namespace {

// The sign is dropped only when the rounded result is zero: -0.4 gives "0", but -0.5 gives "-1".
// The empty format and "x#0" both give the plain form.
TEST(NumberText, FormatRoundsHalfAwayFromZeroAndNeverWritesMinusZero) {
    struct Case {
        float v;
        const char* fmt;
        const char* out;
    } cases[] = {
        {2.5f, "#0", "3"},     {2.4f, "#0", "2"},     {-2.5f, "#0", "-3"},   {-0.4f, "#0", "0"},
        {-0.5f, "#0", "-1"},   {0.f, "#0", "0"},      {-0.f, "#0", "0"},     {99.5f, "#0", "100"},
        {123456.f, "#0", "123456"}, {2.45f, "#0.0", "2.5"}, {2.f, "0.00", "2.00"}, {2.5f, "#0.##", "2.5"},
        {2.f, "#0.##", "2"},   {0.05f, "0.0", "0.1"}, {7.f, "000", "007"},   {1.5f, "", "1.5"},
        {1.5f, "x#0", "1.5"},
    };
    for (auto& c : cases) EXPECT_EQ(NumberText::Format(c.v, c.fmt), c.out) << c.v << " " << c.fmt;
}

TEST(NumberText, PlainIsTheShortestForm) {
    EXPECT_EQ(NumberText::Plain(0), "0");
    EXPECT_EQ(NumberText::Plain(-0.f), "0");
    EXPECT_EQ(NumberText::Plain(2.5f), "2.5");
    EXPECT_EQ(NumberText::Plain(-3), "-3");
    EXPECT_EQ(NumberText::Plain(0.1f), "0.1");
}

// The whole text must be a finite number; spaces around it are accepted, but "3x" and "1e99",
// which is beyond the float range, are not.
TEST(NumberText, ParseFloat) {
    EXPECT_EQ(NumberText::ParseFloat("2.6"), 2.6f);
    EXPECT_EQ(NumberText::ParseFloat(" -3 "), -3.f);
    EXPECT_EQ(NumberText::ParseFloat("+4"), 4.f);
    EXPECT_EQ(NumberText::ParseFloat("1e2"), 100.f);
    EXPECT_EQ(NumberText::ParseFloat(".5"), 0.5f);
    for (const char* bad : {"", " ", "abc", "2,5", "1.2.3", "inf", "nan", "1e", "--1", "+-1", "1e99", "3x"})
        EXPECT_FALSE(NumberText::ParseFloat(bad).has_value()) << bad;
}

// A fraction is refused, not truncated, and so is a value too large for an int.
TEST(NumberText, ParseInt) {
    EXPECT_EQ(NumberText::ParseInt("42"), 42);
    EXPECT_EQ(NumberText::ParseInt(" -7"), -7);
    EXPECT_EQ(NumberText::ParseInt("+3"), 3);
    for (const char* bad : {"", "2.5", "abc", "99999999999", "1e3", "+"})
        EXPECT_FALSE(NumberText::ParseInt(bad).has_value()) << bad;
}

}  // namespace
