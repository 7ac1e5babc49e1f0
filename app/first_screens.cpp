#include "first_screens.h"

#include "database_editor/pickers/PickerScreens.h"
#include "events/picker/CommandPickerScreens.h"
#include "map_editor/screens/MapListScreens.h"
#include "projects/screens/ProjectScreens.h"
#include "runtime/screens/GameScreens.h"

namespace app {
void RegisterFirstScreens() {
    RegisterProjectScreens();
    RegisterMapListScreens();
    RegisterCommandPicker();
    RegisterPickerScreens();
    RegisterGameScreens();
}
}  // namespace app
