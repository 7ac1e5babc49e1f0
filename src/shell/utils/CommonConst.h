#pragma once
// Screen and world corner constants, fixed at first use: the screen corners
// in pixels with y upwards, and what the main camera shows there. They do not
// follow later changes of the screen size or of the camera.
#include "engine/math.h"

class CommonConst {
public:
    static eng::Vec2 ScreenLTPos();      // (0, screen height)
    static eng::Vec2 ScreenRBPos();      // (screen width, 0)
    static eng::Vec2 ScreenCenterPos();  // (width / 2, height / 2)
    static eng::Vec2 WorldLTPos();
    static eng::Vec2 WorldRBPos();
    static eng::Vec2 WorldCenterPos();

    // True when a circle of that radius around (pos.x, pos.y) reaches or
    // crosses an edge of the world rectangle.
    static bool IsBeyond(eng::Vec3 pos, float radius);
};
