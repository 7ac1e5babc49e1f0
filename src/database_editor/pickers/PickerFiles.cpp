/*
 * Lists a folder's files in sorted order and copies a picked file into it under a name not yet
 * taken. ImportCopy ties the helpers together: BaseNameOf takes the name from the path,
 * FreeImportName settles the target, and SplitName lets the suffix go before the extension.
 * Failures come back as text in the result.
 */
#include "database_editor/pickers/PickerFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "device/FileCopy.h"

namespace fs = std::filesystem;

namespace pickers {

std::vector<SelectFile::Delete> ListFiles(const std::string& dir, const std::vector<std::string>& exts) {
    std::vector<SelectFile::Delete> out = SelectFile::GetFileNameList(dir, exts);
    // Bytes are compared, so capitals come before small letters and "10.png" comes before "2.png".
    std::sort(out.begin(), out.end(),
              [](const SelectFile::Delete& a, const SelectFile::Delete& b) { return a.file < b.file; });
    return out;
}

void SplitName(const std::string& name, std::string& base, std::string& ext) {
    // Only the last dot counts: "hero.v2.png" splits into "hero.v2" and ".png".
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        base = name;
        ext.clear();
    } else {
        base = name.substr(0, dot);
        ext = name.substr(dot);
    }
}

std::string FreeImportName(const std::string& dir, const std::string& fileName) {
    std::string base, ext;
    SplitName(fileName, base, ext);
    std::error_code ec;
    // symlink_status: a dangling link still takes the name.
    while (fs::exists(fs::symlink_status(fs::path(dir) / (base + ext), ec))) base += "_k";
    return base + ext;
}

std::string BaseNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ImportResult ImportCopy(const std::string& picked, const std::string& dir) {
    ImportResult r;
    std::string name = BaseNameOf(picked);
    if (picked.empty() || name.empty()) {
        r.error = "no file picked";
        return r;
    }
    if (dir.empty()) {
        r.error = "no folder to import into";
        return r;
    }
    std::error_code ec;
    // With an error_code these tests answer false on failure instead of throwing, so a path that
    // cannot be read ends here too.
    if (!fs::is_regular_file(picked, ec)) {
        r.error = picked + " is not a readable file";
        return r;
    }
    fs::create_directories(dir, ec);
    // The folder itself is tested rather than the result of create_directories, which also returns
    // false when the folder already exists.
    if (!fs::is_directory(dir, ec)) {
        r.error = "cannot make the folder " + dir;
        return r;
    }
    std::string target = FreeImportName(dir, name);
    std::string folder = dir;
    // back() needs a non-empty string, which the test of dir above guarantees.
    if (folder.back() != '/') folder += '/';
    device::CopyResult c = device::CopyRegularFile(picked, folder + target);
    if (!c) {
        r.error = c.error;
        return r;
    }
    r.ok = true;
    r.name = target;
    return r;
}

}  // namespace pickers
