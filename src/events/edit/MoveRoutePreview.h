#pragma once
// The way a move route leads on the map, drawn over a map preview while the
// route is edited: the start cell, every cell the mover steps on or jumps
// to, and the line between them.
//
// The trace follows what can be known in the editor. Steps whose way depends
// on the hero's place or on chance (towards or away from the hero, random
// moves and turns) leave the mover where it is; a step that would leave the
// map is blocked. The mover starts facing down.
#include <vector>

#include "data/commands/commands.h"
#include "engine/math.h"
#include "engine/node.h"

namespace eng {
class LineRenderer;
}

namespace MoveRoute {

// Cells (x + y * width) from the start cell on, one entry per cell the
// mover reaches, the start first. Nothing for a start outside the map.
std::vector<int> Trace(int start, int width, int height, const CommandVec& steps);

// The world rectangle of a cell on a map preview (cell (c, r) spans x c..c+1
// and y -r-1..-r).
eng::Rect CellRect(int cell, int width);

}  // namespace MoveRoute

// The drawing: a node of its own with one line renderer on the preview's
// render layer, in front of the tiles and the event grid.
class MoveRoutePreview {
public:
    static constexpr eng::Color kStart{0.239f, 0.745f, 0.478f, 0.75f};  // #3DBE7A
    static constexpr eng::Color kCell{1.f, 0.541f, 0.239f, 0.45f};       // #FF8A3D
    static constexpr eng::Color kLine{1.f, 0.541f, 0.239f, 1.f};
    static constexpr eng::Color kEnd{0.898f, 0.282f, 0.302f, 1.f};       // #E5484D

    // Draws the cells of a trace on a map of that width on render layer
    // `layer`; an empty trace draws nothing.
    void Show(int layer, const std::vector<int>& cells, int width);
    // Destroys the node.
    void Clear();
    eng::LineRenderer* renderer() const;

private:
    eng::Handle<eng::Node> node_;
};
