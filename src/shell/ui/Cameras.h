#pragma once
// The scene's main camera and the small "MiniCamera" through which the map
// previews of the command editors look: a band of half the screen's height
// (viewport y 0.423 to 0.923) that draws render layer 8 only, off until a
// preview turns it on.
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/node.h"

class Cameras : public eng::Component {
public:
    static constexpr int minilayer = 8;
    static constexpr int defaultlayer = 0;

    static Cameras* Inst();
    static eng::Camera* main();
    static eng::Camera* mini();
    // The main camera back to its start position and the default size.
    static void ResetMain();
    // The mini camera back to its start position and size 5.
    static void ResetMini();
    // The mini camera's size back to 5.
    static void Reset();
    // The world point the mini camera sees at the screen centre, depth 5.
    static eng::Vec3 CenterPoint();

    eng::Handle<eng::Camera> miniCamera;
    eng::Handle<eng::Camera> mainCamera;
    eng::Vec3 initMainPos;
    eng::Vec3 initMiniPos;

protected:
    void Awake() override;

private:
    static eng::Handle<Cameras> inst;
};
