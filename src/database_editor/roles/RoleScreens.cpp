/*
 * Makes six role and career controllers known to UState, so that screens can be opened by a name
 * string, as RoleUIController does for its equipment pop-up. Registration must therefore come
 * before the first such request.
 */
#include "database_editor/roles/RoleScreens.h"

#include "database_editor/careers/AttrPopUIController.h"
#include "database_editor/careers/CanEquiUIController.h"
#include "database_editor/careers/CareerUIController.h"
#include "database_editor/careers/ExpPopUIController.h"
#include "database_editor/roles/RoleUIController.h"
#include "database_editor/roles/SEquiUIController.h"
#include "shell/states/UState.h"

void RegisterRoleCareerScreens() {
    State1_0::UState::RegisterType<RoleUIController>();
    State1_0::UState::RegisterType<SEquiUIController>();
    State1_0::UState::RegisterType<CareerUIController>();
    State1_0::UState::RegisterType<AttrPopUIController>();
    State1_0::UState::RegisterType<ExpPopUIController>();
    State1_0::UState::RegisterType<CanEquiUIController>();
}
