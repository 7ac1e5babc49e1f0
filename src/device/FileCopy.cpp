/*
 * Copies a file or a folder tree and reports the outcome as a CopyResult. CopyTree checks both
 * root folders and starts the recursive CopyFolder, which sends each regular file it keeps through
 * CopyRegularFile. A failed result is handed up through the recursion unchanged, so its message
 * names the path where the copy stopped.
 */
#include "device/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace device {
namespace {

CopyResult Fail(std::string why) {
    CopyResult r;
    r.error = std::move(why);
    return r;
}

CopyResult Ok() {
    CopyResult r;
    r.ok = true;
    return r;
}

// The size test comes first because the unsigned subtraction would wrap for a short name. "a.meta"
// (6) against ".meta" (5) compares from index 1.
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

CopyResult CopyFolder(const fs::path& src, const fs::path& dst, const CopyOptions& options) {
    std::vector<std::pair<std::string, fs::file_type>> entries;
    std::error_code ec;
    // A failed increment also ends the loop, so ec is checked again after it; otherwise half a
    // listing would pass as the whole folder.
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // Looks at the entry itself, so a link to a folder lands in the symlink case instead of
        // being descended into.
        fs::file_status st = it->symlink_status(sec);
        if (sec) return Fail("cannot look at " + it->path().string() + ": " + sec.message());
        entries.emplace_back(it->path().filename().string(), st.type());
    }
    if (ec) return Fail("cannot list " + src.string() + ": " + ec.message());
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, type] : entries) {
        fs::path from = src / name;
        fs::path to = dst / name;
        switch (type) {
            case fs::file_type::directory: {
                std::error_code dec;
                fs::file_status tst = fs::symlink_status(to, dec);
                if (!fs::exists(tst)) {
                    // EEXIST is no failure here: the folder may have appeared since the check, and
                    // the fresh status below decides whether it is usable.
                    if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST)
                        return Fail("cannot make folder " + to.string() + ": " + std::strerror(errno));
                    tst = fs::symlink_status(to, dec);
                }
                // Never copy through a link that stands where a folder goes.
                if (!fs::is_directory(tst)) return Fail("not a folder: " + to.string());
                CopyResult r = CopyFolder(from, to, options);
                if (!r) return r;
                break;
            }
            case fs::file_type::regular: {
                // Applies to regular files only; a folder named "x.meta" is still copied.
                if (options.skipMetaSuffix && EndsWith(name, ".meta")) break;
                CopyResult r = CopyRegularFile(from.string(), to.string());
                if (!r) return r;
                break;
            }
            case fs::file_type::symlink:
                eng::Log::Info("copy skips the symbolic link " + from.string());
                break;
            default:
                eng::Log::Info("copy skips the special file " + from.string());
                break;
        }
    }
    return Ok();
}

}  // namespace

CopyResult CopyRegularFile(const std::string& src, const std::string& dst) {
    int fd = ::open(src.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail("cannot open " + src + ": " + std::strerror(errno));
    struct stat st;
    // Checks the open descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail("not a regular file: " + src);
    }
    std::string bytes;
    // Only a size hint: the loop reads until read returns 0, even if the file has grown.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Built before close, which may overwrite errno.
            std::string why = "cannot read " + src + ": " + std::strerror(errno);
            ::close(fd);
            return Fail(why);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    eng::files::WriteResult w = eng::files::WriteFileAtomic(dst, bytes, false, eng::files::Durability::Unsynced);
    if (!w) return Fail(w.error);
    return Ok();
}

CopyResult CopyTree(const std::string& src, const std::string& dst, const CopyOptions& options) {
    std::error_code ec;
    // Unlike the entries below it, src itself may be a link to a folder, since is_directory
    // follows links.
    if (!fs::is_directory(src, ec)) return Fail("no folder " + src);
    if (!fs::is_directory(dst, ec)) return Fail("no destination folder " + dst);
    try {
        return CopyFolder(fs::path(src), fs::path(dst), options);
    } catch (const std::exception& e) {
        return Fail(std::string("copy failed: ") + e.what());
    }
}

}  // namespace device
