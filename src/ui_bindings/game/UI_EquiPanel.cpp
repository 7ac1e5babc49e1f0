/*
 * Resolves EquiPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_EquiPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_EquiPanel::ResName() { return RunUIConfig::Combine("EquiPanel"); }

std::string UI_EquiPanel::URL() { return RunUIConfig::PanelURL("EquiPanel"); }

UI_EquiPanel* UI_EquiPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_EquiPanel>(URL(), "UI_EquiPanel");
}

}  // namespace RunUI
