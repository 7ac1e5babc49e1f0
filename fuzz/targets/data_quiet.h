#pragma once
// The data layer's settings for one fuzz input: editor mode, no log lines, a
// fixed clock and device id; what was set before comes back afterwards.
#include <string>

#include "common.h"
#include "data/config.h"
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

}  // namespace fuzzentry
