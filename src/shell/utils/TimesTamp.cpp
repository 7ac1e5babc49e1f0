/*
 * Turns Unix times into calendar dates and back, and formats dates and durations as text. Local
 * conversions go through the C library and its time zone, while GetGMTDateTime uses pure day
 * arithmetic that no zone affects. Text input that cannot be used falls back to the current local
 * time instead of failing. The functions keep no state between calls.
 */
#include "shell/utils/TimesTamp.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Taking 399 off a negative year makes the division round
    // down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // For 1970-01-01 the year is 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 gives 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil; secondOfDay must lie in 0..86399.
TimesTamp::DateTime CivilFromDays(int64_t z, int secondOfDay) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365. On the last day of an era,
    // 146096, this is 145999 / 365 = 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    TimesTamp::DateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March as 0, so 10 and 11 are January and February, and the year line below
    // adds 1 for them.
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = secondOfDay / 3600;
    t.minute = secondOfDay / 60 % 60;
    t.second = secondOfDay % 60;
    return t;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Rounds down where plain division rounds towards zero: FloorDiv(-1, 31536000) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<TimesTamp::DateTime> LocalOf(int64_t unix) {
    std::time_t t = static_cast<std::time_t>(unix);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    TimesTamp::DateTime d;
    d.year = tm.tm_year + 1900;
    // Keeps years within the four digits that the date texts pad to.
    if (d.year < 1 || d.year > 9999) return std::nullopt;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

TimesTamp::DateTime LocalNow() {
    std::time_t now = std::time(nullptr);
    if (auto d = LocalOf(static_cast<int64_t>(now))) return *d;
    // Reached only if the clock's time has no usable local form; the result is then 1970/01/01
    // 00:00:00.
    return {};
}

std::string Pad(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

}  // namespace

std::string TimesTamp::DateTime::ToString() const {
    return Pad(year, 4) + "/" + Pad(month, 2) + "/" + Pad(day, 2) + " " + Pad(hour, 2) + ":" + Pad(minute, 2) + ":" +
           Pad(second, 2);
}

std::string TimesTamp::GetTimeStamp() {
    using namespace std::chrono;
    double s = duration<double>(system_clock::now().time_since_epoch()).count();
    return std::to_string(std::llround(s));
}

int TimesTamp::ConvertDateTimeInt(const DateTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // A negative value lets mktime work out from the zone's rules whether daylight saving applies.
    tm.tm_isdst = -1;
    long long v = static_cast<long long>(std::mktime(&tm));
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

TimesTamp::DateTime TimesTamp::GetTime(std::string_view timeStamp) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(timeStamp.data(), timeStamp.data() + timeStamp.size(), v);
    // The number must fill the whole text, so "12x", " 12" and "" all fall through to the current
    // time. A leading minus is accepted.
    if (ec == std::errc() && p == timeStamp.data() + timeStamp.size() && !timeStamp.empty())
        if (auto d = LocalOf(v)) return *d;
    return LocalNow();
}

// Unusable text therefore gives today's date, not an empty string.
std::string TimesTamp::GetTimeFormat(std::string_view timestamp) {
    DateTime d = GetTime(timestamp);
    return Pad(d.year, 4) + "/" + Pad(d.month, 2) + "/" + Pad(d.day, 2);
}

std::string TimesTamp::parseTimeSeconds(int t, int type) {
    auto s = [](long long v) { return std::to_string(v); };
    long long v = t;
    if (v >= 86400) {
        // Each unit is what the larger ones leave over: 90061 gives 1 day, 1 hour, 1 minute and,
        // for type 0, 1 second.
        std::string out = s(v / 86400) + "天" + s(v % 86400 / 3600) + "小时" + s(v % 3600 / 60) + "分";
        if (type == 0) out += s(v % 60) + "秒";
        return out;
    }
    if (v >= 3600) {
        std::string out = s(v / 3600) + "小时" + s(v % 3600 / 60) + "分";
        if (type == 0) out += s(v % 60) + "秒";
        return out;
    }
    if (v >= 60) return s(v / 60) + "分" + s(v % 60) + "秒";
    // Negative durations also end here and keep their sign, as in -5 followed by the unit.
    return s(v) + "秒";
}

std::string TimesTamp::xDateSeconds() {
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    int year = tm.tm_year + 1900;
    // The table holds the days before each month of a common year; this year's leap day is added
    // from March on, so 1 March 2024 gives 59 + 1 + 0 = 60.
    long long days = kDaysBefore[tm.tm_mon] + (tm.tm_mon >= 2 && IsLeap(year) ? 1 : 0) + (tm.tm_mday - 1);
    for (int y = 1970; y < year; ++y) days += IsLeap(y) ? 366 : 365;
    long long secs = tm.tm_sec + 60LL * tm.tm_min + 3600LL * tm.tm_hour + 86400LL * days;
    return std::to_string(secs);
}

TimesTamp::DateTime TimesTamp::GetGMTDateTime(int Value) {
    constexpr int64_t kYear = 31536000;
    const int64_t v = Value;
    const int64_t year = 2000 + FloorDiv(v, kYear);
    // Leap years among 2000 .. year-1 (2000 itself included).
    int64_t leaps = 0;
    // An int reaches no further than 2068, so every fourth year is a leap year here and the
    // exception of 2100 is never met.
    if (year > 2000) leaps = (year - 1 - 2000) / 4 + 1;
    const int64_t r = v - FloorDiv(v, kYear) * kYear;
    const int64_t day = r / 86400;
    const int secondOfDay = static_cast<int>(r % 86400);
    // The day may go below zero, which steps back into the year before: 31536000 gives 2001 with
    // day 0 and one leap day, hence 31 December 2000.
    return CivilFromDays(DaysFromCivil(year, 1, 1) + day - leaps, secondOfDay);
}
