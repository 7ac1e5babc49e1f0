#include "first_screens.h"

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
    RegisterGameScreens();
    RegisterGameRunScreen();
}
}  // namespace app
