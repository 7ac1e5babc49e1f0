#pragma once
// Registers the animation section's screens (list, settings, frame editor)
// by their type names.
void RegisterAnimationScreens();
