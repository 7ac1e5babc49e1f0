#pragma once
// Read-only access to the package assets (Paths::AssetsRoot): a folder, or
// the "assets/" entries of the installation package (a zip archive). Safe to
// call from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Assets {
public:
    // Bytes of "<root>/<rel>"; nothing when missing, unreadable or when rel is
    // not a safe relative path.
    static std::optional<std::string> ReadBytes(std::string_view rel);
    static bool Exists(std::string_view rel);
    // Every file path below rel (relative to the assets root), sorted.
    static std::vector<std::string> List(std::string_view rel);
    // Forget the open package (after the root changed).
    static void Close();
};

}  // namespace eng
