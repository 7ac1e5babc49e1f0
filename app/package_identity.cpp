/*
 * Works out from a package's own entries whether it is a game and, if so, its package name, title
 * and icon. The start-up record decides first: anything but a game returns at once with empty
 * fields. For a game the manifest, the resource table and the icon are then read in turn, and just
 * a bad package name is an error there. GamePrivateRoot later turns the checked name into a folder
 * path.
 */
#include "package_identity.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "device/PackageTools.h"
#include "device/ZipExtract.h"

namespace app {

namespace {

// The value of attribute `name` in the first <manifest ...> element.
std::string ManifestAttribute(const std::string& xml, const std::string& name) {
    size_t start = xml.find("<manifest");
    if (start == std::string::npos) return "";
    size_t end = xml.find('>', start);
    if (end == std::string::npos) return "";
    // Cut down to the opening tag, so an attribute of an element further in cannot match.
    std::string tag = xml.substr(start, end - start);
    // The leading space makes the name match whole: "package" is not found inside a longer name
    // that ends in it.
    const std::string key = " " + name + "=\"";
    size_t at = tag.find(key);
    if (at == std::string::npos) {
        const std::string keyNl = "\n" + name + "=\"";
        at = tag.find(keyNl);
        if (at == std::string::npos) return "";
    }
    // Right for both searches, since a newline is as long as a space. For "package" the key has 10
    // characters.
    at += key.size();
    size_t close = tag.find('"', at);
    return close == std::string::npos ? "" : tag.substr(at, close - at);
}

}  // namespace

std::optional<PackageIdentity> ReadPackageIdentity(const std::string& path, std::string& why) {
    PackageIdentity id;
    device::ZipReadResult config = device::ReadZipEntry(path, "assets/config.txt");
    if (!config.ok) {
        why = "the package cannot be read: " + config.error;
        return std::nullopt;
    }
    if (config.found) {
        // With false as the last argument a malformed text throws nothing and yields a value that
        // is not an object, so the package counts as no game.
        nlohmann::json j = nlohmann::json::parse(config.bytes, nullptr, false);
        if (j.is_object() && j.contains("type") && j["type"].is_number_integer()) {
            const int type = j["type"].get<int>();
            id.game = type == 2 || type == 3;
        }
    }
    if (!id.game) return id;
    // An absent or unreadable manifest leaves packname empty, and main then keeps the default
    // private folder.
    device::ZipReadResult manifest = device::ReadZipEntry(path, "AndroidManifest.xml");
    if (manifest.ok && manifest.found) {
        id.packname = ManifestAttribute(manifest.bytes, "package");
        // The name becomes a folder name: checked again here, whatever wrote it.
        if (!device::package::IsValidPackageName(id.packname)) {
            why = "the game's manifest names no valid package";
            return std::nullopt;
        }
    }
    device::ZipReadResult arsc = device::ReadZipEntry(path, "resources.arsc");
    if (arsc.ok && arsc.found) {
        nlohmann::json j = nlohmann::json::parse(arsc.bytes, nullptr, false);
        if (j.is_object() && j.contains("strings") && j["strings"].is_object() && j["strings"].contains("app_name") &&
            j["strings"]["app_name"].is_string())
            id.appName = j["strings"]["app_name"].get<std::string>();
    }
    device::ZipReadResult icon = device::ReadZipEntry(path, "res/drawable-xxxhdpi-v4/app_icon.png", 4u << 20);
    if (icon.ok && icon.found) id.iconPng = std::move(icon.bytes);
    return id;
}

std::string GamePrivateRoot(const std::string& packname) {
    std::string base;
    // The first variable that is set and not empty wins, and /tmp serves when there is none.
    // Trailing slashes go, so "/data//" and "org.game" give "/data/org.game".
    if (const char* h = std::getenv("QUILLORA_HOME"); h && *h)
        base = h;
    else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        base = x;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + packname;
}

}  // namespace app
