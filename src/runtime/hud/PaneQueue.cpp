/*
 * Decides when the next pane goes on screen and turns typed text into a checked 32-bit number.
 * Push and Pop report through their results whether the caller must now show the front request, so
 * the caller acts on those results and the queue calls nobody. ParseTypedNumber keeps no state and
 * gives a value of 0 with either failure status.
 */
#include "runtime/hud/PaneQueue.h"

// Appending to a deque leaves its elements where they are, so a pointer from Front() stays good
// across a Push. A Pop of that request or a Clear ends it.
bool PaneQueue::Push(PaneRequest r) {
    items_.push_back(std::move(r));
    return items_.size() == 1;
}

bool PaneQueue::Pop() {
    if (items_.empty()) return false;
    items_.pop_front();
    return !items_.empty();
}

TypedNumber ParseTypedNumber(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    // One sign at most: "+5" gives 5, while "+-5" fails at the second sign in the digit loop.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return {TypedNumber::kNotANumber, 0};
    // Digits beyond what 64 bits hold are still a number, only too large.
    bool overflow = false;
    unsigned long long v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return {TypedNumber::kNotANumber, 0};
        unsigned d = static_cast<unsigned>(c - '0');
        // Tests v * 10 + d against the 64-bit maximum without computing it, since the product
        // itself would wrap. The loop goes on after an overflow, so a letter further along still
        // makes the text not a number.
        if (v > (18446744073709551615ull - d) / 10)
            overflow = true;
        else
            v = v * 10 + d;
    }
    constexpr unsigned long long kMax = 999999999ull;
    constexpr unsigned long long kMinMagnitude = 2147483648ull;
    if (overflow || (!negative && v > kMax) || (negative && v > kMinMagnitude)) return {TypedNumber::kOutOfRange, 0};
    // The magnitude is negated in 64 bits because 2147483648 has no positive 32-bit form; only its
    // negative fits the result.
    long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return {TypedNumber::kOk, static_cast<int32_t>(s)};
}
