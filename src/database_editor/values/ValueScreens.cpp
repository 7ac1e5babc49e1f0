/*
 * Adds the name list and the shortcut pop-up to the screen types that UState knows.
 */
#include "database_editor/values/ValueScreens.h"

#include "database_editor/values/ShortCutUIController.h"
#include "database_editor/values/ValueUIController.h"
#include "shell/states/UState.h"

void RegisterValueScreens() {
    State1_0::UState::RegisterType<ValueUIController>();
    State1_0::UState::RegisterType<ShortCutUIController>();
}
