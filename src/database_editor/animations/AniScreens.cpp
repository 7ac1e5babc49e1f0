/*
 * Registers the three animation screens, which the section's other code opens by name, so this
 * must run before the first is opened.
 */
#include "database_editor/animations/AniScreens.h"

#include "database_editor/animations/AniEditUIController.h"
#include "database_editor/animations/AniPopUIController.h"
#include "database_editor/animations/AniUIController.h"

void RegisterAnimationScreens() {
    State1_0::UState::RegisterType<AniUIController>();
    State1_0::UState::RegisterType<AniPopUIController>();
    State1_0::UState::RegisterType<AniEditUIController>();
}
