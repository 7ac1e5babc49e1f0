/*
 * Evaluates an infix expression in one pass over two stacks, operators and operands. Calculate
 * cuts the text into tokens and checks which may follow which, AddOpt holds operators back until
 * rank or a parenthesis releases them, and Merger puts a result in place of its two operands. The
 * stacks are members that Calculate clears at its start, so one object serves one evaluation at a
 * time.
 */
#include "shell/utils/Calculator.h"

#include <charconv>
#include <string>

namespace {

// Rank 0 means "not an operator" and covers the parentheses too; Calculate uses it to recognise
// tokens.
int Rank(char op) {
    switch (op) {
        case '+':
        case '-': return 1;
        case '*':
        case '/': return 2;
        default: return 0;
    }
}

}  // namespace

void Calculator::Merger(float value) { SuffixStack.push_back(value); }

void Calculator::Merger(char opt) {
    if (SuffixStack.size() < 2) throw std::invalid_argument(std::string("missing operand for '") + opt + "'");
    // The right operand was pushed last and comes off first: for "7-2", b is 2 and a is 7.
    float b = SuffixStack.back();
    SuffixStack.pop_back();
    float a = SuffixStack.back();
    SuffixStack.pop_back();
    float r;
    switch (opt) {
        case '+': r = a + b; break;
        case '-': r = a - b; break;
        case '*': r = a * b; break;
        case '/': r = a / b; break;
        default: throw std::invalid_argument(std::string("unknown operator '") + opt + "'");
    }
    SuffixStack.push_back(r);
}

void Calculator::AddOpt(char opt) {
    if (opt == '(') {
        OptStack.push_back(opt);
        return;
    }
    if (opt == ')') {
        // Applies all that waits since the matching "(", which leaves the group's value as a
        // single operand.
        while (!OptStack.empty() && OptStack.back() != '(') {
            char top = OptStack.back();
            OptStack.pop_back();
            Merger(top);
        }
        if (OptStack.empty()) throw std::invalid_argument("unbalanced ')'");
        OptStack.pop_back();
        return;
    }
    if (Rank(opt) == 0) throw std::invalid_argument(std::string("unknown operator '") + opt + "'");
    // ">=" keeps equal ranks running from the left: in "8-3-2" the second "-" first turns 8-3 into
    // 5, giving 3. With ">" it would be 8-(3-2) = 7.
    while (!OptStack.empty() && OptStack.back() != '(' && Rank(OptStack.back()) >= Rank(opt)) {
        char top = OptStack.back();
        OptStack.pop_back();
        Merger(top);
    }
    OptStack.push_back(opt);
}

float Calculator::Calculate(std::string_view expression) {
    OptStack.clear();
    SuffixStack.clear();
    std::string number;
    // What the last token was, so that "2 3", "2(" and "+*" are refused.
    enum class Last { Start, Number, Operator, Open, Close } last = Last::Start;
    // Ends the number being collected, if there is one. A blank leaves `last` alone, which is how
    // the 3 in "2 3" is refused.
    auto flush = [&] {
        if (number.empty()) return;
        float v = 0;
        auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
        // The whole text must be used up; "1.2.3" stops at its second point.
        if (ec != std::errc() || p != number.data() + number.size())
            throw std::invalid_argument("not a number: " + number);
        if (last == Last::Number || last == Last::Close) throw std::invalid_argument("missing operator before " + number);
        Merger(v);
        number.clear();
        last = Last::Number;
    };
    for (char c : expression) {
        if ((c >= '0' && c <= '9') || c == '.') {
            number.push_back(c);
            continue;
        }
        flush();
        if (c == ' ' || c == '\t') continue;
        if (c == '(') {
            if (last == Last::Number || last == Last::Close) throw std::invalid_argument("missing operator before '('");
            AddOpt(c);
            last = Last::Open;
        } else if (c == ')') {
            if (last != Last::Number && last != Last::Close) throw std::invalid_argument("missing operand before ')'");
            AddOpt(c);
            last = Last::Close;
        } else if (Rank(c) > 0) {
            // This refuses a leading sign as well: "-3" has to be written "0-3".
            if (last != Last::Number && last != Last::Close)
                throw std::invalid_argument(std::string("missing operand before '") + c + "'");
            AddOpt(c);
            last = Last::Operator;
        } else {
            throw std::invalid_argument(std::string("unexpected character '") + c + "'");
        }
    }
    // A number at the very end has no character after it to trigger the flush.
    flush();
    if (last != Last::Number && last != Last::Close) throw std::invalid_argument("incomplete expression");
    // For "2+3*(4-1)" the operands here are 2, 3, 3 with "+" and "*" waiting: 3*3 = 9, then 2+9 =
    // 11.
    while (!OptStack.empty()) {
        char top = OptStack.back();
        OptStack.pop_back();
        if (top == '(') throw std::invalid_argument("unbalanced '('");
        Merger(top);
    }
    if (SuffixStack.size() != 1) throw std::invalid_argument("incomplete expression");
    return SuffixStack.back();
}
