#pragma once
// Sets the frame rate when the start scene is made.
#include "engine/node.h"

class FPS : public eng::Component {
public:
    static constexpr int kTargetFrameRate = 30;

protected:
    void Awake() override;
};
