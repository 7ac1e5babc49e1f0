#pragma once
// The game menu: the item "MenuPanel" in portrait, "MenuPanel_Land" in landscape.
#include <string>

#include "ui_bindings/game/UI_MenuPanel_Gen.h"

namespace RunUI {

class UI_MenuPanel : public UI_MenuPanel_Gen {
public:
    // The item name of the current orientation, read anew on every call.
    static std::string ResName();
    // The URL of that item in the loaded package; "" when it is absent.
    static std::string URL();
    // Builds the design of the current orientation; nullptr when it is absent.
    static UI_MenuPanel* CreateInstance();
};

}  // namespace RunUI
