/*
 * Wraps file-system work so that failures come back as an empty optional, false or a message in
 * WriteResult. Writes go to a temporary name built from the target, the process id and a counter,
 * and are then renamed over the target. The stale-file cleanup parses that same name to learn
 * which process wrote it, so the builder and the parser must change together. The relative-path
 * checks look only at the text and never touch the disk.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace eng::files {

std::optional<std::string> ReadFile(const std::string& path) {
    std::error_code ec;
    // Opening a folder for reading can succeed on POSIX systems, so the type is checked first.
    // Symlinks are followed.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file sets the fail bit on ss, not on in, so it is returned as an empty string and
    // not as a failure.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool makeDirs) {
    return WriteFileAtomic(path, bytes, makeDirs, Durability::Synced);
}

WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool makeDirs, Durability durability) {
    const bool sync = durability == Durability::Synced;
    // Shared by all threads: two writes of the same target at once still get different temporary
    // names.
    static std::atomic<unsigned> counter{0};
    WriteResult r;
    fs::path target(path);
    std::error_code ec;
    // ec is not read: if the folder is still missing, the open below fails and supplies the
    // message.
    if (makeDirs && target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Kept in the target's folder because rename cannot cross file systems. For "a/b.txt", process
    // 123 and counter 0 this gives "a/b.txt.tmp123_0".
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        r.error = "cannot create " + tmp + ": " + std::strerror(errno);
        return r;
    }
    size_t off = 0;
    // write may take fewer bytes than asked, so off tracks what is done. Empty input skips the
    // loop and leaves an empty file.
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close and unlink, which may change errno.
            r.error = "cannot write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        off += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // missing content. EINVAL means this kind of file cannot be synced and is let through.
    if (sync && ::fsync(fd) != 0 && errno != EINVAL) {
        r.error = "cannot sync " + tmp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    // close can report a delayed write error, so the rename waits for its result.
    if (::close(fd) != 0) {
        r.error = "cannot close " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return r;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        r.error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return r;
    }
    // The rename lives in the folder: sync it so the new name survives a
    // power cut. The file is in place either way, so a folder that cannot be
    // synced (some file systems refuse) does not fail the write.
    std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    int dfd = sync ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    r.ok = true;
    return r;
}

bool IsAtomicTemporaryName(std::string_view name, long* pid) {
    // <name>.tmp<digits>_<digits>
    size_t at = name.rfind(".tmp");
    if (at == std::string_view::npos || at == 0) return false;
    std::string_view rest = name.substr(at + 4);
    size_t us = rest.find('_');
    // Both numbers must be present. At most nine digits before the underscore keeps value within
    // even a 32-bit long.
    if (us == std::string_view::npos || us == 0 || us + 1 == rest.size() || us > 9) return false;
    long value = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i == us) continue;
        // Only the first underscore is skipped, so a second one fails here too.
        if (rest[i] < '0' || rest[i] > '9') return false;
        // For "a.png.tmp123_4", rest is "123_4" and us is 3, so value goes 1, 12, 123.
        if (i < us) value = value * 10 + (rest[i] - '0');
    }
    if (pid) *pid = value;
    return true;
}

int RemoveStaleTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    const long self = static_cast<long>(::getpid());
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // is_regular_file follows links, so symlinks are ruled out first.
        if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
        long pid = 0;
        if (!IsAtomicTemporaryName(it->path().filename().string(), &pid)) continue;
        if (pid == self) continue;  // a write of ours may be under way
        // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
        // Pid 0 would address our own process group, so it is not probed.
        if (pid > 0 && pid <= 0x7fffffff && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;  // that writer still runs
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The final state decides, because create_directories also returns false when the folder
    // already exists.
    return fs::is_directory(path, ec);
}

bool RemoveAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // A path that does not exist counts as removed.
    return !ec;
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool IsSafeRelative(std::string_view rel) {
    if (rel.empty()) return false;
    if (rel.front() == '/') return false;
    if (rel.find('\\') != std::string_view::npos) return false;
    if (rel.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Whole parts are compared, so "a/../b" is refused while "..a/b" passes. With <=, the empty
    // part after a trailing slash is visited as well.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsSafeName(std::string_view name) {
    // ".." is already refused by IsSafeRelative; "." would name the folder itself.
    return IsSafeRelative(name) && name.find('/') == std::string_view::npos && name != ".";
}

std::optional<std::string> SafeJoin(const std::string& base, std::string_view rel) {
    if (!IsSafeRelative(rel)) return std::nullopt;
    // Adding a slash to an empty base would turn rel into an absolute path.
    if (base.empty()) return std::string(rel);
    if (base.back() == '/') return base + std::string(rel);
    return base + "/" + std::string(rel);
}

}  // namespace eng::files
