#pragma once
// File helpers every layer uses: whole-file reads, atomic writes and the one
// checked join for names that come from records or archives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::files {

struct WriteResult {
    bool ok = false;
    std::string error;  // empty when ok
    explicit operator bool() const { return ok; }
};

std::optional<std::string> ReadFile(const std::string& path);

// Writes to a temporary file beside the target ("<name>.tmp<pid>_<n>") and
// renames it into place, then syncs the folder, so neither a failed write nor
// a power cut leaves a half-written file. With makeDirs the parent folders are
// created first.
WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool makeDirs = true);

// Whether a write waits for the disk. Copies of many files (a project folder)
// skip the syncs, which cost tens of milliseconds a file on some disks; each
// file still appears whole or not at all under its name.
enum class Durability { Synced, Unsynced };
WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool makeDirs, Durability durability);

// True for a name WriteFileAtomic gives its temporary files; *pid is the
// writer's process id.
bool IsAtomicTemporaryName(std::string_view name, long* pid = nullptr);
// Removes, under folder and its subfolders, the temporary files of writers
// whose process has ended (a write killed half-way); the count removed.
// Temporary files of live processes, this one included, are left alone.
int RemoveStaleTemporaries(const std::string& folder);

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool MakeDirs(const std::string& path);
bool RemoveAll(const std::string& path);
std::vector<std::string> ListDirectory(const std::string& path);  // entry names, sorted

// A relative path with no absolute start, no "..", no backslash and no NUL.
bool IsSafeRelative(std::string_view rel);
// A bare file or folder name: safe and without any separator.
bool IsSafeName(std::string_view name);
// base + "/" + rel when rel is safe; nothing otherwise.
std::optional<std::string> SafeJoin(const std::string& base, std::string_view rel);

}  // namespace eng::files
