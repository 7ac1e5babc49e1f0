#pragma once
// The players of effect animations (strikes, spells): a persistent scene
// object named "animationpool" whose children "ani_0", "ani_1", ... each carry
// an AnimationCtrl. A player whose playback has ended is handed out again.
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "world/effects/AnimationCtrl.h"

class AnimationPool : public eng::Component {
public:
    // Found or made on first use; it survives map and screen changes.
    static AnimationPool* Inst();

    // Plays at a world point at the actors' depth; dir -1 mirrors it.
    // Nothing without a model. Returns the player used.
    AnimationCtrl* PlayAnimation(const AnimationModel* model, eng::Vec3 pos, int dir);
    // The first idle player, or a new one.
    AnimationCtrl* GetAnimation();

    const std::vector<eng::Handle<AnimationCtrl>>& anipool() const { return anipool_; }

private:
    std::vector<eng::Handle<AnimationCtrl>> anipool_;
};
