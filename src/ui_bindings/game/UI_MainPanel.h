#pragma once
// The joystick and on-screen buttons: the item "MainPanel" in portrait, "MainPanel_Land" in landscape.
#include <string>

#include "ui_bindings/game/UI_MainPanel_Gen.h"

namespace RunUI {

class UI_MainPanel : public UI_MainPanel_Gen {
public:
    // The item name of the current orientation, read anew on every call.
    static std::string ResName();
    // The URL of that item in the loaded package; "" when it is absent.
    static std::string URL();
    // Builds the design of the current orientation; nullptr when it is absent.
    static UI_MainPanel* CreateInstance();
};

}  // namespace RunUI
