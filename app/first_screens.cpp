/*
 * Runs the registration functions of the screen groups one after another, from projects and maps
 * through the editors to the running game. Run calls it a single time, once the backend is set and
 * before the start nodes exist, so the names are known by the time Launch is added. No call hands
 * back a result, so nothing here can stop the start-up.
 */
#include "first_screens.h"

#include "database_editor/animations/AniScreens.h"
#include "database_editor/items/ItemScreens.h"
#include "database_editor/pickers/PickerScreens.h"
#include "database_editor/roles/RoleScreens.h"
#include "database_editor/system/SystemScreens.h"
#include "database_editor/values/ValueScreens.h"
#include "events/edit/LogicCommandScreens.h"
#include "events/edit/MoveCommandScreens.h"
#include "events/edit/PictureCommandScreens.h"
#include "events/edit/TextCommandScreens.h"
#include "events/picker/CommandPickerScreens.h"
#include "events/screens/EventScreens.h"
#include "map_editor/paint/ImageToolScreens.h"
#include "map_editor/screens/MapEditorScreens.h"
#include "map_editor/paint/PaintScreens.h"
#include "map_editor/screens/MapListScreens.h"
#include "map_editor/tileset/TilesetScreens.h"
#include "projects/screens/ProjectScreens.h"
#include "runtime/screens/GameBagUICtrl.h"
#include "runtime/screens/GameMenuUICtrl.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "runtime/screens/GameScreens.h"
#include "runtime/screens/GameShopUICtrl.h"

namespace app {
// A new screen folder needs its include above and its call here. Without the call its screens stay
// unknown to code that makes them by name.
void RegisterFirstScreens() {
    RegisterProjectScreens();
    RegisterMapListScreens();
    RegisterMapEditorScreen();
    RegisterPaintScreens();
    RegisterCommandPicker();
    RegisterEventScreens();
    RegisterPickerScreens();
    RegisterGameScreens();
    RegisterGameRunScreen();
    RegisterGameMenuScreens();
    RegisterLogicCommandScreens();
    RegisterTilesetScreen();
    RegisterRoleCareerScreens();
    RegisterItemScreens();
    RegisterSystemScreens();
    RegisterAnimationScreens();
    RegisterTextCommandScreens();
    RegisterValueScreens();
    RegisterMoveCommandScreens();
    RegisterPictureCommandScreens();
    RegisterImageToolScreens();
    RegisterGameShopScreens();
    RegisterGameBagScreens();
}
}  // namespace app
