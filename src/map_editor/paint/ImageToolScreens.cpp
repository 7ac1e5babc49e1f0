/*
 * Makes the clipping and merging tools known to UState by type, in a single call.
 */
#include "map_editor/paint/ImageToolScreens.h"

#include "map_editor/paint/ClippingUIController.h"
#include "map_editor/paint/MergeUIController.h"
#include "shell/states/UState.h"

void RegisterImageToolScreens() {
    State1_0::UState::RegisterType<ClippingUIController>();
    State1_0::UState::RegisterType<MergeUIController>();
}
