/*
 * CreateInstance builds from the URL that RunUIConfig gives for SavePanel at that moment; ResName
 * applies the same suffix rule but plays no part in building.
 */
#include "ui_bindings/game/UI_SavePanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_SavePanel::ResName() { return RunUIConfig::Combine("SavePanel"); }

std::string UI_SavePanel::URL() { return RunUIConfig::PanelURL("SavePanel"); }

UI_SavePanel* UI_SavePanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_SavePanel>(URL(), "UI_SavePanel");
}

}  // namespace RunUI
