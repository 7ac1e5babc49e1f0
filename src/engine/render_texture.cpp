/*
 * Manages SDL target textures that are created lazily and tied to one renderer. GetSdlTexture is
 * the gate: Clear, ReadPixels and SetActive go through it, and it makes the texture again when the
 * backend's generation has changed. Work on a texture saves the current target, switches, and
 * switches back, so the caller's target survives.
 */
#include "engine/render_texture.h"

#include <SDL2/SDL.h>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace eng {
namespace {
// The slot shares ownership, so the active texture stays alive even if its other holders let go.
std::shared_ptr<RenderTexture>& Active() {
    static auto* a = new std::shared_ptr<RenderTexture>();
    return *a;
}
SDL_Renderer* CurrentRenderer() {
    Backend* b = Engine::Get().backend();
    return b ? b->renderer() : nullptr;
}
}  // namespace

// Touches no renderer. A negative size becomes 0, which makes valid() false.
std::shared_ptr<RenderTexture> RenderTexture::Create(int w, int h, int /*depth*/, TextureFormat format) {
    std::shared_ptr<RenderTexture> rt(new RenderTexture());
    rt->w_ = w > 0 ? w : 0;
    rt->h_ = h > 0 ? h : 0;
    rt->format_ = format;
    return rt;
}

RenderTexture::~RenderTexture() {
    // SDL frees a renderer's textures along with it, so a pointer from an earlier generation must
    // not be destroyed again.
    if (sdl_ && gen_ == Backend::LiveGeneration()) SDL_DestroyTexture(sdl_);
}

void RenderTexture::Release() {
    if (sdl_ && gen_ == Backend::LiveGeneration()) SDL_DestroyTexture(sdl_);
    sdl_ = nullptr;
    released_ = true;
    // Keep this last: emptying the slot may drop the final reference and delete this object.
    if (Active().get() == this) SetActive(nullptr);
}

SDL_Texture* RenderTexture::GetSdlTexture() {
    if (!valid()) return nullptr;
    SDL_Renderer* r = CurrentRenderer();
    if (!r) return nullptr;
    if (sdl_ && gen_ != Backend::LiveGeneration()) sdl_ = nullptr;  // its renderer is gone
    if (!sdl_) {
        sdl_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
        if (!sdl_) {
            Log::Error(std::string("cannot create render texture: ") + SDL_GetError());
            // sdl_ is still null here, so the next call tries again.
            return nullptr;
        }
        gen_ = Backend::LiveGeneration();
        SDL_SetTextureBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        // A new target's content is undefined until cleared. RGB24 starts as opaque black, other
        // formats as transparent black.
        SDL_Texture* prev = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, sdl_);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, format_ == TextureFormat::RGB24 ? 255 : 0);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, prev);
    }
    return sdl_;
}

// Only the target is put back; the renderer's draw colour and blend mode stay as set here.
void RenderTexture::Clear(Color c) {
    SDL_Texture* t = GetSdlTexture();
    SDL_Renderer* r = CurrentRenderer();
    if (!t || !r) return;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.R8(), c.G8(), c.B8(), c.A8());
    SDL_RenderClear(r);
    SDL_SetRenderTarget(r, prev);
}

Image RenderTexture::ReadPixels() {
    SDL_Texture* t = GetSdlTexture();
    SDL_Renderer* r = CurrentRenderer();
    if (!t || !r) return {};
    Image img(w_, h_);
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t);
    int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), w_ * 4);
    // Restored before rc is checked, so a failed read also leaves the caller's target in place.
    SDL_SetRenderTarget(r, prev);
    if (rc != 0) {
        Log::Error(std::string("cannot read render texture: ") + SDL_GetError());
        return {};
    }
    return img;
}

std::shared_ptr<Texture> RenderTexture::ReadBack(TextureFormat format) {
    Image img = ReadPixels();
    if (img.empty()) return nullptr;
    // Alpha is every fourth byte, at 3, 7, 11 and so on.
    if (format == TextureFormat::RGB24)
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    auto tex = Texture::FromImage(std::move(img));
    if (format == TextureFormat::RGB24) {
        // Keep the format: a fresh RGB24 texture with these pixels.
        auto t24 = Texture::Create(w_, h_, "", TextureFormat::RGB24);
        t24->image() = std::move(tex->image());
        t24->Apply();
        return t24;
    }
    return tex;
}

bool RenderTexture::SetActive(const std::shared_ptr<RenderTexture>& rt) {
    SDL_Renderer* r = CurrentRenderer();
    Backend* b = Engine::Get().backend();
    if (!r || !b) {
        // Without a renderer the choice is only remembered; the result is true just for "no
        // target".
        Active() = rt;
        return rt == nullptr;
    }
    if (!rt) {
        Active().reset();
        SDL_SetRenderTarget(r, b->frameTarget());
        return true;
    }
    SDL_Texture* t = rt->GetSdlTexture();
    // On failure the previous active texture and target stay as they were.
    if (!t) return false;
    SDL_SetRenderTarget(r, t);
    Active() = rt;
    return true;
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return Active(); }

}  // namespace eng
