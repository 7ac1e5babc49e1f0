/*
 * Builds a checked file path from a typed name and writes a canvas to disk as a PNG; the two
 * functions share no state. A refused name comes back as an error text with an empty path, a
 * failed write as plain false.
 */
#include "map_editor/paint/PaintSave.h"

#include <filesystem>
#include <system_error>

#include "engine/texture.h"
#include "map_editor/paint/DrawManager.h"

namespace paint {

SaveTarget PaintFilePath(const std::string& folder, const std::string& name) {
    if (name.empty()) return {{}, "文件名不能为空"};
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return {{}, "文件名包含非法字符"};
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    // In folder "a", "hero" becomes "a/hero.png" while "hero.jpg" keeps its ending.
    if (name.find('.') == std::string::npos) path += ".png";
    return {path, {}};
}

bool SaveCanvasPNG(const DrawManager& dm, const std::string& path) {
    if (!dm.texture() || !dm.texture()->valid()) return false;
    // Makes a failed folder creation return false instead of throwing.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) return false;
    return dm.texture()->image().SavePNG(path);
}

}  // namespace paint
