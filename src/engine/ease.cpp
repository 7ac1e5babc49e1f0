/*
 * Maps progress to eased progress with closed formulas, holding the result at 0 and 1 outside the
 * range.
 */
#include "engine/ease.h"

namespace eng {

float Evaluate(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::QuadOut: return -t * (t - 2);
        case Ease::BounceOut: {
            // The first arc reaches 1 at t = 1/2.75, about 0.364; the later arcs dip to 0.75,
            // 0.9375 and 0.984375 and return to 1.
            const float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

}  // namespace eng
