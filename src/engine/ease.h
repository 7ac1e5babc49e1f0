#pragma once
// Ease curves shared by the toolkit's tweens, transitions and the engine's
// value tweens: progress t in [0, 1] to eased progress.
namespace eng {

enum class Ease { Linear, QuadOut, BounceOut };

float Evaluate(Ease e, float t);

}  // namespace eng
