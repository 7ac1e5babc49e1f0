/*
 * CreateInstance builds from the URL that RunUIConfig gives for MainPanel at that moment; ResName
 * applies the same suffix rule but plays no part in building.
 */
#include "ui_bindings/game/UI_MainPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_MainPanel::ResName() { return RunUIConfig::Combine("MainPanel"); }

std::string UI_MainPanel::URL() { return RunUIConfig::PanelURL("MainPanel"); }

UI_MainPanel* UI_MainPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_MainPanel>(URL(), "UI_MainPanel");
}

}  // namespace RunUI
