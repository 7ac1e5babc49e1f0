/*
 * Parses hex colour text by gathering the digits into one 32-bit number and then cutting it into
 * bytes.
 */
#include "engine/math.h"

#include <cstring>

namespace eng {

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return {};
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return {};
    uint32_t v = 0;
    for (size_t i = 1; i <= n; ++i) {
        char c = hex[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return {};
        v = v * 16 + static_cast<uint32_t>(d);
    }
    // "#80FF0000" gives alpha 128 and red 255; six digits leave no alpha byte, so it becomes
    // opaque.
    uint8_t a = n == 8 ? static_cast<uint8_t>(v >> 24) : 255;
    return FromRGBA8(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), a);
}

}  // namespace eng
