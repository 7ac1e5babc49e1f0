/*
 * Makes the item screens known to the state system by type, so other code can push them by name.
 * It holds no state, and a screen pushed by name must be registered first.
 */
#include "database_editor/items/ItemScreens.h"

#include "database_editor/items/ArmorUIController.h"
#include "database_editor/items/DropStuffUIController.h"
#include "database_editor/items/EnemyUIController.h"
#include "database_editor/items/GoodsUIController.h"
#include "database_editor/items/WeaponUIController.h"

void RegisterItemScreens() {
    State1_0::UState::RegisterType<GoodsUIController>();
    State1_0::UState::RegisterType<WeaponUIController>();
    State1_0::UState::RegisterType<ArmorUIController>();
    State1_0::UState::RegisterType<EnemyUIController>();
    State1_0::UState::RegisterType<DropStuffUIController>();
}
