#pragma once
// Fuzz entries for archives from outside (imported backups and packages):
// the entry-name rule, and the three readers over whole archive files.
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

#include "common.h"
#include "device/ZipExtract.h"

namespace fuzzentry {

// A name the rule lets through is a relative path that stays where it is
// joined: no "..", ".", empty or absolute part, no backslash, no NUL.
inline void ZipName(std::string_view bytes) {
    const device::ZipEntryName n = device::ClassifyZipEntry(bytes);
    if (!n.safe()) return;
    Check(!n.path.empty() || n.kind == device::ZipEntryKind::Folder, "a safe file with an empty path");
    Check(n.path.find('\\') == std::string::npos, "a safe name keeps a backslash");
    Check(n.path.find('\0') == std::string::npos, "a safe name keeps a NUL");
    Check(n.path.empty() || n.path.front() != '/', "a safe name is absolute");
    size_t start = 0;
    while (start <= n.path.size() && !n.path.empty()) {
        size_t end = n.path.find('/', start);
        std::string_view part = std::string_view(n.path).substr(start, end == std::string::npos ? end : end - start);
        Check(!part.empty() && part != "." && part != "..", "a safe name has a part \"" + std::string(part) + "\"");
        if (start == 0)
            Check(!(part.size() >= 2 && part[1] == ':' && std::isalpha(static_cast<unsigned char>(part[0]))),
                  "a safe name starts with a drive letter");
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// Whatever the bytes, the readers end with a result, write nothing outside
// their folder, and a failed whole-archive job leaves no folder it made.
inline void ZipFile(std::string_view bytes) {
    QuietLog quiet;
    namespace fs = std::filesystem;
    const fs::path base = fs::path(Scratch()) / "zip";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base / "in", ec);
    const std::string archive = (base / "in" / "a.zip").string();
    PutFile("zip/in/a.zip", bytes);
    device::ZipLimits caps;
    caps.maxTotalBytes = 8u << 20;
    caps.maxEntries = 2000;
    caps.ratioGrace = 64u << 10;

    const std::string whole = (base / "out" / "whole").string();
    device::ZipExtractResult r = device::ExtractZip(archive, whole, caps);
    Check(r.ok || !fs::exists(whole, ec), "a failed extraction left the folder it made");
    Check(r.bytesWritten <= caps.maxTotalBytes, "the total cap was passed");

    const std::string chosen = (base / "out" / "chosen").string();
    device::ExtractZipFolders(archive, chosen, {"assets/data", "assets/image"}, caps);

    device::ReadZipEntry(archive, "assets/config.txt");

    // Only the two destinations and the archive's own folder exist below base.
    for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        const std::string rel = fs::relative(it->path(), base, ec).generic_string();
        Check(rel == "in" || rel == "in/a.zip" || rel == "out" || rel.rfind("out/whole", 0) == 0 ||
                  rel.rfind("out/chosen", 0) == 0,
              "an archive wrote outside its folder: " + rel);
        Check(!it->is_symlink(ec), "an archive made a symbolic link: " + rel);
    }
}

}  // namespace fuzzentry
