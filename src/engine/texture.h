#pragma once
// A texture: RGBA pixels kept on the CPU and uploaded to the renderer when
// drawn. Destroy() invalidates it for every holder at once: holders share it
// through shared_ptr, so memory stays valid, but a destroyed texture has no
// pixels, reports !valid() and draws nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image.h"
#include "engine/math.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

// RGB24 textures have no transparency: every pixel reads and saves opaque.
enum class TextureFormat { RGBA32, RGB24 };

class Texture {
public:
    static std::shared_ptr<Texture> Create(int w, int h, std::string name = "",
                                           TextureFormat format = TextureFormat::RGBA32);
    static std::shared_ptr<Texture> FromImage(Image img, std::string name = "");
    // PNG or JPEG bytes; nothing when they do not decode.
    static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string name = "");
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    bool valid() const { return !destroyed_; }
    void Destroy();

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    TextureFormat format() const { return format_; }

    // Pixel access with rows numbered from the bottom (row 0 is the bottom
    // row), the convention of sprite rectangles and UVs. Out of range reads
    // give transparent black; writes are ignored. Call Apply() afterwards.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // PNG bytes of the pixels (without an alpha channel for RGB24).
    std::optional<std::string> EncodePNG() const;

    // CPU pixels, top row first. Call Apply() after changing them.
    Image& image() { return image_; }
    const Image& image() const { return image_; }
    void Apply() {
        dirty_ = true;
        dirtyW_ = -1;
        ++version_;
    }
    // Re-uploads only this rectangle (top-left origin) on the next draw.
    void ApplyRect(int x, int y, int w, int h);

    // Nearest filtering unless set otherwise.
    bool pointFilter = true;

    // The renderer's copy, uploaded when dirty; nullptr when destroyed.
    SDL_Texture* GetSdlTexture(SDL_Renderer* r);
    // An alpha-tested copy for cutout materials: alpha >= 128 becomes opaque,
    // anything less fully transparent. Rebuilt after the pixels change.
    SDL_Texture* GetSdlCutoutTexture(SDL_Renderer* r);
    // Grows with every Apply()/ApplyRect(); caches keyed on the pixels use it.
    uint64_t version() const { return version_; }

    // Whether no pixel is transparent at all (alpha 255 everywhere), so the
    // texture may be copied without blending; worked out once per version.
    bool Opaque() const;
    // The same for a rectangle of pixels (top-left origin), clipped to the
    // texture; an empty rectangle is not opaque. Scans every call.
    bool RegionOpaque(const RectInt& r) const;

private:
    Texture() = default;
    Image image_;
    std::string name_;
    TextureFormat format_ = TextureFormat::RGBA32;
    uint64_t version_ = 1;
    mutable uint64_t opaqueVersion_ = 0;
    mutable bool opaque_ = false;
    std::shared_ptr<Texture> cutout_;
    uint64_t cutoutVersion_ = 0;
    bool destroyed_ = false;
    bool dirty_ = true;
    int dirtyX_ = 0, dirtyY_ = 0, dirtyW_ = -1, dirtyH_ = -1;
    SDL_Texture* sdl_ = nullptr;
    uint64_t gen_ = 0;
};

}  // namespace eng
