#pragma once
// The world draw: a list of items gathered from the renderers for one
// camera, sorted and drawn with SDL_RenderGeometry(Raw), plus Graphics::Blit.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/material.h"
#include "engine/math.h"

namespace eng {

class Texture;
class RenderTexture;

// How world units map to the texels of the camera's working image.
struct CameraView {
    float originX = 0, originY = 0;  // world point of the image's bottom-left corner
    float tpu = 32;                  // texels per world unit
    int w = 0, h = 0;                // image size in texels
    Rect visible;                    // world rectangle that can show (for culling)
    uint32_t mask = 0xffffffffu;

    float TexelX(float wx) const { return (wx - originX) * tpu; }
    float TexelY(float wy) const { return h - (wy - originY) * tpu; }  // SDL rows go down
};

SDL_BlendMode SdlBlend(BlendKind k);
// The texture a material kind draws with (cutout copies for cutout materials).
SDL_Texture* SdlTextureFor(Texture& tex, BlendKind k, SDL_Renderer* r);

class DrawList {
public:
    struct Key {
        int order = 0;
        float z = 0;
        int tie = 0;
        uint64_t seq = 0;
    };
    // One quad of four vertices in texel space (corners in order around).
    void AddQuad(const Key& key, SDL_Texture* tex, BlendKind blend, const SDL_Vertex v[4]);
    // Indexed geometry; the arrays must live until Draw() returns.
    void AddGeometry(const Key& key, SDL_Texture* tex, BlendKind blend, const float* xy, const SDL_Color* colors,
                     int colorStride, const float* uv, int vertexCount, const int* indices, int indexCount);
    void Clear();
    size_t size() const { return items_.size(); }
    // Sorts by key and draws to the renderer's current target.
    void Draw(SDL_Renderer* r);
    // SDL calls made by the last Draw (for the benchmarks).
    int lastCalls() const { return calls_; }

private:
    struct Item {
        Key key;
        SDL_Texture* tex;
        BlendKind blend;
        bool quad;
        uint32_t first;  // quads: index into quadVerts_
        const float* xy;
        const SDL_Color* colors;
        int colorStride;
        const float* uv;
        int vertexCount;
        const int* indices;
        int indexCount;
    };
    std::vector<Item> items_;
    std::vector<SDL_Vertex> quadVerts_;
    std::vector<SDL_Vertex> batch_;
    std::vector<int> batchIdx_;
    std::vector<uint32_t> orderIdx_;
    int calls_ = 0;
};

class Graphics {
public:
    // Draws src over the whole of dst through the material: a registered CPU
    // shader runs over src's pixels; other shaders copy with their blending.
    static bool Blit(Texture& src, RenderTexture& dst, const Material* material);
    // Draws every enabled camera (the engine's Draw phase runs this at
    // kWorldDrawOrder once any camera exists).
    static void DrawWorld();
    // Makes sure the world draw hook is installed.
    static void EnsureHook();
};

}  // namespace eng
