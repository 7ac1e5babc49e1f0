/*
 * CreateInstance builds from the URL that RunUIConfig gives for MenuPanel at that moment; ResName
 * applies the same suffix rule but plays no part in building.
 */
#include "ui_bindings/game/UI_MenuPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_MenuPanel::ResName() { return RunUIConfig::Combine("MenuPanel"); }

std::string UI_MenuPanel::URL() { return RunUIConfig::PanelURL("MenuPanel"); }

UI_MenuPanel* UI_MenuPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_MenuPanel>(URL(), "UI_MenuPanel");
}

}  // namespace RunUI
