/*
 * Runs a table of texts through two independent checks, one on the characters of a package name
 * and one on whether the first character is a digit.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/states/StateManager.h"

namespace {

struct TextCase {
    std::string text;
    bool legal;        // isLegalNumber
    bool firstNumber;  // firstIsNumber
};

class UtilityChecks : public ::testing::TestWithParam<TextCase> {};

// The two answers do not depend on each other: "2a b" starts with a digit although its space makes
// it illegal.
TEST_P(UtilityChecks, PackageNameCharactersAndLeadingDigit) {
    EXPECT_EQ(Utility::isLegalNumber(GetParam().text), GetParam().legal);
    EXPECT_EQ(Utility::firstIsNumber(GetParam().text), GetParam().firstNumber);
}

// Only the character set counts, so "..." and the empty text pass. The last literal is split
// because a hex escape would otherwise take in the letters abc as further digits.
INSTANTIATE_TEST_SUITE_P(Names, UtilityChecks,
                         ::testing::Values(TextCase{"com.game.app1", true, false},
                                           TextCase{"Com.Game.APP", true, false},
                                           TextCase{"1abc.d", true, true},
                                           TextCase{"9", true, true},
                                           TextCase{"...", true, false},
                                           TextCase{"", true, false},
                                           TextCase{"com.game-app", false, false},
                                           TextCase{"com game", false, false},
                                           TextCase{"com.游戏", false, false},
                                           TextCase{"com_game", false, false},
                                           TextCase{"a/b", false, false},
                                           TextCase{"2a b", false, true},
                                           TextCase{"\xef\xbc\x91" "abc", false, false}));  // a full-width digit

}  // namespace
