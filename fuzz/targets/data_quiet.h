#pragma once
// The data layer's settings for one fuzz input: editor mode, no log lines, a
// fixed clock and device id; what was set before comes back afterwards.
#include <string>

#include "common.h"
#include "data/config.h"
#include "data/core/codec.h"
#include "data/platform.h"

namespace fuzzentry {

// Editor mode, no log lines, a fixed clock and device id for the length of
// one input; what was set before comes back afterwards.
class Quiet {
public:
    Quiet() : game_(Config::isGame.load()) {
        Config::isGame = false;
        DataPlatform::SetClock([] {
            LocalTime t;
            t.year = 2024;
            t.month = 5;
            t.day = 17;
            t.hour = 14;
            t.minute = 32;
            return t;
        });
        DataPlatform::SetDeviceId([] { return std::string("fuzz-device"); });
        DataPlatform::SetToast([](const std::string&) {});
    }
    ~Quiet() {
        DataPlatform::Reset();
        Config::isGame = game_;
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    QuietLog log_;
    bool game_;
};

// Aborts unless a and b are equal records, showing where their texts part.
template <class T>
void CheckSame(const T& a, const T& b, const std::string& what) {
    if (RecordsEqual(a, b)) return;
    const std::string ta = JsonMapper::ToJson(a), tb = JsonMapper::ToJson(b);
    size_t at = 0;
    while (at < ta.size() && at < tb.size() && ta[at] == tb[at]) ++at;
    const size_t from = at > 60 ? at - 60 : 0;
    Finding(what + "\n  held: ..." + ta.substr(from, 160) + "\n  read: ..." + tb.substr(from, 160));
}

}  // namespace fuzzentry
