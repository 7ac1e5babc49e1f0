/*
 * Makes the two event screen types known to UState; run it before opening either by name.
 */
#include "events/screens/EventScreens.h"

#include "events/screens/ComEventUIController.h"
#include "events/screens/EventEditorUIController.h"
#include "shell/states/UState.h"

void RegisterEventScreens() {
    State1_0::UState::RegisterType<EventEditorUIController>();
    State1_0::UState::RegisterType<ComEventUIController>();
}
