#pragma once
// Registers the database screens of goods, weapons, armors and enemies (and
// the enemies' drop pop-up) by their type names.
void RegisterItemScreens();
