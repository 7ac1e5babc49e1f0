#pragma once
// Which of the two designs of a game panel is in use: the item named after
// the panel in portrait, the same name with "_Land" in landscape.
#include <string>

namespace RunUI {

struct RunUIConfig {
    static constexpr const char* PACKAGE_NAME = "RunUI";
    static constexpr const char* FLAT_SUFFIX_NAME = "_Land";

    // name + "_Land" while the game runs in landscape (Config::isLand), else name.
    static std::string Combine(const std::string& name);
    // The URL of the panel item of that name for the current orientation;
    // "" when the package is not loaded or holds no such item.
    static std::string PanelURL(const std::string& name);
};

}  // namespace RunUI
