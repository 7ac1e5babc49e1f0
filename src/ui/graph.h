#pragma once
// A rectangle with an outline and a fill, whose colours and size change at
// run time; it can also show a texture (a canvas, a render result)
// stretched over its area.
#include <memory>

#include "ui/object.h"

namespace eng {
class Texture;
class RenderTexture;
}

namespace ui {

struct Sprite;

class Graph : public Object {
public:
    void DrawRect(float w, float h, int lineSize, eng::Color lineColor, eng::Color fillColor);
    eng::Color fillColor() const { return fill_; }
    void SetFillColor(eng::Color c) { fill_ = c; }
    eng::Color lineColor() const { return line_; }
    void SetLineColor(eng::Color c) { line_ = c; }
    int lineSize() const { return lineSize_; }
    void SetLineSize(int n) { lineSize_ = n < 0 ? 0 : n; }

    // The colour of a graph is its fill.
    bool HasColor() const override { return true; }
    eng::Color color() const override { return fill_; }
    void SetColor(eng::Color c) override { fill_ = c; }

    // Shows the texture over the whole area instead of the fill (nullptr clears).
    void SetTexture(std::shared_ptr<eng::Texture> tex) { texture_ = std::move(tex); }
    const std::shared_ptr<eng::Texture>& texture() const { return texture_; }
    // Shows a render texture (a camera's target, redrawn every frame) over
    // the whole area: each UI frame shows what was drawn into it last, which
    // is this frame's world pass. Takes the place of a texture; nullptr clears.
    void SetRenderTexture(std::shared_ptr<eng::RenderTexture> rt) { renderTexture_ = std::move(rt); }
    const std::shared_ptr<eng::RenderTexture>& renderTexture() const { return renderTexture_; }
    // Shows a package sprite (nine-sliced when it has insets) instead of the
    // fill and outline: a rounded frame or a pill that a flat rectangle cannot draw.
    void SetSprite(std::shared_ptr<const Sprite> sp) { sprite_ = std::move(sp); }
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }

    void Draw(const DrawState& s) override;
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;

private:
    eng::Color fill_{1, 1, 1, 1};
    eng::Color line_{0, 0, 0, 1};
    int lineSize_ = 0;
    std::shared_ptr<eng::Texture> texture_;
    std::shared_ptr<eng::RenderTexture> renderTexture_;
    std::shared_ptr<const Sprite> sprite_;
};

}  // namespace ui
