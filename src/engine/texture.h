#pragma once
// A texture: RGBA pixels kept on the CPU and uploaded to the renderer when
// drawn. Destroy() invalidates it for every holder at once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Texture {
public:
    static std::shared_ptr<Texture> Create(int w, int h, std::string name = "");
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

    // CPU pixels, top row first. Call Apply() after changing them.
    Image& image() { return image_; }
    const Image& image() const { return image_; }
    void Apply() { dirty_ = true; }
    // Re-uploads only this rectangle (top-left origin) on the next draw.
    void ApplyRect(int x, int y, int w, int h);

    // Nearest filtering unless set otherwise.
    bool pointFilter = true;

    // The renderer's copy, uploaded when dirty; nullptr when destroyed.
    SDL_Texture* GetSdlTexture(SDL_Renderer* r);

private:
    Texture() = default;
    Image image_;
    std::string name_;
    bool destroyed_ = false;
    bool dirty_ = true;
    int dirtyX_ = 0, dirtyY_ = 0, dirtyW_ = -1, dirtyH_ = -1;
    SDL_Texture* sdl_ = nullptr;
    uint64_t gen_ = 0;
};

}  // namespace eng
