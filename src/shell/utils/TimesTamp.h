#pragma once
// Unix time stamps and the date and duration texts the project screens show.
#include <string>
#include <string_view>

class TimesTamp {
public:
    // A calendar date and time of day with no time zone attached; what it
    // means (local or UTC) is said by the function that makes it.
    struct DateTime {
        int year = 1970, month = 1, day = 1;
        int hour = 0, minute = 0, second = 0;
        bool operator==(const DateTime&) const = default;
        // "yyyy/MM/dd HH:mm:ss"
        std::string ToString() const;
    };

    // Current Unix time rounded to the nearest second, as decimal text.
    static std::string GetTimeStamp();
    // Unix time of a local date-time (the local epoch subtracted), saturated
    // to the range of int.
    static int ConvertDateTimeInt(const DateTime& time);
    // Local date-time of a Unix time in decimal seconds; the current local
    // date-time when the text is not a whole number or out of range.
    static DateTime GetTime(std::string_view timeStamp);
    // GetTime(timestamp) as "yyyy/MM/dd".
    static std::string GetTimeFormat(std::string_view timestamp);
    // A duration as Chinese text ("1天0小时0分0秒"); a non-zero type leaves out
    // the seconds of durations of an hour or more.
    static std::string parseTimeSeconds(int t, int type);
    // Current Unix time in whole seconds, counted from the UTC calendar fields.
    static std::string xDateSeconds();
    // A date-time from seconds since 1 January 2000 counted in 365-day years
    // with the leap days subtracted afterwards.
    static DateTime GetGMTDateTime(int Value);
};
