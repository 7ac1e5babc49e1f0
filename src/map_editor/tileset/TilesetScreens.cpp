/*
 * Makes the tileset editor's type known to the screen states.
 */
#include "map_editor/tileset/TilesetScreens.h"

#include "map_editor/tileset/TilesetUIController.h"
#include "shell/states/UState.h"

void RegisterTilesetScreen() { State1_0::UState::RegisterType<TilesetUIController>(); }
