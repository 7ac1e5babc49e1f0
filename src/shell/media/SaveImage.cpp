/*
 * Turns render textures and textures into PNG files, mirrored copies, bilinear resizes and
 * tilesets. Saving runs in one direction: settle the target path and folder, read the render
 * texture back, encode it, write the file; the shader overload first draws into a temporary render
 * texture and then joins that path. Read-back copies used on the way are destroyed here, while a
 * returned texture is left to the caller. Failures come back as a Result with an error, an empty
 * optional or a null pointer.
 */
#include "shell/media/SaveImage.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/draw.h"
#include "engine/files.h"
#include "engine/log.h"

namespace {

// "yyyyMMddHHmmssff" in local time (ff: hundredths of a second).
std::string LocalStamp() {
    using namespace std::chrono;
    // One clock reading feeds both the calendar fields and the hundredths, so the two parts
    // describe the same moment.
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Integer division drops the last digit: 567 ms into a second gives 56.
    long hundredths = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
    // Six ints of at most 11 characters, a long of at most 20 and the terminator need 87 bytes, so
    // nothing is cut off.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%02ld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, hundredths);
    return buf;
}

}  // namespace

SaveImage::Result SaveImage::SaveRenderTextureToPNG(const std::shared_ptr<eng::RenderTexture>& rt,
                                                    const std::string& path, bool showBG) {
    namespace fs = std::filesystem;
    Result r;
    std::string target = path;
    // "shots" becomes "shots/<stamp>.png", while "shots/a.png" is kept as it is. A dot inside the
    // last component makes it a file name.
    if (fs::path(target).extension().empty()) {
        target.append("/");
        target.append(LocalStamp());
        target.append(".png");
    }
    fs::path folder = fs::path(target).parent_path();
    // A bare "a.png" has no parent folder and is refused rather than written to the working
    // directory.
    if (folder.empty()) {
        r.error = "no folder in the path " + path;
        eng::Log::Error(r.error);
        return r;
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        // create_directories also returns false when there was nothing left to create, for
        // instance because another process was quicker, so the folder is looked up again before
        // this counts as a failure.
        if (!fs::create_directories(folder, ec) && !fs::is_directory(folder)) {
            r.error = "cannot create " + folder.string() + ": " + ec.message();
            eng::Log::Error(r.error);
            return r;
        }
        eng::Log::Warning(folder.string() + "已帮你创建");
    }
    auto bytes = RenderTexToBytes(rt, false, false, showBG);
    if (!bytes) {
        r.error = "cannot read the picture back";
        eng::Log::Error(r.error);
        return r;
    }
    auto w = eng::files::WriteFileAtomic(target, *bytes, false);
    if (!w) {
        r.error = w.error;
        eng::Log::Error(r.error);
        return r;
    }
    r.ok = true;
    r.path = target;
    return r;
}

SaveImage::Result SaveImage::SaveRenderTextureToPNG(eng::Texture& inputTex, const std::string& outputShader,
                                                    const std::string& path) {
    Result r;
    if (!inputTex.valid() || inputTex.width() <= 0 || inputTex.height() <= 0) {
        r.error = "no picture to save";
        eng::Log::Error(r.error);
        return r;
    }
    // This temporary target must be released on both ways out below, after the save has read it
    // back.
    auto rt = eng::RenderTexture::Create(inputTex.width(), inputTex.height(), 0);
    eng::Material m(outputShader);
    if (!eng::Graphics::Blit(inputTex, *rt, &m)) {
        r.error = "cannot draw the picture through " + outputShader;
        eng::Log::Error(r.error);
        rt->Release();
        return r;
    }
    // With showBG false the read-back is RGBA32, which keeps the alpha the shader wrote.
    r = SaveRenderTextureToPNG(rt, path, false);
    rt->Release();
    return r;
}

std::optional<std::string> SaveImage::RenderTexToBytes(const std::shared_ptr<eng::RenderTexture>& rt,
                                                       bool verticalFlip, bool horizontalFlip, bool showBG) {
    auto tex = RenderTextureToTexture2D(rt, verticalFlip, horizontalFlip, showBG);
    if (!tex) return std::nullopt;
    auto png = tex->EncodePNG();
    // The texture only carries the pixels to the encoder, so it is destroyed whether or not
    // encoding worked.
    tex->Destroy();
    return png;
}

std::shared_ptr<eng::Texture> SaveImage::RenderTexToTex2D(const std::shared_ptr<eng::RenderTexture>& rt,
                                                          bool verticalFlip, bool horizontalFlip, bool showBG) {
    auto tex = RenderTextureToTexture2D(rt, verticalFlip, horizontalFlip, showBG);
    // An unflipped read-back arrives without Apply having been called here; the flip helpers have
    // already called it on their copies.
    if (tex) tex->Apply();
    return tex;
}

std::shared_ptr<eng::Texture> SaveImage::RenderTextureToTexture2D(const std::shared_ptr<eng::RenderTexture>& rt,
                                                                  bool verticalFlip, bool horizontalFlip, bool showBG) {
    if (!rt || !rt->valid()) return nullptr;
    // The target is made active for the read-back only. Afterwards no render texture is active,
    // whatever was active before.
    eng::RenderTexture::SetActive(rt);
    auto tex = rt->ReadBack(showBG ? eng::TextureFormat::RGB24 : eng::TextureFormat::RGBA32);
    eng::RenderTexture::SetActive(nullptr);
    if (!tex) return nullptr;
    if (verticalFlip) {
        // A flip builds a new texture, so the read-back it was made from has to be destroyed here
        // or nobody would own it.
        auto f = verticalFlipPic(*tex);
        tex->Destroy();
        return f;
    }
    if (horizontalFlip) {
        auto f = horizontalFlipPic(*tex);
        tex->Destroy();
        return f;
    }
    return tex;
}

std::shared_ptr<eng::Texture> SaveImage::horizontalFlipPic(const eng::Texture& tex) {
    const eng::Image& src = tex.image();
    auto out = eng::Texture::Create(src.width, src.height, "", tex.format());
    eng::Image& dst = out->image();
    // Column x lands in column width - 1 - x: in a picture 4 wide, 0 goes to 3 and 1 to 2. Four
    // bytes move per pixel whatever the format.
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) std::memcpy(dst.PixelPtr(src.width - 1 - x, y), src.PixelPtr(x, y), 4);
    out->Apply();
    return out;
}

std::shared_ptr<eng::Texture> SaveImage::verticalFlipPic(const eng::Texture& tex) {
    const eng::Image& src = tex.image();
    auto out = eng::Texture::Create(src.width, src.height, "", tex.format());
    eng::Image& dst = out->image();
    // Whole rows move at once, which relies on the pixels of a row lying side by side at 4 bytes
    // each. With 3 rows, 0 and 2 trade places and 1 stays.
    for (int y = 0; y < src.height; ++y)
        std::memcpy(dst.PixelPtr(0, src.height - 1 - y), src.PixelPtr(0, y), static_cast<size_t>(src.width) * 4);
    out->Apply();
    return out;
}

namespace {

// Bilinear samples of src on a W x H grid, rx and ry source pixels a step.
std::shared_ptr<eng::Texture> Resample(const eng::Texture& src, int W, int H, float rx, float ry) {
    const int w = src.width(), h = src.height();
    auto out = eng::Texture::Create(W, H);
    const eng::Image& s = src.image();
    eng::Image& d = out->image();
    // Rows are counted from the bottom in the rule; stored rows start at the top.
    auto at = [&](int x, int yUp) { return s.PixelPtr(x, h - 1 - yUp); };
    for (int j = 0; j < H; ++j) {
        float fy = j * ry;
        // Both row indices stop at the last row. There y0 equals y1, so the blend mixes a pixel
        // with itself and repeats the edge. Columns work alike: 2 pixels stretched to 4 sample at
        // 0, 0.5, 1 and 1.5, and the last two both give pixel 1.
        int y0 = std::min(h - 1, static_cast<int>(std::floor(fy)));
        int y1 = std::min(h - 1, y0 + 1);
        float ty = fy - y0;
        // j counts from the bottom like the source rows, so j = 0 fills the last stored row and
        // the picture stays upright.
        uint8_t* row = d.PixelPtr(0, H - 1 - j);
        for (int i = 0; i < W; ++i) {
            float fx = i * rx;
            int x0 = std::min(w - 1, static_cast<int>(std::floor(fx)));
            int x1 = std::min(w - 1, x0 + 1);
            float tx = fx - x0;
            const uint8_t *c00 = at(x0, y0), *c10 = at(x1, y0), *c01 = at(x0, y1), *c11 = at(x1, y1);
            // The four weights add up to 1: tx 0.25 and ty 0.5 give 0.375, 0.125, 0.375 and 0.125.
            float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
            for (int k = 0; k < 4; ++k) {
                float v = (w00 * c00[k] + w10 * c10[k] + w01 * c01[k] + w11 * c11[k]) / 255.f;
                v = std::clamp(v, 0.f, 1.f);
                // Rounds to the nearest value, halves upward: midway between 0 and 255 is 127.5,
                // stored as 128.
                row[i * 4 + k] = static_cast<uint8_t>(std::lround(v * 255.f));
            }
        }
    }
    out->Apply();
    return out;
}

}  // namespace

std::shared_ptr<eng::Texture> SaveImage::ScaleTexture(const eng::Texture& src, float scalex, float scaley) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(scalex > 0) || !std::isfinite(scalex)) {
        eng::Log::Error("ScaleTexture: the scale must be a positive number");
        return nullptr;
    }
    if (!(scaley > 0) || !std::isfinite(scaley)) scaley = scalex;
    const int w = src.width(), h = src.height();
    if (w <= 0 || h <= 0) return nullptr;
    // In float like the factors themselves: 101 x 0.5 is 50.5, so 51.
    const double nw = std::ceil(w * scalex), nh = std::ceil(h * scaley);
    // The limits are tested while the sizes are still doubles; the casts to int below then always
    // fit.
    if (nw < 1 || nh < 1 || nw > kMaxSide || nh > kMaxSide) {
        eng::Log::Error("ScaleTexture: the result would be " + std::to_string(static_cast<long long>(nw)) + "x" +
                        std::to_string(static_cast<long long>(nh)));
        return nullptr;
    }
    // The step is the inverse of the factor, not the ratio of the sizes: 101 pixels at 0.5 give 51
    // samples at 0, 2, up to 100.
    return Resample(src, static_cast<int>(nw), static_cast<int>(nh), 1.f / scalex, 1.f / scaley);
}

std::shared_ptr<eng::Texture> SaveImage::ScaleTextureTo(const eng::Texture& src, int W, int H) {
    const int w = src.width(), h = src.height();
    if (w <= 0 || h <= 0 || W < 1 || H < 1 || W > kMaxSide || H > kMaxSide) return nullptr;
    // Here the step is the ratio of the sizes, so 101 pixels to 51 step by about 1.98 and the last
    // sample sits near 99.
    return Resample(src, W, H, static_cast<float>(w) / W, static_cast<float>(h) / H);
}

std::shared_ptr<eng::Texture> SaveImage::CutTextureToTileset(const eng::Texture& src) {
    const int W = src.width(), H = src.height();
    if (W <= 0 || H <= 0) return nullptr;
    // A 600 x 100 picture gives S = 128 and n = 3, hence a tileset of 256 x 384. The arithmetic is
    // 64-bit so that n * S cannot overflow before the limit is checked.
    const long long S = (H + 31LL) / 32 * 32;
    const long long n = (W + 255LL) / 256;
    if (n * S > 2048) return nullptr;
    auto out = eng::Texture::Create(256, static_cast<int>(n * S));
    const eng::Image& s = src.image();
    eng::Image& d = out->image();
    for (long long strip = 0; strip < n; ++strip) {
        int x0 = static_cast<int>(strip * 256);
        // The last strip may be narrower: at a width of 600 it starts at 512 and copies 88
        // columns. Copying 256 would run past the end of the source row.
        int cols = std::min(256, W - x0);
        for (int k = 0; k < H; ++k)
            std::memcpy(d.PixelPtr(0, static_cast<int>(strip * S + k)), s.PixelPtr(x0, k), static_cast<size_t>(cols) * 4);
    }
    out->Apply();
    return out;
}
