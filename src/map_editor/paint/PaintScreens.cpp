/*
 * Adds the painting screen's class to the state system's type registry.
 */
#include "map_editor/paint/PaintScreens.h"

#include "map_editor/paint/DrawUIController.h"
#include "shell/states/UState.h"

void RegisterPaintScreens() { State1_0::UState::RegisterType<DrawUIController>(); }
