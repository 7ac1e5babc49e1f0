/*
 * Resolves TittlePanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_TittlePanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_TittlePanel::ResName() { return RunUIConfig::Combine("TittlePanel"); }

std::string UI_TittlePanel::URL() { return RunUIConfig::PanelURL("TittlePanel"); }

UI_TittlePanel* UI_TittlePanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_TittlePanel>(URL(), "UI_TittlePanel");
}

}  // namespace RunUI
