/*
 * Sorts finger events into taps, strokes and gestures and feeds strokes to the canvas. Move
 * records the latest point and sets pending_, Frame turns that into one canvas move, and Up ends
 * the stroke and picks the page.
 */
#include "map_editor/paint/PaintTouch.h"

#include <cmath>

#include "map_editor/paint/DrawManager.h"

void PaintTouch::Down(eng::Vec2 p, int fingers) {
    if (fingers > 1) {
        multi_ = true;
        return;
    }
    down_ = true;
    movepos_ = last_ = p;
    ismove_ = multi_ = pending_ = false;
}

void PaintTouch::Move(eng::Vec2 p, int fingers) {
    if (!down_) return;
    if (fingers > 1 || multi_) {
        // A gesture of two fingers never paints.
        multi_ = ismove_ = true;
        pending_ = false;
        return;
    }
    last_ = p;
    if (ismove_) {
        pending_ = true;
        return;
    }
    // The move that crosses the threshold only makes the touch a stroke;
    // painting starts with the next one.
    const float dx = p.x - movepos_.x, dy = p.y - movepos_.y;
    // From (10, 10), (13, 14) is exactly 5 away and still a tap; (14, 14) is about 5.7 away and
    // starts a stroke.
    if (std::sqrt(dx * dx + dy * dy) > kMoveThreshold) ismove_ = true;
}

void PaintTouch::Frame() {
    if (!pending_ || multi_) return;
    pending_ = false;
    dm_.OnMouseMove({last_.x, viewHeight_ - last_.y, 0});
}

int PaintTouch::Up(int page) {
    if (!down_) return page;
    // Draws a point still waiting before the stroke ends; otherwise its last piece would be lost.
    Frame();
    const bool tap = !ismove_ && !multi_;
    down_ = ismove_ = multi_ = pending_ = false;
    dm_.EndStroke();
    if (!tap) return page;
    return page == 1 ? 0 : 1;
}

bool PaintTouch::cursorShown() const { return down_ && ismove_ && !multi_ && dm_.eraser; }

namespace paint {
// A value of 15 with maximum 40 gives (15 + 5) / 40 * 2 = 1.
float BrushScaleFor(float value, float maximum) { return maximum > 0 ? (value + 5) / maximum * 2 : 0; }
float AlphaFor(float value, float maximum) { return maximum > 0 ? value / maximum : 1; }
}  // namespace paint
