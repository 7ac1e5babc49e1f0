#pragma once
// Texture regions (the toolkit's picture of part of a texture), sprites (a
// region with a pivot and a pixels-per-unit value, for the world) and the
// renderers that put them in the world.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/material.h"
#include "engine/math.h"
#include "engine/node.h"

namespace eng {

class Texture;
class DrawList;
struct CameraView;

// A rectangle of a texture in pixels from the top-left. Disposing a region
// never touches the texture.
struct TextureRegion {
    std::shared_ptr<Texture> texture;
    RectInt rect;

    TextureRegion() = default;
    TextureRegion(std::shared_ptr<Texture> tex, RectInt r) : texture(std::move(tex)), rect(r) {}
    // The whole texture.
    explicit TextureRegion(std::shared_ptr<Texture> tex);
    bool valid() const;
    // The rectangle clipped to the texture; empty when nothing is left.
    RectInt Clipped() const;
};

// A texture rectangle in pixels with its origin at the bottom-left (sizes may
// be fractional), a pivot as a fraction of the rectangle (bottom-left origin)
// and how many pixels make one world unit.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, Rect rect, Vec2 pivot, float ppu = 100);
    // The sprite's quad in local world units:
    // x from -pivot.x*w/ppu to (1-pivot.x)*w/ppu, y likewise.
    Rect LocalBounds() const;
    // UVs with the origin at the bottom-left, v upwards.
    Rect UV() const;
};

// Anything that draws into a camera's view. Items are drawn in the order
// (sortingOrder ascending, z descending - far first -, tieBreak ascending,
// creation order), which stands in for a depth buffer.
class Renderer : public Component {
public:
    int sortingOrder = 0;
    int tieBreak = 0;
    Color color{1, 1, 1, 1};
    // Cameras whose image has this many texels per world unit or fewer skip
    // the renderer (something else draws it at that scale); 0 never skips.
    float hiddenAtOrBelowTpu = 0;

    // Called by the world draw for every visible renderer.
    virtual void Collect(DrawList& out, const CameraView& view) = 0;

    // Live renderers in creation order.
    static const std::vector<Handle<Renderer>>& All();

protected:
    void Awake() override;
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;  // none draws nothing
    // Only the shader matters here: the sprite's texture is drawn.
    std::shared_ptr<Material> material;

    void Collect(DrawList& out, const CameraView& view) override;
    // The sprite's world-space bounding box (empty rect without a sprite).
    Rect WorldBounds() const;
};

}  // namespace eng
