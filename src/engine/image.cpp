/*
 * Converts between encoded image bytes and a packed RGBA buffer with no padding between rows. Load
 * reads a file and passes it to Decode; SavePNG passes the result of EncodePNG to the atomic
 * writer. SDL surfaces are released by hand on each way out, so a new early return must release
 * what is held at that point.
 */
#include "engine/image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/files.h"

namespace eng {

// A negative size allocates nothing. The vector starts zeroed, so an all-zero fill needs no loop.
Image::Image(int w, int h, Color fill) : width(w), height(h), rgba(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4) {
    if (fill.a != 0 || fill.r != 0 || fill.g != 0 || fill.b != 0)
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = fill.R8();
            rgba[i + 1] = fill.G8();
            rgba[i + 2] = fill.B8();
            rgba[i + 3] = fill.A8();
        }
}

Color Image::GetPixel(int x, int y) const {
    // Reading outside the image gives transparent black; SetPixel ignores such a position.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = PixelPtr(x, y);
    return Color::FromRGBA8(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = PixelPtr(x, y);
    p[0] = c.R8();
    p[1] = c.G8();
    p[2] = c.B8();
    p[3] = c.A8();
}

std::optional<Image> Image::Decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 hands rw to the loader, which closes it on failure too. The stream reads straight from
    // bytes, without a copy.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return std::nullopt;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
    SDL_FreeSurface(s);
    if (!conv) return std::nullopt;
    Image img(conv->w, conv->h);
    SDL_LockSurface(conv);
    // Copied row by row because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(img.PixelPtr(0, y), static_cast<uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                    static_cast<size_t>(conv->w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return img;
}

std::optional<Image> Image::Load(const std::string& path) {
    auto bytes = files::ReadFile(path);
    if (!bytes) return std::nullopt;
    return Decode(*bytes);
}

std::optional<std::string> Image::EncodePNG(bool withAlpha) const {
    if (empty()) return std::nullopt;
    // The surface borrows the pixels of rgba, which must stay unchanged in size until it is freed.
    // The const_cast is there for SDL's signature; the pixels are only read.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return std::nullopt;
    if (!withAlpha) {
        // The encoder writes RGB when the surface has no alpha channel.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(s);
        if (!rgb) return std::nullopt;
        s = rgb;
    }
    // Grow a memory stream as the encoder writes.
    std::string out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return std::nullopt;
    }
    rw->hidden.unknown.data1 = &out;
    // SDL expects the number of objects written, not bytes, hence num.
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* o = static_cast<std::string*>(ctx->hidden.unknown.data1);
        o->append(static_cast<const char*>(ptr), size * num);
        return num;
    };
    // Frees the stream only; the bytes belong to out.
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    // The stream can only append, so any seek leaves it at the end and reports that position.
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // The 1 makes the encoder close rw, which runs the close callback above, so rw must not be
    // used afterwards. The surface remains ours to free.
    int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    if (rc != 0) return std::nullopt;
    return out;
}

bool Image::SavePNG(const std::string& path) const {
    auto bytes = EncodePNG();
    if (!bytes) return false;
    return files::WriteFileAtomic(path, *bytes).ok;
}

}  // namespace eng
