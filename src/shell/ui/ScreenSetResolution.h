#pragma once
// Lowers the render resolution on screens larger than the design, keeping
// their aspect: height 1280 on wider screens, width 720 on narrower ones (an
// odd width made even). Computed once and applied at every resume; the
// program's start counts as a resume, so the first frame already has it.
#include "engine/node.h"

class ScreenSetResolution : public eng::Component {
public:
    int scaleWidth = 0;
    int scaleHeight = 0;

    // The lowered size for a device resolution; false when the device is not
    // larger than the design (nothing to store).
    static bool Compute(int deviceW, int deviceH, int& outW, int& outH);
    // What a resume does.
    void Resume();

protected:
    void Awake() override { Resume(); }
    void OnPause(bool paused) override {
        if (!paused) Resume();
    }
};
