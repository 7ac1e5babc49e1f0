#pragma once
// Registers the switch and variable name list and the shortcut pop-up under
// their type names.
void RegisterValueScreens();
