/*
 * Runs one UState type registration for each map screen and keeps no state of its own.
 */
#include "map_editor/screens/MapListScreens.h"

#include "map_editor/screens/MapCreateUIController.h"
#include "map_editor/screens/MapListUIController.h"
#include "shell/states/UState.h"

void RegisterMapListScreens() {
    State1_0::UState::RegisterType<MapListUIController>();
    State1_0::UState::RegisterType<MapCreateUIController>();
}
