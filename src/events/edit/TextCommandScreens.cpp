/*
 * Makes five edit screens known to UState with one RegisterType call apiece; a further screen in
 * this group needs both its include and its own call here.
 */
#include "events/edit/TextCommandScreens.h"

#include "events/edit/AudioUIController.h"
#include "events/edit/DialogUIController.h"
#include "events/edit/OptionUIController.h"
#include "events/edit/SleepUIController.h"
#include "events/edit/SysEveUIController.h"
#include "shell/states/UState.h"

void RegisterTextCommandScreens() {
    State1_0::UState::RegisterType<DialogUIController>();
    State1_0::UState::RegisterType<OptionUIController>();
    State1_0::UState::RegisterType<AudioUIController>();
    State1_0::UState::RegisterType<SysEveUIController>();
    State1_0::UState::RegisterType<SleepUIController>();
}
