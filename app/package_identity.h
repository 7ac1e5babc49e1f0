#pragma once
// Who a published game is on the desktop: the package name of its manifest
// names its private folder, the resource table's app_name its window title,
// the largest launcher icon its window icon. The editor's own package keeps
// the program's defaults.
#include <optional>
#include <string>

namespace app {

struct PackageIdentity {
    bool game = false;       // the start-up record says a game (types 2 and 3)
    std::string packname;    // checked: dot-separated parts of letters, digits, "_"; "" without a manifest
    std::string appName;     // "" when the table has none
    std::string iconPng;     // "res/drawable-xxxhdpi-v4/app_icon.png", "" when absent
};

// Reads the identity of the package at path; nothing (with why) when the
// package cannot be read or a game's manifest names no valid package. A game
// package without a manifest has no package name and keeps the defaults.
std::optional<PackageIdentity> ReadPackageIdentity(const std::string& path, std::string& why);

// The private folder of a game: beside the program's default private folder
// (under QUILLORA_HOME, XDG_DATA_HOME or ~/.local/share), named by package.
std::string GamePrivateRoot(const std::string& packname);

}  // namespace app
