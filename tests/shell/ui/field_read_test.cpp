/*
 * Pins down how field text, combo box values and list indices become numbers or names, with an
 * empty optional or a null pointer as the answer when the input does not fit. The two text parsers
 * are driven by lists of literal inputs, and a failing row prints its text in quotes, so a new
 * rule is usually just one more entry.
 */
#include "shell/ui/FieldRead.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <limits>

#include "ui/combobox.h"

namespace {

// 2147483648 is one past INT_MAX and must give no value instead of wrapping or sticking at the
// limit.
TEST(FieldReadTest, WholeAcceptsOnlySignedDecimalDigitsWithinInt32) {
    struct Case {
        const char* text;
        std::optional<int> want;
    } cases[] = {
        {"0", 0}, {"42", 42}, {"+7", 7}, {"-7", -7}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"nan", std::nullopt},
        {"inf", std::nullopt}, {"0x10", std::nullopt}, {"1e3", std::nullopt}, {" 5", std::nullopt},
        {"5 ", std::nullopt}, {"1.5", std::nullopt}, {"+-1", std::nullopt}, {"１２", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldRead::Whole(c.text), c.want) << '"' << c.text << '"';
}

TEST(FieldReadTest, DecimalRefusesNonNumbersAndIgnoresTheLocale) {
    // A locale with a decimal comma must not change what a dot means.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FieldRead::Decimal("2.5"), 2.5);
    EXPECT_EQ(FieldRead::Decimal("-0.25"), -0.25);
    EXPECT_EQ(FieldRead::Decimal("3"), 3.0);
    // "1." and ".5" show that a dot needs digits on both sides, and "1e9" that exponents are
    // refused.
    for (const char* bad : {"", ".", "1.", ".5", "nan", "inf", "-inf", "0x1p3", "1e9", "2,5", "1.2.3"})
        EXPECT_FALSE(FieldRead::Decimal(bad).has_value()) << '"' << bad << '"';
    // setlocale returns null and changes nothing when the locale is not installed, so there is
    // nothing to put back then.
    if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(FieldReadTest, ComboWithADanglingIdReadsTheKeptTextAndNothingForJunk) {
    ui::ComboBox combo;
    combo.SetItems({"a", "b"});
    combo.SetValues({"0", "1"});
    combo.SetValue("1");
    EXPECT_EQ(FieldRead::ComboInt(&combo), 1);
    combo.SetValue("17");  // names no entry: the stored id comes back
    EXPECT_EQ(FieldRead::ComboInt(&combo), 17);
    combo.SetValue("");
    EXPECT_FALSE(FieldRead::ComboInt(&combo).has_value());
    EXPECT_FALSE(FieldRead::ComboInt(nullptr).has_value());
}

TEST(FieldReadTest, NameAtAndClampNeverLeaveTheirRange) {
    std::vector<std::string> names{"s000", "s001"};
    ASSERT_NE(FieldRead::NameAt(names, 1), nullptr);
    EXPECT_EQ(*FieldRead::NameAt(names, 1), "s001");
    EXPECT_EQ(FieldRead::NameAt(names, 2), nullptr);
    EXPECT_EQ(FieldRead::NameAt(names, -1), nullptr);
    EXPECT_EQ(FieldRead::NameAt({}, 0), nullptr);
    // NaN compares false with both bounds, so it needs an answer of its own: the lower bound.
    EXPECT_EQ(FieldRead::ClampToInt(std::numeric_limits<double>::quiet_NaN(), -9, 9), -9);
    // Converting 1e300 straight to int is undefined in C++, so the clamp has to come before the
    // conversion.
    EXPECT_EQ(FieldRead::ClampToInt(1e300, -9, 9), 9);
    EXPECT_EQ(FieldRead::ClampToInt(2.9, -9, 9), 2);
    // Truncation goes towards zero: -2.9 becomes -2, where rounding down would give -3.
    EXPECT_EQ(FieldRead::ClampToInt(-2.9, -9, 9), -2);
}

}  // namespace
