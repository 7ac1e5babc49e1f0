#pragma once
// Registers the map list and the map form under their type names, so the
// project list and start-up open them by name.
void RegisterMapListScreens();
