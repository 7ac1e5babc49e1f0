/*
 * Runs infix expressions through Calculate and compares the floats exactly, which is why the
 * expected values are computed in single precision too. Input that isn't a full expression must
 * raise std::invalid_argument. The last test works the two public stacks directly, showing that an
 * operator waits until a later one forces it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/utils/Calculator.h"

namespace {

TEST(CalculatorTest, PrecedenceAndOrder) {
    struct Case {
        const char* expr;
        float value;
    };
    const Case cases[] = {
        {"7", 7.f},
        {"2-3-4", -5.f},  // left to right
        {"2+3*4", 14.f},  // * before +
        {"2*3+4", 10.f},
        {"8/4/2", 1.f},
        {"10-2*3+1", 5.f},
        {"(2+3)*4", 20.f},
        {"2*(3+(4-1))/3", 4.f},
        {"((1))", 1.f},
        {"1.5*2", 3.f},
        {".5+1.", 1.5f},
        {" 2 + 3 ", 5.f},
        {"1/3", 1.f / 3.f},  // single precision
        {"0.1+0.2", 0.1f + 0.2f},
    };
    // One calculator serves all the cases, so anything an expression left behind would spoil the
    // next result.
    Calculator calc;
    for (const auto& c : cases) EXPECT_EQ(calc.Calculate(c.expr), c.value) << c.expr;
}

TEST(CalculatorTest, MalformedExpressionsAreRefused) {
    const char* bad[] = {"", "2+", "*3", "(2", "2)", "()", "1.2.3", "2a", "2 3", "2(3)", "(2)3", "-3", "."};
    for (const char* b : bad) {
        Calculator calc;
        EXPECT_THROW(calc.Calculate(b), std::invalid_argument) << b;
    }
    // The calculator is usable again after a refusal.
    Calculator calc;
    EXPECT_THROW(calc.Calculate("(1+"), std::invalid_argument);
    EXPECT_EQ(calc.Calculate("1+1"), 2.f);
}

TEST(CalculatorTest, StacksByHand) {
    Calculator calc;
    calc.Merger(2.f);
    calc.AddOpt('*');
    calc.Merger(3.f);
    calc.AddOpt('-');  // applies the waiting '*' first
    EXPECT_EQ(calc.SuffixStack, (std::vector<float>{6.f}));
    EXPECT_EQ(calc.OptStack, (std::vector<char>{'-'}));
    calc.Merger(4.f);
    // The char overload applies an operator to the two topmost operands, the later one on the
    // right: 6 - 4 = 2.
    calc.Merger('-');
    EXPECT_EQ(calc.SuffixStack, (std::vector<float>{2.f}));
    EXPECT_THROW(calc.Merger('+'), std::invalid_argument) << "one operand left";
}

}  // namespace
