/*
 * Turns a list of move steps into the cells a mover passes and draws them over a map preview.
 * Trace walks the steps with a position and a facing and returns cell indices; Show turns those
 * into rectangles and lines through CellRect. The drawing lives on one node, created at the first
 * Show and reused until Clear destroys it.
 */
#include "events/edit/MoveRoutePreview.h"

#include "data/config.h"
#include "engine/lines.h"

namespace MoveRoute {

namespace {

// Facings: down, left, right, up (the order of the move and face codes).
constexpr int kDx[4] = {0, -1, 1, 0};
// Rows count downwards, so down is +1 here; CellRect flips the sign for the world.
constexpr int kDy[4] = {1, 0, 0, -1};
// A quarter turn to the mover's own left or right, seen from above.
constexpr int kLeftOf[4] = {2, 0, 3, 1};
// Indexed by the current facing: a mover facing down (0) has its own right on the map's left (1).
constexpr int kRightOf[4] = {1, 3, 0, 2};
constexpr int kBehind[4] = {3, 2, 1, 0};

}  // namespace

std::vector<int> Trace(int start, int width, int height, const CommandVec& steps) {
    std::vector<int> cells;
    if (width <= 0 || height <= 0 || start < 0 || start >= width * height) return cells;
    int x = start % width, y = start / width, face = 0;
    cells.push_back(start);
    auto go = [&](int dx, int dy) {
        const int nx = x + dx, ny = y + dy;
        // A step or jump that would leave the map is dropped whole, not shortened to the edge.
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) return;
        if (dx == 0 && dy == 0) return;
        x = nx;
        y = ny;
        cells.push_back(x + y * width);
    };
    for (const CommandPtr& s : steps) {
        const auto* step = dynamic_cast<const MoveItemModel*>(s.get());
        if (!step) continue;  // the add row
        if (const auto* jump = dynamic_cast<const JumpItemModel*>(step)) {
            const int dx = jump->parm.size() > 0 ? jump->parm[0] : 0;
            const int dy = jump->parm.size() > 1 ? jump->parm[1] : 0;
            go(dx, dy);
            continue;
        }
        const int c = step->code;
        if (c >= 0 && c <= 3) {
            // The facing changes before the move is tried, so a blocked step still turns the mover
            // and later forward steps (16) follow the new facing.
            face = c;
            go(kDx[c], kDy[c]);
        } else if (c >= 4 && c <= 7) {
            face = c - 4;
        } else if (c == 8) {
            face = kLeftOf[face];
        } else if (c == 9) {
            face = kRightOf[face];
        } else if (c == 10) {
            face = kBehind[face];
        } else if (c == 16) {
            go(kDx[face], kDy[face]);
        } else if (c == 17) {
            go(-kDx[face], -kDy[face]);
        }
        // 11-15 and 18 depend on chance or the hero; 19-28 set speed and
        // frequency: the mover stays.
    }
    return cells;
}

eng::Rect CellRect(int cell, int width) {
    // With width 10, cell 23 is column 3, row 2, giving the rectangle at x 3, y -3, which spans y
    // -3 to -2.
    if (width <= 0) return {};
    const int c = cell % width, r = cell / width;
    return {static_cast<float>(c), static_cast<float>(-r - 1), 1, 1};
}

}  // namespace MoveRoute

void MoveRoutePreview::Show(int layer, const std::vector<int>& cells, int width) {
    eng::Node* n = node_.get();
    if (!n) {
        n = eng::Node::Create("MoveRoute");
        n->AddComponent<eng::LineRenderer>();
        node_ = eng::Handle<eng::Node>(n);
    }
    n->layer = layer;
    // In front of the preview's tiles and its event grid.
    n->position = {0, 0, static_cast<float>(Config::EvDepthEdit) - 1};
    eng::LineRenderer* lr = n->GetComponent<eng::LineRenderer>();
    if (!lr) return;
    lr->sortingOrder = 45;
    lr->width = 3;
    // Cleared before the empty check, so an empty trace also wipes the route drawn before.
    lr->Clear();
    if (cells.empty() || width <= 0) return;
    for (size_t i = 1; i < cells.size(); ++i) lr->AddFilledRect(MoveRoute::CellRect(cells[i], width), kCell);
    auto inset = [](eng::Rect r, float d) { return eng::Rect{r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; };
    lr->AddFilledRect(inset(MoveRoute::CellRect(cells.front(), width), 0.15f), kStart);
    for (size_t i = 1; i < cells.size(); ++i) {
        eng::Rect a = MoveRoute::CellRect(cells[i - 1], width), b = MoveRoute::CellRect(cells[i], width);
        lr->AddLine({a.x + 0.5f, a.y + 0.5f}, {b.x + 0.5f, b.y + 0.5f}, kLine);
    }
    // A trace of one cell has no end frame, only the start mark.
    if (cells.size() > 1) lr->AddRect(inset(MoveRoute::CellRect(cells.back(), width), 0.05f), kEnd);
}

void MoveRoutePreview::Clear() {
    if (eng::Node* n = node_.get()) n->Destroy();
    node_.reset();
}

eng::LineRenderer* MoveRoutePreview::renderer() const {
    eng::Node* n = node_.get();
    return n ? n->GetComponent<eng::LineRenderer>() : nullptr;
}
