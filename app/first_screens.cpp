#include "first_screens.h"

#include "projects/screens/ProjectScreens.h"
#include "runtime/screens/GameScreens.h"

namespace app {
void RegisterFirstScreens() {
    RegisterProjectScreens();
    RegisterGameScreens();
}
}  // namespace app
