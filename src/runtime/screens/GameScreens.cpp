/*
 * Adds three screen types to the state registry; this must run before one of them is opened by
 * name.
 */
#include "runtime/screens/GameScreens.h"

#include "runtime/screens/GameFinshUICtrl.h"
#include "runtime/screens/GameOverUICtrl.h"
#include "runtime/screens/GameTittleUICtrl.h"

void RegisterGameScreens() {
    State1_0::UState::RegisterType<GameTittleUICtrl>();
    State1_0::UState::RegisterType<GameOverUICtrl>();
    State1_0::UState::RegisterType<GameFinshUICtrl>();
}
