/*
 * Asks the engine for 30 frames per second on waking.
 */
#include "device/FPS.h"

#include "engine/engine.h"

void FPS::Awake() { eng::Engine::Get().SetTargetFrameRate(kTargetFrameRate); }
