/*
 * Small value types for positions, colours and rectangles, passed around by copy. Their equality
 * operators compare exactly, without a tolerance, so results of different calculations may differ
 * by rounding alone.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

// Colour with float channels in [0, 1].
struct Color {
    // The defaults make an empty Color{} opaque white, which FromHex relies on for bad input.
    float r = 1, g = 1, b = 1, a = 1;
    static Color FromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // "#RRGGBB" or "#AARRGGBB"; anything else gives white.
    static Color FromHex(const char* hex);
    uint8_t R8() const { return To8(r); }
    uint8_t G8() const { return To8(g); }
    uint8_t B8() const { return To8(b); }
    uint8_t A8() const { return To8(a); }
    friend bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

private:
    static uint8_t To8(float v) {
        // Clamped first, because a value outside 0 to 255 would not fit the byte. Rounding then
        // turns 0.5 (127.5) into 128, and a channel made by FromRGBA8 comes back as the same byte.
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(std::lround(v * 255.f));
    }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // Left and bottom edges count, right and top don't, so a point on the border of two adjoining
    // rectangles belongs to one of them. With x 0 and w 10, 0 is inside and 10 is not; a zero size
    // contains nothing.
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
};

struct RectInt {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const RectInt& a, const RectInt& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
};

}  // namespace eng
