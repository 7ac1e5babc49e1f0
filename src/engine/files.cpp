#include "engine/files.h"

#include <fcntl.h>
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
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

WriteResult WriteFileAtomic(const std::string& path, std::string_view bytes, bool makeDirs) {
    static std::atomic<unsigned> counter{0};
    WriteResult r;
    fs::path target(path);
    std::error_code ec;
    if (makeDirs && target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        r.error = "cannot create " + tmp + ": " + std::strerror(errno);
        return r;
    }
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = "cannot write " + tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        r.error = "cannot sync " + tmp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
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
    r.ok = true;
    return r;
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
    return fs::is_directory(path, ec);
}

bool RemoveAll(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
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
    return IsSafeRelative(name) && name.find('/') == std::string_view::npos && name != ".";
}

std::optional<std::string> SafeJoin(const std::string& base, std::string_view rel) {
    if (!IsSafeRelative(rel)) return std::nullopt;
    if (base.empty()) return std::string(rel);
    if (base.back() == '/') return base + std::string(rel);
    return base + "/" + std::string(rel);
}

}  // namespace eng::files
