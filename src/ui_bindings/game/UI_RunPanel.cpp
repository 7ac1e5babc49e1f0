/*
 * Resolves RunPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_RunPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_RunPanel::ResName() { return RunUIConfig::Combine("RunPanel"); }

std::string UI_RunPanel::URL() { return RunUIConfig::PanelURL("RunPanel"); }

UI_RunPanel* UI_RunPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_RunPanel>(URL(), "UI_RunPanel");
}

}  // namespace RunUI
