/*
 * Checks the conversions between Unix seconds, calendar dates and display texts in TimesTamp. The
 * fixture sets the time zone for each test and restores it afterwards, which makes the local dates
 * the same on every machine. Tests that read the real clock take a reading before and after the
 * call and accept anything in between.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/utils/TimesTamp.h"

namespace {

using DT = TimesTamp::DateTime;

long long ToLong(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number. EXPECT is used because ASSERT needs a function that returns
    // void.
    EXPECT_TRUE(ec == std::errc() && p == s.data() + s.size()) << s;
    return v;
}

// Pins the local time zone to UTC+8 (no daylight saving), as on the phones
// the program was made for.
class TimesTampTest : public ::testing::Test {
protected:
    // POSIX counts the offset westwards, so "CST-8" means eight hours ahead of UTC. The old value
    // is copied to a string because setenv may invalidate the pointer from getenv.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) oldTz_ = tz;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    void TearDown() override {
        if (hadTz_)
            ::setenv("TZ", oldTz_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Kept apart from the text so that an unset TZ is removed again and not restored as an empty
    // one.
    bool hadTz_ = false;
    std::string oldTz_;
};

TEST_F(TimesTampTest, ParseTimeSeconds) {
    struct Case {
        int t, type;
        const char* text;
    };
    // A non-zero type drops the seconds once there are hours. Leading zero units are left out,
    // lower ones are kept. 90061 is 86400 + 3600 + 60 + 1, one of each unit.
    const Case cases[] = {
        {0, 0, "0秒"},
        {59, 0, "59秒"},
        {59, 1, "59秒"},
        {61, 0, "1分1秒"},
        {61, 1, "1分1秒"},
        {3599, 1, "59分59秒"},
        {3600, 0, "1小时0分0秒"},
        {3600, 1, "1小时0分"},
        {86399, 0, "23小时59分59秒"},
        {86400, 0, "1天0小时0分0秒"},
        {86400, 1, "1天0小时0分"},
        {90061, 0, "1天1小时1分1秒"},
        {90061, 2, "1天1小时1分"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimesTamp::parseTimeSeconds(c.t, c.type), c.text) << c.t << "/" << c.type;
}

TEST_F(TimesTampTest, GetTimeIsLocal) {
    EXPECT_EQ(TimesTamp::GetTime("0"), (DT{1970, 1, 1, 8, 0, 0}));
    EXPECT_EQ(TimesTamp::GetTime("1700000000"), (DT{2023, 11, 15, 6, 13, 20}));
    // Eight hours before the epoch is local midnight.
    EXPECT_EQ(TimesTamp::GetTime("-28800"), (DT{1970, 1, 1, 0, 0, 0}));
    EXPECT_EQ(TimesTamp::GetTimeFormat("1700000000"), "2023/11/15");
    EXPECT_EQ(TimesTamp::GetTimeFormat("951753600"), "2000/02/29");
}

TEST_F(TimesTampTest, GetTimeFormatFallsBackToToday) {
    // The last value fits in 64 bits but lies in a year with five digits.
    const char* bad[] = {"", "abc", "12.5", " 12", "99999999999999999999", "300000000000"};
    for (const char* b : bad) {
        std::string before = TimesTamp::GetTimeFormat(TimesTamp::GetTimeStamp());
        std::string got = TimesTamp::GetTimeFormat(b);
        std::string after = TimesTamp::GetTimeFormat(TimesTamp::GetTimeStamp());
        // Today is read on both sides of the call, since midnight may pass in between.
        EXPECT_TRUE(got == before || got == after) << "'" << b << "' gave " << got;
    }
}

TEST_F(TimesTampTest, ConvertDateTimeIntUndoesGetTime) {
    EXPECT_EQ(TimesTamp::ConvertDateTimeInt(DT{1970, 1, 1, 8, 0, 0}), 0);
    EXPECT_EQ(TimesTamp::ConvertDateTimeInt(DT{2023, 11, 15, 6, 13, 20}), 1700000000);
    for (const char* s : {"0", "86399", "1234567890", "2000000000"})
        EXPECT_EQ(std::to_string(TimesTamp::ConvertDateTimeInt(TimesTamp::GetTime(s))), s);
    EXPECT_EQ(TimesTamp::ConvertDateTimeInt(DT{2100, 1, 1, 0, 0, 0}), INT32_MAX) << "saturates past 2038";
}

TEST_F(TimesTampTest, CurrentTimeStamps) {
    long long before = static_cast<long long>(std::time(nullptr));
    long long stamp = ToLong(TimesTamp::GetTimeStamp());
    long long counted = ToLong(TimesTamp::xDateSeconds());
    long long after = static_cast<long long>(std::time(nullptr));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after + 1);  // rounded to the nearest second
    EXPECT_GE(counted, before);
    EXPECT_LE(counted, after);
}

TEST_F(TimesTampTest, GetGMTDateTime) {
    struct Case {
        int value;
        DT expected;
    };
    // The count starts at 2000-01-01 and ignores the local zone. In the fifth case 1835 days less
    // the 1827 of 2000 to 2004 leave 8, hence 9 January.
    const Case cases[] = {
        {0, {2000, 1, 1, 0, 0, 0}},
        {3661, {2000, 1, 1, 1, 1, 1}},
        {86400 * 59 + 3600, {2000, 2, 29, 1, 0, 0}},
        {31536000, {2000, 12, 31, 0, 0, 0}},  // 2000 had 366 days
        {31536000 * 5 + 86400 * 10 + 61, {2005, 1, 9, 0, 1, 1}},
        {-1, {1999, 12, 31, 23, 59, 59}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimesTamp::GetGMTDateTime(c.value), c.expected)
            << c.value << " gave " << TimesTamp::GetGMTDateTime(c.value).ToString();
}

}  // namespace
