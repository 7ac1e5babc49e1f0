/*
 * Adds the picker to UState's type registry, with no instance made.
 */
#include "events/picker/CommandPickerScreens.h"

#include "events/picker/EventOpUIController.h"
#include "shell/states/UState.h"

void RegisterCommandPicker() { State1_0::UState::RegisterType<EventOpUIController>(); }
