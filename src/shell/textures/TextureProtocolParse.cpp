#include "shell/textures/TextureProtocolParse.h"

#include <vector>

TextureLoaderProtocolModel TextureProtocolParse::Parse(std::string_view input) {
    // The same matches as Pattern, left to right, without a regex engine:
    // from each '[' the content runs to the first ']' at least one character on.
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < input.size()) {
        if (input[i] != '[') {
            ++i;
            continue;
        }
        size_t close = i + 2 <= input.size() ? input.find(']', i + 2) : std::string_view::npos;
        if (close == std::string_view::npos) break;  // no later '[' can close either
        parts.push_back(input.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    TextureLoaderProtocolModel m;
    m.IsProtocol = parts.size() > 1;
    if (!m.IsProtocol) return m;
    m.ProtocolTitle = std::string(parts[0]);
    m.RealData = std::string(parts[1]);
    if (parts.size() > 2) m.BackupData = std::string(parts[2]);
    if (parts.size() > 3) m.Data = std::string(parts[3]);
    return m;
}

std::string TextureProtocolParse::Structure(const std::string& realData, const std::string& placeholderData) {
    return "[" + realData + "][" + placeholderData + "]";
}

std::string TextureProtocolParse::CharacterCell(const std::string& folder, const std::string& file, int index,
                                                const std::string& fallback) {
    return "[" + std::string(IMG_CUT_QTR) + "][file:///" + folder + file + "][" + fallback + "][" +
           std::to_string(index) + "]";
}
