#pragma once
// Collects quads and sends them to SDL_RenderGeometry, one call for each run
// of quads with the same texture, so a whole screen of atlas sprites costs a
// handful of calls.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/math.h"
#include "ui/geometry.h"

namespace eng {
class Texture;
}

namespace ui {

struct Sprite;

// The pixel rectangle around a w x h area drawn through m (for clipping).
SDL_Rect StageBounds(const Affine& m, float w, float h);

class Batcher {
public:
    explicit Batcher(SDL_Renderer* r);
    ~Batcher();

    SDL_Renderer* renderer() const { return r_; }
    // A quad covering local rectangle (x, y, w, h) through m; tex nullptr fills.
    // `opaque`: the texture region has no transparent pixel (a fill has none),
    // so with an opaque colour the quad is drawn without blending.
    void Quad(SDL_Texture* tex, const Affine& m, float x, float y, float w, float h, float u0, float v0, float u1,
              float v1, SDL_Color col, bool opaque = false);
    void Fill(const Affine& m, float x, float y, float w, float h, eng::Color c, float alpha);
    // A texture region (pixels) stretched over the local rectangle.
    void Image(eng::Texture* tex, const eng::RectInt& src, const Affine& m, float x, float y, float w, float h,
               eng::Color tint, float alpha);
    // The same, told whether the region is opaque.
    void Image(eng::Texture* tex, const eng::RectInt& src, const Affine& m, float x, float y, float w, float h,
               eng::Color tint, float alpha, bool opaque);
    // A sprite over the rectangle; nine-slice when the sprite has insets.
    void DrawSprite(const Sprite& s, const Affine& m, float x, float y, float w, float h, eng::Color tint,
                    float alpha);
    void Flush();

    // Clip to a stage rectangle, intersected with the current one.
    void PushClip(const SDL_Rect& r);
    void PopClip();
    int drawCalls() const { return calls_; }

private:
    SDL_Renderer* r_;
    SDL_Texture* tex_ = nullptr;
    bool blend_ = true;
    bool bigOpaque_ = false;  // the run holds a large quad that skips blending
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<SDL_Rect> clips_;
    int targetW_ = 0, targetH_ = 0;
    int calls_ = 0;
};

SDL_Color ToSdl(eng::Color c, float alpha);

// The sprite's opaque parts (see Sprite::opaqueParts), worked out again when
// its texture or the texture's pixels changed.
uint16_t OpaqueParts(const Sprite& s);

}  // namespace ui
