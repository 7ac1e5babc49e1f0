#pragma once
// Registers the project screens under their type names, so other folders and
// start-up open them by name.
void RegisterProjectScreens();
