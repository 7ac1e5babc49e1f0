// The pane queue's order and the number pane's reading of typed text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/hud/PaneQueue.h"

namespace {

// Push answers true only for the request that finds the queue empty, so the caller knows to show
// it at once. Pop drops the front and answers whether another request waits behind it: true, true,
// then false for the third. On an empty queue Front gives null and Pop just answers false.
TEST(PaneQueueTest, OneAtATimeInOrder) {
    PaneQueue q;
    std::vector<std::string> shown;
    auto req = [](int type, std::string text) {
        PaneRequest r;
        r.type = type;
        r.content = {std::move(text)};
        return r;
    };
    EXPECT_TRUE(q.Push(req(PaneRequest::kWindow, "first")));
    EXPECT_FALSE(q.Push(req(PaneRequest::kBubble, "second")));
    EXPECT_FALSE(q.Push(req(PaneRequest::kChoices, "third")));
    ASSERT_NE(q.Front(), nullptr);
    EXPECT_EQ(q.Front()->content[0], "first");
    EXPECT_TRUE(q.Pop());
    EXPECT_EQ(q.Front()->content[0], "second");
    EXPECT_TRUE(q.Pop());
    EXPECT_EQ(q.Front()->type, PaneRequest::kChoices);
    EXPECT_FALSE(q.Pop());
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.Front(), nullptr);
    EXPECT_FALSE(q.Pop());  // nothing to close
}

// The range is lopsided: typed positives end at 999999999, while negatives reach INT32_MIN. The
// limit is on the value and not on the length, since eighteen characters with nine leading zeros
// still pass.
TEST(PaneQueueTest, TypedNumbers) {
    struct Case {
        const char* text;
        TypedNumber::Status status;
        int32_t value;
    } cases[] = {
        {"-5", TypedNumber::kOk, -5},
        {"0", TypedNumber::kOk, 0},
        {"+3", TypedNumber::kOk, 3},
        {"999999999", TypedNumber::kOk, 999999999},
        {"000000000999999999", TypedNumber::kOk, 999999999},
        {"-2147483648", TypedNumber::kOk, INT32_MIN},
        {"1000000000", TypedNumber::kOutOfRange, 0},
        {"-2147483649", TypedNumber::kOutOfRange, 0},
        {"-3000000000", TypedNumber::kOutOfRange, 0},
        {"99999999999999999999999", TypedNumber::kOutOfRange, 0},
        {"abc", TypedNumber::kNotANumber, 0},
        {"", TypedNumber::kNotANumber, 0},
        {"-", TypedNumber::kNotANumber, 0},
        {"12a", TypedNumber::kNotANumber, 0},
        {" 12", TypedNumber::kNotANumber, 0},
        {"1.5", TypedNumber::kNotANumber, 0},
        {"１２", TypedNumber::kNotANumber, 0},  // full-width digits
    };
    // A number too long for any integer type must still come out as out of range, not as malformed
    // text.
    for (const Case& c : cases) {
        TypedNumber n = ParseTypedNumber(c.text);
        EXPECT_EQ(n.status, c.status) << c.text;
        // The zeros in the refused rows are filler. The value counts only with kOk.
        if (c.status == TypedNumber::kOk) {
            EXPECT_EQ(n.value, c.value) << c.text;
        }
    }
}

}  // namespace
