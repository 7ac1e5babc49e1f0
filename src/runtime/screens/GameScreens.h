#pragma once
// Registers the game's screens of this folder under their class names, so
// that start-up, the map editor's test play and the game screens open them
// by name.
void RegisterGameScreens();
