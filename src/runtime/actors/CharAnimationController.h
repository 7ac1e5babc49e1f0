#pragma once
// The actors' character animation lives with the shared map sprites (world/sprites).
#include "world/sprites/CharAnimationController.h"
