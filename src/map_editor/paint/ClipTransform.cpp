#include "map_editor/paint/ClipTransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/image.h"
#include "engine/texture.h"
#include "shell/media/SaveImage.h"
#include "shell/ui/FieldRead.h"
#include "ui/utf8.h"

namespace clip {

int ReadScale(std::string_view text, int previous) {
    const std::optional<double> v = FieldRead::Decimal(text);
    if (!v) return previous;
    const double t = std::trunc(*v);
    if (t >= 100) return 100;
    if (t <= -100) return -100;
    if (t == 0) return 1;
    return static_cast<int>(t);
}

ShownSize SizeShown(int w, int h, int scalex, int scaley, bool tileset) {
    const double sw = std::abs(scalex * static_cast<double>(w) / 100.0);
    const double sh = std::abs(scaley * static_cast<double>(h) / 100.0);
    if (!tileset) return {sw, sh};
    const double rows = std::ceil(sh / kTileSide), strips = std::ceil(sw / kTilesetWidth);
    return {static_cast<double>(kTilesetWidth), rows * strips * kTileSide};
}

std::string SizeText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {
// Quarter turns clockwise for an angle that is a multiple of 90, else -1.
int QuarterTurns(int angle) {
    const int a = ((angle % 360) + 360) % 360;
    return a % 90 == 0 ? a / 90 : -1;
}

// |n * percent / 100| truncated, in whole numbers so that no rounding of a
// product of floats loses a pixel; at least 1.
int Scaled(int n, int percent) {
    const long long v = std::llabs(static_cast<long long>(n) * percent) / 100;
    return static_cast<int>(std::clamp<long long>(v, 1, 1 << 20));
}
}  // namespace

Size OutputSize(int w, int h, int scalex, int scaley, int angle) {
    const int sw = Scaled(w, scalex), sh = Scaled(h, scaley);
    const int q = QuarterTurns(angle);
    if (q >= 0) return q % 2 ? Size{sh, sw} : Size{sw, sh};
    // Other angles: the bounding box of the turned picture.
    const double r = angle * 3.14159265358979323846 / 180.0;
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    return {std::max(1, static_cast<int>(sw * c + sh * s)), std::max(1, static_cast<int>(sw * s + sh * c))};
}

std::shared_ptr<eng::Texture> Transform(const eng::Texture& src, int scalex, int scaley, int angle) {
    const int W = src.width(), H = src.height();
    if (W <= 0 || H <= 0) return nullptr;
    const Size out = OutputSize(W, H, scalex, scaley, angle);
    const int q = QuarterTurns(angle);
    // The rotation that undoes the clockwise turn, as cos and sin of the
    // counterclockwise angle; exact for quarter turns.
    double c, s;
    if (q >= 0) {
        static constexpr int kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
        c = kCos[q], s = kSin[q];
    } else {
        const double r = angle * 3.14159265358979323846 / 180.0;
        c = std::cos(r), s = std::sin(r);
    }
    // The picture's extent before turning: for quarter turns the output's own
    // (so the picture fills it exactly), else the scaled size.
    double ex, ey;
    if (q >= 0) {
        ex = q % 2 ? out.height : out.width;
        ey = q % 2 ? out.width : out.height;
    } else {
        ex = std::abs(W * scalex / 100.0);
        ey = std::abs(H * scaley / 100.0);
    }
    const double gx = scalex < 0 ? -1 : 1, gy = scaley < 0 ? -1 : 1;
    auto tex = eng::Texture::Create(out.width, out.height, "ClipOutput");
    eng::Image& dst = tex->image();
    const eng::Image& img = src.image();
    // u and v are affine in the output pixel: u = u0 + ux * i + uy * j with
    // (i, j) counted from the bottom-left, y up.
    const double cx = out.width / 2.0, cy = out.height / 2.0;
    auto uvAt = [&](double px, double py, double& u, double& v) {
        const double rx = c * px - s * py, ry = s * px + c * py;
        u = 0.5 + gx * rx / ex;
        v = 0.5 + gy * ry / ey;
    };
    double u0, v0, u1, v1, u2, v2;
    uvAt(0.5 - cx, 0.5 - cy, u0, v0);
    uvAt(1.5 - cx, 0.5 - cy, u1, v1);
    uvAt(0.5 - cx, 1.5 - cy, u2, v2);
    const double ux = u1 - u0, vx = v1 - v0, uy = u2 - u0, vy = v2 - v0;
    for (int j = 0; j < out.height; ++j) {
        uint8_t* d = dst.PixelPtr(0, out.height - 1 - j);
        for (int i = 0; i < out.width; ++i, d += 4) {
            const double u = u0 + ux * i + uy * j, v = v0 + vx * i + vy * j;
            if (u < -1e-9 || u > 1 + 1e-9 || v < -1e-9 || v > 1 + 1e-9) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Texel coordinates, rows from the bottom; edges clamped.
            const double tx = std::clamp(u * W - 0.5, 0.0, W - 1.0), ty = std::clamp(v * H - 0.5, 0.0, H - 1.0);
            int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
            double ax = tx - x0, ay = ty - y0;
            // Within a hair of a texel centre the texel itself, so that whole
            // turns and mirrors copy pixels exactly.
            if (ax < 1e-6) ax = 0;
            if (ay < 1e-6) ay = 0;
            if (ax > 1 - 1e-6) ax = 0, ++x0;
            if (ay > 1 - 1e-6) ay = 0, ++y0;
            x0 = std::min(x0, W - 1), y0 = std::min(y0, H - 1);
            if (ax == 0 && ay == 0) {
                // On a texel centre (every pixel of a whole turn or mirror).
                const uint8_t* t = img.PixelPtr(x0, H - 1 - y0);
                d[0] = t[0], d[1] = t[1], d[2] = t[2], d[3] = t[3];
                continue;
            }
            const int x1 = std::min(x0 + 1, W - 1), y1 = std::min(y0 + 1, H - 1);
            const uint8_t* p[4] = {img.PixelPtr(x0, H - 1 - y0), img.PixelPtr(x1, H - 1 - y0),
                                   img.PixelPtr(x0, H - 1 - y1), img.PixelPtr(x1, H - 1 - y1)};
            const double wgt[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
            double r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < 4; ++k) {
                const double pa = p[k][3] * wgt[k];
                r += p[k][0] * pa, g += p[k][1] * pa, b += p[k][2] * pa, a += pa;
            }
            if (a <= 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            d[0] = static_cast<uint8_t>(std::clamp(r / a + 0.5, 0.0, 255.0));
            d[1] = static_cast<uint8_t>(std::clamp(g / a + 0.5, 0.0, 255.0));
            d[2] = static_cast<uint8_t>(std::clamp(b / a + 0.5, 0.0, 255.0));
            d[3] = static_cast<uint8_t>(std::clamp(a + 0.5, 0.0, 255.0));
        }
    }
    tex->Apply();
    return tex;
}

std::shared_ptr<eng::Texture> FitWithin(const eng::Texture& src, int maxSide) {
    const int W = src.width(), H = src.height();
    if (W <= maxSide && H <= maxSide) return nullptr;
    const double k = static_cast<double>(maxSide) / std::max(W, H);
    const int w = std::clamp(static_cast<int>(W * k), 1, maxSide), h = std::clamp(static_cast<int>(H * k), 1, maxSide);
    return SaveImage::ScaleTextureTo(src, w, h);
}

std::string FreePngPath(const std::string& folder, const std::string& base) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::error_code ec;
    std::string path = dir + base + ".png";
    for (int n = 1; std::filesystem::exists(path, ec); ++n) path = dir + base + std::to_string(n) + ".png";
    return path;
}

std::optional<std::string> DropLast(const std::string& text, size_t n) {
    const std::u32string cps = ui::utf8::Decode(text);
    size_t units = 0;
    for (char32_t cp : cps) units += cp > 0xFFFF ? 2 : 1;
    if (units <= n) return std::nullopt;
    size_t keep = cps.size(), dropped = 0;
    while (keep > 0 && dropped < n) dropped += cps[--keep] > 0xFFFF ? 2 : 1;
    if (keep == 0) return std::nullopt;
    return ui::utf8::Encode(cps.substr(0, keep));
}

std::string BaseNameOf(const std::string& path, const std::string& stamp) {
    const std::string name = std::filesystem::path(path).filename().string();
    return DropLast(name, 4).value_or(stamp);
}

std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &local);
    return buf;
}

}  // namespace clip
