#pragma once
// Thin lines and rectangles in world space: the map grid, cell outlines,
// selection boxes. Shapes are given in the node's local units and follow its
// transform; they are drawn among the other world renderers by the usual
// order (sorting order, then z far first), all shapes of one renderer in a
// single geometry call. A line is `width` texels of the camera's image wide
// (one pixel at the art's native scale); a line that runs along an axis on
// screen is snapped to whole texels, so a grid stays crisp and its corners
// meet.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/math.h"
#include "engine/sprite.h"

namespace eng {

class LineRenderer : public Renderer {
public:
    float width = 1;

    void Clear();
    void AddLine(Vec2 a, Vec2 b, Color c);
    // The outline of a rectangle (x, y is its bottom-left corner).
    void AddRect(const Rect& r, Color c);
    void AddFilledRect(const Rect& r, Color c);
    // cols + 1 vertical and rows + 1 horizontal lines over the area.
    void AddGrid(const Rect& area, int cols, int rows, Color c);
    size_t shapeCount() const { return shapes_.size(); }

    void Collect(DrawList& out, const CameraView& view) override;

private:
    struct Shape {
        Vec2 a, b;  // a line's ends, or a filled rectangle's corners
        Color color;
        bool fill;
    };
    void PushQuad(const Vec2 p[4], SDL_Color c);
    std::vector<Shape> shapes_;
    std::vector<float> xy_;
    std::vector<SDL_Color> colors_;
    std::vector<int> indices_;
};

}  // namespace eng
