#pragma once
// A label that rises and fades out, and a sprite that stretches over the
// main camera's view.
#include "engine/node.h"
#include "engine/sprite.h"

namespace TavrinCurrency {

// Rises by `speed` world units a second, loses 0.02 of alpha every frame,
// and goes 2.5 seconds after its first frame.
class Score : public eng::Component {
public:
    explicit Score(float riseSpeed = 0) : speed(riseSpeed) {}
    eng::Handle<eng::Renderer> mtext;
    float speed = 0;

    static constexpr float kLife = 2.5f;
    static constexpr float kFadePerFrame = 0.02f;

protected:
    void Start() override;
    void Update() override;
};

// On its first frame: scaled so that its sprite covers what the main camera
// sees, and placed at the camera's x and y with z 10.
class AutoFill : public eng::Component {
protected:
    void Start() override;
};

}  // namespace TavrinCurrency
