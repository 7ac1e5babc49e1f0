#include "device/SelectFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include "engine/log.h"

std::vector<SelectFile::Delete> SelectFile::GetFileNameList(const std::string& path,
                                                           const std::vector<std::string>& extlist) {
    std::vector<Delete> out;
    // readdir keeps the file system's own order, which the pickers show.
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // A link to a file counts as the file; a folder (or a link to one) is not entered.
        if (::stat((path + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        std::string ext = name.substr(dot);
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        for (const auto& want : extlist)
            if (ext == want) {
                out.emplace_back(name);
                break;
            }
    }
    ::closedir(dir);
    return out;
}

std::string SelectFile::Image() { return ""; }
