#pragma once
// Registers the clipping and merging tools under their class names
// ("ClippingUIController", "MergeUIController"), which the settings list and
// the painting tool open.
void RegisterImageToolScreens();
