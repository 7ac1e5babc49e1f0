#pragma once
// The hero: steps where the polled input points (no autonomous movement), and
// repeats a route when one loops.
#include "runtime/actors/EventBaseController.h"
#include "runtime/screens/IDeviceInput.h"

class PlayerController : public EventBaseController {
public:
    // Starting a route stays reachable beside the override below.
    using EventBaseController::InputMovement;
    // Polled every frame; none while the hero must not take input.
    IDeviceInput* myinput = nullptr;
    void RegisterInput(IDeviceInput* input) { myinput = input; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void InputMovement() override;
};
