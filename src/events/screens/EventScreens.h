#pragma once
// Registers the event editor screens under their type names, so the map
// editor and the database sections open them by name.
void RegisterEventScreens();
