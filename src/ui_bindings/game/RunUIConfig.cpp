/*
 * Picks a panel's item name from Config::isLand at each call, then asks the RunUI package for its
 * URL.
 */
#include "ui_bindings/game/RunUIConfig.h"

#include "data/config.h"
#include "ui/package.h"

namespace RunUI {

std::string RunUIConfig::Combine(const std::string& name) {
    return Config::isLand ? name + FLAT_SUFFIX_NAME : name;
}

std::string RunUIConfig::PanelURL(const std::string& name) {
    return ui::Packages::GetItemURL(PACKAGE_NAME, Combine(name));
}

}  // namespace RunUI
