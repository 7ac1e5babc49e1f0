/*
 * Resolves ShopPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_ShopPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_ShopPanel::ResName() { return RunUIConfig::Combine("ShopPanel"); }

std::string UI_ShopPanel::URL() { return RunUIConfig::PanelURL("ShopPanel"); }

UI_ShopPanel* UI_ShopPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_ShopPanel>(URL(), "UI_ShopPanel");
}

}  // namespace RunUI
