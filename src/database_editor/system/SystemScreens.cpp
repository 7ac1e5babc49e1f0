/*
 * Adds SystemUIController to the screen types that UState knows.
 */
#include "database_editor/system/SystemScreens.h"

#include "database_editor/system/SystemUIController.h"

void RegisterSystemScreens() { State1_0::UState::RegisterType<SystemUIController>(); }
