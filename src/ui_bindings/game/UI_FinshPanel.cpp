/*
 * Resolves FinshPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_FinshPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_FinshPanel::ResName() { return RunUIConfig::Combine("FinshPanel"); }

std::string UI_FinshPanel::URL() { return RunUIConfig::PanelURL("FinshPanel"); }

UI_FinshPanel* UI_FinshPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_FinshPanel>(URL(), "UI_FinshPanel");
}

}  // namespace RunUI
