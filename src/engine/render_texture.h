#pragma once
// Render textures: renderer-side targets that cameras and Graphics::Blit draw
// into, with read-back into CPU pixels. They belong to the backend's renderer;
// when that renderer goes, the content is gone (the size stays).
#include <memory>
#include <optional>
#include <string>

#include "engine/image.h"
#include "engine/math.h"
#include "engine/texture.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class RenderTexture {
public:
    // depth is accepted for the callers' sake and ignored (no depth buffer).
    static std::shared_ptr<RenderTexture> Create(int w, int h, int depth = 0,
                                                 TextureFormat format = TextureFormat::RGBA32);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    TextureFormat format() const { return format_; }
    bool valid() const { return !released_ && w_ > 0 && h_ > 0; }
    // Frees the renderer's copy; the texture can no longer be drawn into.
    void Release();

    // The renderer's target, made (cleared to transparent) on first use.
    SDL_Texture* GetSdlTexture();
    // The whole content as CPU pixels, top row first; empty when it cannot be read.
    Image ReadPixels();
    // A new texture with the content (RGB24 textures read back opaque).
    std::shared_ptr<Texture> ReadBack(TextureFormat format);
    void Clear(Color c);

    // The engine's active render target: draws go there until set back to
    // none (the frame). Returns false when rt cannot be made a target.
    static bool SetActive(const std::shared_ptr<RenderTexture>& rt);
    static std::shared_ptr<RenderTexture> active();

private:
    RenderTexture() = default;
    int w_ = 0, h_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool released_ = false;
    SDL_Texture* sdl_ = nullptr;
    uint64_t gen_ = 0;
};

}  // namespace eng
