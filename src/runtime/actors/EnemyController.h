#pragma once
// An event whose tag names an enemy: within 5 units of the hero it drops its
// route and closes in (four steps in five toward the hero, the fifth random),
// and within 1.2 it turns to the hero and strikes every 2 seconds; further
// away it moves as an ordinary event. The strike itself (damage, the
// animation, the HP bar) belongs to combat, reached through onAttack.
#include <functional>

#include "data/records/database.h"
#include "runtime/actors/EventBaseController.h"

class EnemyController : public EventBaseController {
public:
    // Starting a route stays reachable beside the override below.
    using EventBaseController::InputMovement;
    static constexpr float kChaseDistance = 5;
    static constexpr float kStrikeDistance = 1.2f;
    static constexpr float kStrikeInterval = 2;

    bool isDead = false;
    bool FlowP = false;  // chasing
    double attackTimer = 0;
    int enemyId = -1;
    // A strike (combat hooks in here); called after code 14 is queued.
    std::function<void(EnemyController&)> onAttack;

    // The enemy record of that id; none makes a dead, harmless actor.
    void SetData(const EnemyModel* data);
    // Defeated without rewards: no graphic, never fights or moves by itself.
    void Dead();

protected:
    void InputMovement() override;
};
