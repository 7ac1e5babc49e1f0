#pragma once
// The actors' character animation lives with the shared map pieces.
#include "world/sprites/CharAnimationController.h"
