/*
 * Resolves OverPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_OverPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_OverPanel::ResName() { return RunUIConfig::Combine("OverPanel"); }

std::string UI_OverPanel::URL() { return RunUIConfig::PanelURL("OverPanel"); }

UI_OverPanel* UI_OverPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_OverPanel>(URL(), "UI_OverPanel");
}

}  // namespace RunUI
