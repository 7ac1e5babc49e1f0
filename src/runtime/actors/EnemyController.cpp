#include "runtime/actors/EnemyController.h"

#include <cmath>

#include "engine/random.h"

void EnemyController::SetData(const EnemyModel* data) {
    if (!data) {
        isDead = true;
        return;
    }
    enemyId = data->id;
    isDead = false;
}

void EnemyController::Dead() {
    isDead = true;
    SetSprite(nullptr);
}

void EnemyController::InputMovement() {
    if (isDead) return;
    EventBaseController* hero = Player();
    if (!hero) {
        FlowP = false;
        EventBaseController::InputMovement();
        return;
    }
    const eng::Vec3 d = position() - hero->position();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (dist >= kChaseDistance) {
        FlowP = false;
        EventBaseController::InputMovement();
        return;
    }
    if (!FlowP) {
        // The hero is near: the route is dropped for the chase.
        FlowP = true;
        _moveQueue.clear();
        jumpQueue.clear();
        loop = false;
    }
    if (dist > kStrikeDistance) {
        // Drawn only when a step can start, which is the only time it counts.
        if (state == 0 && _moveQueue.empty()) StayMove(eng::Random::Get().value01Closed() > 0.2 ? 12 : 18);
    } else if (Now() >= attackTimer) {
        attackTimer = Now() + kStrikeInterval;
        Move(14);
        if (onAttack) onAttack(*this);
    }
}
