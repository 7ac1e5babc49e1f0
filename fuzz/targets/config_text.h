#pragma once
// Fuzz entry for "config.txt", the start-up record of a package (editor or
// game), read the way start-up reads it.
#include <string>
#include <string_view>

#include "data_quiet.h"
#include "data/core/codec.h"
#include "shell/launch/Launch.h"

namespace fuzzentry {

// A record that reads is written as publishing writes it and reads the same.
inline void ConfigText(std::string_view bytes) {
    Quiet quiet;
    auto rec = Launch::ParseConfig(std::string(bytes));
    if (!rec) return;
    const std::string ascii = rec->ToAsciiText();
    for (unsigned char c : ascii) Check(c >= 0x20 && c < 0x7F, "config.txt written with a byte outside ASCII");
    auto back = Launch::ParseConfig(ascii);
    Check(back.has_value(), "config.txt as written does not read");
    CheckSame(*rec, *back, "config.txt written and read back differs");
}

}  // namespace fuzzentry
