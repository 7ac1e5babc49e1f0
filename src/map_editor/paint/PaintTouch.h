#pragma once
// The painting touches of the canvas, apart from any view: a touch becomes a
// stroke once the finger has gone more than 5 screen pixels from where it
// came down; until then it is a tap, which paints nothing and flips the
// screen's page between 0 and 1 when the finger lifts. While more than one
// finger touches, nothing is painted and lifting does not flip the page.
//
// Moves are sampled once a frame: however many move events a frame brings,
// Frame() continues the stroke once, to the latest point, so a drag lays at
// most one stroke segment per frame.
//
// Touch points are in the canvas component's pixels (x right, y down); the
// stroke gets canvas points (x, view height - y).
#include "engine/math.h"

class DrawManager;

class PaintTouch {
public:
    static constexpr float kMoveThreshold = 5;

    explicit PaintTouch(DrawManager& dm) : dm_(dm) {}

    void SetViewHeight(float h) { viewHeight_ = h; }

    // fingers: how many fingers touch now, this one included.
    void Down(eng::Vec2 p, int fingers);
    void Move(eng::Vec2 p, int fingers);
    // Answers the screen page after the lift, given the page before it.
    int Up(int page);
    // Once a frame: continues the stroke to the latest point, when moved.
    void Frame();

    bool ismove() const { return ismove_; }
    bool down() const { return down_; }
    // Where the eraser cursor goes (the latest finger point) and whether it
    // shows (a stroke is drawing with the eraser).
    eng::Vec2 cursor() const { return last_; }
    bool cursorShown() const;

private:
    DrawManager& dm_;
    float viewHeight_ = 0;
    eng::Vec2 movepos_{};
    eng::Vec2 last_{};
    bool down_ = false;
    bool ismove_ = false;
    bool multi_ = false;
    bool pending_ = false;
};

namespace paint {
// The width slider: the stamp scale (value + 5) / maximum × 2.
float BrushScaleFor(float value, float maximum);
// The transparency slider: the colour's alpha value / maximum.
float AlphaFor(float value, float maximum);
}  // namespace paint
