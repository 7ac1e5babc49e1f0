/*
 * Supplies the non-template half of the data registry: the single instance, file reads and writes,
 * and the log lines of the file servers. Each read overload ends in ReadBytes, which picks the
 * package assets or the file system and applies one size cap. The text-only overloads drop the
 * too-large flag, so a caller that must tell damaged from missing needs ReadFileText.
 */
#include "data/core/data_manager.h"

#include <filesystem>

#include "data/config.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/log.h"

DataManager& DataManager::Inst() {
    static DataManager inst;
    return inst;
}

namespace {

FileText ReadBytes(const std::string& path, ReadSource src) {
    if (path.empty()) return {};
    std::optional<std::string> bytes;
    if (src == ReadSource::Assets) {
        std::string_view rel = path;
        if (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
        bytes = eng::Assets::ReadBytes(rel);
    } else {
        // The error_code form turns a missing path into an empty result instead of an exception.
        // Checking the size first keeps an oversized file from being loaded at all.
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec) return {};
        if (size > DataManager::kMaxFileBytes) {
            eng::Log::Warning("file too large to read: " + path);
            return FileText{std::nullopt, true};
        }
        bytes = eng::files::ReadFile(path);
    }
    if (!bytes || bytes->empty()) return {};
    // Asset reads get their only size check here, and a disk file that grew after the first check
    // is caught too. Exactly 67108864 bytes passes; one more sets tooLarge.
    if (bytes->size() > DataManager::kMaxFileBytes) return FileText{std::nullopt, true};
    return FileText{std::move(bytes), false};
}

ReadSource CurrentSource() { return Config::isGame ? ReadSource::Assets : ReadSource::FileSystem; }

}  // namespace

std::optional<std::string> DataManager::ReadAllText(const std::string& path) {
    return ReadBytes(path, CurrentSource()).text;
}
std::optional<std::string> DataManager::ReadAllText(const std::string& path, ReadSource src) {
    return ReadBytes(path, src).text;
}
std::optional<std::string> DataManager::ReadAllBytes(const std::string& path) {
    return ReadBytes(path, CurrentSource()).text;
}
std::optional<std::string> DataManager::ReadAllBytes(const std::string& path, ReadSource src) {
    return ReadBytes(path, src).text;
}
FileText DataManager::ReadFileText(const std::string& path) { return ReadBytes(path, CurrentSource()); }
FileText DataManager::ReadFileText(const std::string& path, ReadSource src) { return ReadBytes(path, src); }

bool DataManager::WriteText(const std::string& path, std::string_view text) {
    if (path.empty()) {
        eng::Log::Error("save failed: no file name");
        return false;
    }
    auto r = eng::files::WriteFileAtomic(path, text, true);
    if (!r) eng::Log::Error("save failed: " + r.error);
    return r.ok;
}

namespace datalog {
// FileDataServer's templates log through these plain functions, so their header needs no
// engine/log.h.
void Blank(const std::string& path) { eng::Log::Warning("empty data file, using defaults: " + path); }
void DecodeFailed(const std::string& path, const std::string& what) {
    eng::Log::Error("data file damaged: " + path + ": " + what);
}
void RefusedSave(const std::string& path) {
    eng::Log::Error("not saving over a file that did not load: " + path);
}
}  // namespace datalog
