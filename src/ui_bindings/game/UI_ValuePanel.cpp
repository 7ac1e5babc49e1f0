/*
 * Resolves ValuePanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_ValuePanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_ValuePanel::ResName() { return RunUIConfig::Combine("ValuePanel"); }

std::string UI_ValuePanel::URL() { return RunUIConfig::PanelURL("ValuePanel"); }

UI_ValuePanel* UI_ValuePanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_ValuePanel>(URL(), "UI_ValuePanel");
}

}  // namespace RunUI
