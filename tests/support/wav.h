#pragma once
// Small WAV files made in memory for audio tests.
#include <cmath>
#include <cstdint>
#include <string>

namespace qtest {

// 16-bit mono PCM: a quiet sine of `seconds` at `rate` samples a second.
inline std::string MakeWav(double seconds, int rate = 22050) {
    uint32_t frames = static_cast<uint32_t>(seconds * rate);
    uint32_t dataBytes = frames * 2;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        auto s = static_cast<int16_t>(2000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
        u16(static_cast<uint16_t>(s));
    }
    return out;
}

}  // namespace qtest
