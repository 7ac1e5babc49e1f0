#include "shell/ui/ScreenSetResolution.h"

#include <utility>

#include "engine/engine.h"
#include "engine/log.h"

bool ScreenSetResolution::Compute(int deviceW, int deviceH, int& outW, int& outH) {
    if (deviceW <= 0 || deviceH <= 0) return false;
    // x = W / H against 720 / 1280 = 0.5625, in integers so that exact
    // aspects (1080 x 2340 -> 1560) do not lose a pixel to rounding.
    long long W = deviceW, H = deviceH;
    long long w, h;
    if (16 * W > 9 * H) {
        w = 1280 * W / H;
        h = 1280;
    } else if (16 * W < 9 * H) {
        w = 720;
        h = 720 * H / W;
    } else {
        w = 720;
        h = 1280;
    }
    if (w >= W) return false;
    if (w % 2 != 0) --w;
    outW = static_cast<int>(w);
    outH = static_cast<int>(h);
    return true;
}

void ScreenSetResolution::Resume() {
    eng::Backend* b = eng::Engine::Get().backend();
    if (!b) return;
    if (scaleWidth == 0 && scaleHeight != 0) return;
    if (scaleWidth == 0) {
        int w = 0, h = 0;
        if (Compute(b->screenWidth(), b->screenHeight(), w, h)) {
            scaleWidth = w;
            scaleHeight = h;
        }
    }
    if (scaleWidth >= 1 && scaleHeight >= 1) {
        // Stored for the orientation of the first resume; a turned screen
        // takes it turned, or the resume would undo the turn.
        int w = scaleWidth, h = scaleHeight;
        if ((w > h) != b->landscape() && w != h) std::swap(w, h);
        if (!b->SetRenderResolution(w, h))
            eng::Log::Error("cannot set the render resolution");
    }
}
