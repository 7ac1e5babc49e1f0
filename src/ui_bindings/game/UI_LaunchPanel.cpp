/*
 * Resolves LaunchPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_LaunchPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_LaunchPanel::ResName() { return RunUIConfig::Combine("LaunchPanel"); }

std::string UI_LaunchPanel::URL() { return RunUIConfig::PanelURL("LaunchPanel"); }

UI_LaunchPanel* UI_LaunchPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_LaunchPanel>(URL(), "UI_LaunchPanel");
}

}  // namespace RunUI
