/*
 * Resolves GoodsPanel through RunUIConfig on each call, with no caching, so CreateInstance builds
 * the design for the orientation at that moment.
 */
#include "ui_bindings/game/UI_GoodsPanel.h"

#include "ui_bindings/bind.h"
#include "ui_bindings/game/RunUIConfig.h"

namespace RunUI {

std::string UI_GoodsPanel::ResName() { return RunUIConfig::Combine("GoodsPanel"); }

std::string UI_GoodsPanel::URL() { return RunUIConfig::PanelURL("GoodsPanel"); }

UI_GoodsPanel* UI_GoodsPanel::CreateInstance() {
    return ComponentBinding::CreateFromURL<UI_GoodsPanel>(URL(), "UI_GoodsPanel");
}

}  // namespace RunUI
