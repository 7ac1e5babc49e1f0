/*
 * Keeps a texture's pixels on the CPU and copies them to an SDL texture only when one is asked
 * for. Apply and ApplyRect just raise the version and record what is dirty, with a width of -1
 * standing for the whole image; the next GetSdlTexture uploads it. The SDL handle is tagged with
 * the backend generation that made it, so one left from an earlier renderer is forgotten, not
 * freed. The opacity flag and the alpha-tested copy are caches compared against the version, so
 * they go stale if pixels change without an Apply.
 */
#include "engine/texture.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/backend.h"
#include "engine/log.h"

namespace eng {

std::shared_ptr<Texture> Texture::Create(int w, int h, std::string name, TextureFormat format) {
    std::shared_ptr<Texture> t(new Texture());
    bool opaque = format == TextureFormat::RGB24;
    t->image_ = Image(std::max(w, 0), std::max(h, 0), opaque ? Color{0, 0, 0, 1} : Color{0, 0, 0, 0});
    t->name_ = std::move(name);
    t->format_ = format;
    return t;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return {0, 0, 0, 0};
    // Callers count rows from the bottom while the image stores the top row first: with a height
    // of 10, y = 0 reads stored row 9.
    return image_.GetPixel(x, image_.height - 1 - y);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // RegionOpaque answers true for RGB24 without scanning, so the stored alpha has to agree with
    // it.
    if (format_ == TextureFormat::RGB24) c.a = 1;
    image_.SetPixel(x, image_.height - 1 - y, c);
}

std::optional<std::string> Texture::EncodePNG() const {
    if (destroyed_) return std::nullopt;
    return image_.EncodePNG(format_ != TextureFormat::RGB24);
}

std::shared_ptr<Texture> Texture::FromImage(Image img, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    t->image_ = std::move(img);
    t->name_ = std::move(name);
    return t;
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string name) {
    auto img = Image::Decode(bytes);
    if (!img) return nullptr;
    return FromImage(std::move(*img), std::move(name));
}

Texture::~Texture() {
    // The renderer frees its own textures when it goes; only free ours while it lives.
    if (sdl_ && gen_ == Backend::LiveGeneration()) SDL_DestroyTexture(sdl_);
}

// Repeated calls do nothing. Clearing sdl_ keeps the destructor from freeing the handle a second
// time, and the cutout copy is destroyed too because it holds its own pixels and SDL texture.
void Texture::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (sdl_ && gen_ == Backend::LiveGeneration()) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    image_ = Image();
    if (cutout_) cutout_->Destroy();
    cutout_.reset();
}

void Texture::ApplyRect(int x, int y, int w, int h) {
    ++version_;
    if (dirty_ && dirtyW_ < 0) return;  // a full upload is already due
    if (!dirty_) {
        dirtyX_ = x, dirtyY_ = y, dirtyW_ = w, dirtyH_ = h;
    } else {
        // Grows the pending rectangle to cover both, taking the far edges before the origin moves.
        // {0, 0, 4, 4} joined with {10, 10, 2, 2} becomes {0, 0, 12, 12}, so untouched pixels in
        // between are uploaded as well.
        int x1 = std::max(dirtyX_ + dirtyW_, x + w), y1 = std::max(dirtyY_ + dirtyH_, y + h);
        dirtyX_ = std::min(dirtyX_, x);
        dirtyY_ = std::min(dirtyY_, y);
        dirtyW_ = x1 - dirtyX_;
        dirtyH_ = y1 - dirtyY_;
    }
    dirty_ = true;
}

SDL_Texture* Texture::GetSdlTexture(SDL_Renderer* r) {
    if (destroyed_ || image_.empty() || !r) return nullptr;
    uint64_t live = Backend::LiveGeneration();
    // The old renderer freed its textures when it went, so the pointer is dropped without
    // SDL_DestroyTexture and a full upload is scheduled for the replacement.
    if (sdl_ && gen_ != live) {
        sdl_ = nullptr;  // belonged to a renderer that is gone
        dirty_ = true;
        dirtyW_ = -1;
    }
    if (!sdl_) {
        sdl_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image_.width, image_.height);
        if (!sdl_) {
            Log::Error(std::string("cannot create texture: ") + SDL_GetError());
            return nullptr;
        }
        gen_ = live;
        SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        // The filter is read only here, so a later change to pointFilter shows once the SDL
        // texture is made again.
        SDL_SetTextureScaleMode(sdl_, pointFilter ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // A new SDL texture has no defined contents, so any smaller pending rectangle is widened
        // to the whole image.
        dirty_ = true;
        dirtyW_ = -1;
    }
    if (dirty_) {
        if (dirtyW_ < 0) {
            SDL_UpdateTexture(sdl_, nullptr, image_.rgba.data(), image_.width * 4);
        } else {
            // ApplyRect stores its rectangle unclipped, so it is cut to the image here: x = -2
            // with w = 5 uploads columns 0 to 2. A rectangle wholly outside uploads nothing.
            SDL_Rect rc{std::clamp(dirtyX_, 0, image_.width), std::clamp(dirtyY_, 0, image_.height), 0, 0};
            rc.w = std::clamp(dirtyX_ + dirtyW_, 0, image_.width) - rc.x;
            rc.h = std::clamp(dirtyY_ + dirtyH_, 0, image_.height) - rc.y;
            // The pitch is that of a full image row, because the rectangle's rows are read in
            // place from the larger image.
            if (rc.w > 0 && rc.h > 0) SDL_UpdateTexture(sdl_, &rc, image_.PixelPtr(rc.x, rc.y), image_.width * 4);
        }
        dirty_ = false;
        dirtyW_ = -1;
    }
    return sdl_;
}

bool Texture::RegionOpaque(const RectInt& r) const {
    if (destroyed_) return false;
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, image_.width), y1 = std::min(r.y + r.h, image_.height);
    if (x0 >= x1 || y0 >= y1) return false;
    if (format_ == TextureFormat::RGB24) return true;
    for (int y = y0; y < y1; ++y) {
        // Starts at the alpha byte of the first pixel and then steps four bytes, one pixel, at a
        // time.
        const uint8_t* p = image_.PixelPtr(x0, y) + 3;
        for (int x = x0; x < x1; ++x, p += 4)
            if (*p != 255) return false;
    }
    return true;
}

bool Texture::Opaque() const {
    if (destroyed_ || image_.empty()) return false;
    // opaqueVersion_ starts at 0 and version_ at 1, so the first call does a scan.
    if (opaqueVersion_ != version_) {
        opaque_ = RegionOpaque({0, 0, image_.width, image_.height});
        opaqueVersion_ = version_;
    }
    return opaque_;
}

SDL_Texture* Texture::GetSdlCutoutTexture(SDL_Renderer* r) {
    if (destroyed_ || image_.empty() || !r) return nullptr;
    if (!cutout_ || cutoutVersion_ != version_) {
        Image img = image_;
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = img.rgba[i] >= 128 ? 255 : 0;
        if (!cutout_) {
            cutout_ = FromImage(std::move(img), name_ + "#cutout");
        } else {
            // Reusing the cutout object keeps its SDL texture, so a pixel change costs an upload
            // and not a new texture.
            cutout_->image_ = std::move(img);
            cutout_->Apply();
        }
        // Must come before GetSdlTexture below, which reads the filter when it creates the SDL
        // texture.
        cutout_->pointFilter = pointFilter;
        cutoutVersion_ = version_;
    }
    return cutout_->GetSdlTexture(r);
}

}  // namespace eng
