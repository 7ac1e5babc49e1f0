#pragma once
// Registers the image, audio, character and icon pickers under their type
// names, so the editors of other folders open them by name.
void RegisterPickerScreens();
