#include "first_screens.h"

#include "database_editor/pickers/PickerScreens.h"
#include "events/edit/LogicCommandScreens.h"
#include "events/edit/PictureCommandScreens.h"
#include "events/picker/CommandPickerScreens.h"
#include "events/screens/EventScreens.h"
#include "map_editor/screens/MapEditorScreens.h"
#include "map_editor/screens/MapListScreens.h"
#include "projects/screens/ProjectScreens.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "runtime/screens/GameScreens.h"

namespace app {
void RegisterFirstScreens() {
    RegisterProjectScreens();
    RegisterMapListScreens();
    RegisterMapEditorScreen();
    RegisterCommandPicker();
    RegisterEventScreens();
    RegisterPickerScreens();
    RegisterGameScreens();
    RegisterGameRunScreen();
    RegisterLogicCommandScreens();
    RegisterPictureCommandScreens();
}
}  // namespace app
