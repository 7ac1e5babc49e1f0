/*
 * Registers MoveUIController and JumpUIController as UState types, so one call covers both edit
 * screens.
 */
#include "events/edit/MoveCommandScreens.h"

#include "events/edit/JumpUIController.h"
#include "events/edit/MoveUIController.h"
#include "shell/states/UState.h"

void RegisterMoveCommandScreens() {
    State1_0::UState::RegisterType<MoveUIController>();
    State1_0::UState::RegisterType<JumpUIController>();
}
