#pragma once
// Evaluates arithmetic texts such as "2+3*(4-1)" in single precision:
// "*" and "/" before "+" and "-", equal ranks from left to right.
#include <stdexcept>
#include <string_view>
#include <vector>

class Calculator {
public:
    // Raises std::invalid_argument for a malformed expression (an unknown
    // character, a number like "1.2.3", a missing operand or parenthesis).
    float Calculate(std::string_view expression);

    // Pushes an operand.
    void Merger(float value);
    // Applies an operator to the two topmost operands.
    void Merger(char opt);
    // Takes an operator (or parenthesis) into the operator stack, first
    // applying the waiting operators of the same or higher rank.
    void AddOpt(char opt);

    std::vector<char> OptStack;
    std::vector<float> SuffixStack;
};
