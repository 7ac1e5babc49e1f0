#pragma once
// The registration list of the program's screens: each screen folder
// registers its own under their names, so that start-up and the screens of
// other folders make them by name.

namespace app {
// Registers the screens of every folder.
void RegisterFirstScreens();
}  // namespace app
