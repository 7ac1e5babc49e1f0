#pragma once
// The save slots: the item "SavePanel" in portrait, "SavePanel_Land" in landscape.
#include <string>

#include "ui_bindings/game/UI_SavePanel_Gen.h"

namespace RunUI {

class UI_SavePanel : public UI_SavePanel_Gen {
public:
    // The item name of the current orientation, read anew on every call.
    static std::string ResName();
    // The URL of that item in the loaded package; "" when it is absent.
    static std::string URL();
    // Builds the design of the current orientation; nullptr when it is absent.
    static UI_SavePanel* CreateInstance();
};

}  // namespace RunUI
