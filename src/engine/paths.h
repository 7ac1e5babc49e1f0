#pragma once
// The three roots the program reads and writes, each a setting:
//  - package assets: a folder laid out like the package's "assets/", or the
//    installation package itself in the form "jar:file://<package>!/assets";
//  - the private folder (no trailing separator);
//  - shared storage, under which the storage root "Quillora/" lives.
// Built-in resources (UI packages, sounds) are a fourth, read-only folder.
#include <string>

namespace eng {

class Paths {
public:
    static std::string AssetsRoot();
    static std::string PrivateRoot();
    static std::string SharedRoot();
    static std::string ResourcesRoot();

    static void SetAssetsRoot(std::string root);
    static void SetPrivateRoot(std::string root);
    static void SetSharedRoot(std::string root);
    static void SetResourcesRoot(std::string root);

    // Defaults: $QUILLORA_HOME, else $XDG_DATA_HOME/quillora, else
    // ~/.local/share/quillora as the private folder, and "<private>/sdcard" as
    // shared storage; resources from $QUILLORA_RESOURCES or the build's folder.
    static void UseDefaults();

    // The package file of a "jar:file://<package>!/assets" root, or "".
    static std::string PackageFileOf(const std::string& assetsRoot);
};

}  // namespace eng
