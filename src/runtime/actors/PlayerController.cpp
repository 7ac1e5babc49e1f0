/*
 * Turns the polled direction into one queued step at a time and registers itself as the hero that
 * other actors look at.
 */
#include "runtime/actors/PlayerController.h"

void PlayerController::Awake() {
    EventBaseController::Awake();
    mindex = -1;
    SetPlayer(this);
}

void PlayerController::OnDestroy() {
    // A successor that has already registered keeps its place.
    if (Player() == this) SetPlayer(nullptr);
}

void PlayerController::InputMovement() {
    if (myinput) {
        switch (myinput->dir()) {
        case InputType::UP: StayMove(3); break;
        case InputType::DOWN: StayMove(0); break;
        case InputType::LEFT: StayMove(1); break;
        case InputType::RIGHT: StayMove(2); break;
        case InputType::NONE: break;
        }
    }
    // A step just queued from input goes before the route's next round.
    if (_moveQueue.empty() && loop) RestartRoute();
}
