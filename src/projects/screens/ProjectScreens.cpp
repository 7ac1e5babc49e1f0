/*
 * Ties each of the five project controllers to the UState registry with its own RegisterType call;
 * a new screen in this folder needs a line here too before it can be opened by name.
 */
#include "projects/screens/ProjectScreens.h"

#include "projects/screens/ProjectCreateUIController.h"
#include "projects/screens/ProjectListUIController.h"
#include "projects/screens/ReleaseUIController.h"
#include "projects/screens/SelFolderUIController.h"
#include "projects/screens/SettingUIController.h"
#include "shell/states/UState.h"

void RegisterProjectScreens() {
    State1_0::UState::RegisterType<ProjectListUIController>();
    State1_0::UState::RegisterType<ReleaseUIController>();
    State1_0::UState::RegisterType<ProjectCreateUIController>();
    State1_0::UState::RegisterType<SelFolderUIController>();
    State1_0::UState::RegisterType<SettingUIController>();
}
