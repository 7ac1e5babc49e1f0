/*
 * Registers the map editor's screen type and, in the same call, the tile map preview.
 */
#include "map_editor/screens/MapEditorScreens.h"

#include "map_editor/screens/MapEditorUIController.h"
#include "map_editor/tiles/TileMapPreview.h"
#include "shell/states/UState.h"

void RegisterMapEditorScreen() {
    State1_0::UState::RegisterType<MapEditorUIController>();
    RegisterTileMapPreview();
}
