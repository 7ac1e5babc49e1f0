/*
 * Serves asset bytes, existence checks and sorted listings either from a plain folder or from
 * entries of a zip package. Each call asks for the assets root again; Paths::PackageFileOf decides
 * which of the two applies, an empty answer meaning a folder on disk. Package calls build an entry
 * name from the root's inner folder plus rel and share one cached libzip handle, which g_zipMutex
 * guards for the whole call. The handle stays open between calls until another package is asked
 * for or Close discards it.
 */
#include "engine/assets.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/files.h"
#include "engine/paths.h"

namespace eng {
namespace {
// 256 MiB: ReadBytes gives up on an entry that declares more than this, before it allocates the
// buffer.
constexpr zip_uint64_t kMaxEntry = 256ull << 20;

std::mutex g_zipMutex;
zip_t* g_zip = nullptr;
std::string g_zipPath;

// libzip handles are not thread-safe: callers hold g_zipMutex.
zip_t* OpenLocked(const std::string& file) {
    if (g_zip && g_zipPath == file) return g_zip;
    if (g_zip) zip_discard(g_zip);
    g_zip = nullptr;
    g_zipPath.clear();
    int err = 0;
    g_zip = zip_open(file.c_str(), ZIP_RDONLY, &err);
    // Recorded only on success, so after a failed open the path stays empty and the next call
    // tries again.
    if (g_zip) g_zipPath = file;
    return g_zip;
}

// The folder inside the package that the root names ("assets").
std::string InnerPrefix(const std::string& root) {
    // Called only once PackageFileOf has found a package, so "!/" is expected in root; the + 2
    // steps over it. A root ending in "!/assets/" gives "assets/", one ending in "!/" gives "", so
    // a relative path can be appended directly.
    size_t bang = root.find("!/");
    std::string inner = root.substr(bang + 2);
    while (!inner.empty() && inner.back() == '/') inner.pop_back();
    return inner.empty() ? "" : inner + "/";
}
}  // namespace

std::optional<std::string> Assets::ReadBytes(std::string_view rel) {
    if (!files::IsSafeRelative(rel)) return std::nullopt;
    std::string root = Paths::AssetsRoot();
    std::string pkg = Paths::PackageFileOf(root);
    if (pkg.empty()) {
        auto p = files::SafeJoin(root, rel);
        return p ? files::ReadFile(*p) : std::nullopt;
    }
    std::lock_guard lock(g_zipMutex);
    zip_t* z = OpenLocked(pkg);
    if (!z) return std::nullopt;
    std::string name = InnerPrefix(root) + std::string(rel);
    zip_stat_t st;
    // st.size means something only when its valid bit is set, so that test has to come before the
    // size comparison.
    if (zip_stat(z, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxEntry)
        return std::nullopt;
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (!f) return std::nullopt;
    std::string out(static_cast<size_t>(st.size), '\0');
    zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    // A short read counts as a failure; otherwise the caller would get a buffer with zero bytes at
    // its end.
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return std::nullopt;
    return out;
}

bool Assets::Exists(std::string_view rel) {
    if (!files::IsSafeRelative(rel)) return false;
    std::string root = Paths::AssetsRoot();
    std::string pkg = Paths::PackageFileOf(root);
    if (pkg.empty()) {
        auto p = files::SafeJoin(root, rel);
        return p && files::Exists(*p);
    }
    std::lock_guard lock(g_zipMutex);
    zip_t* z = OpenLocked(pkg);
    if (!z) return false;
    std::string name = InnerPrefix(root) + std::string(rel);
    if (zip_name_locate(z, name.c_str(), 0) >= 0) return true;
    // A folder exists when an entry lies below it.
    std::string dir = name + "/";
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* e = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (e && std::string_view(e).rfind(dir, 0) == 0) return true;
    }
    return false;
}

std::vector<std::string> Assets::List(std::string_view rel) {
    std::vector<std::string> out;
    if (!rel.empty() && !files::IsSafeRelative(rel)) return out;
    std::string root = Paths::AssetsRoot();
    std::string pkg = Paths::PackageFileOf(root);
    std::string relDir(rel);
    // The closing slash keeps "data" from also matching "database/x". An empty rel stays empty and
    // lists the whole root.
    if (!relDir.empty() && relDir.back() != '/') relDir += "/";
    if (pkg.empty()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::path base = fs::path(root);
        // A missing folder sets ec, so the loop does not run and the list stays empty.
        for (fs::recursive_directory_iterator it(base / relDir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), base, ec).generic_string());
    } else {
        std::lock_guard lock(g_zipMutex);
        zip_t* z = OpenLocked(pkg);
        if (!z) return out;
        std::string prefix = InnerPrefix(root);
        std::string want = prefix + relDir;
        zip_int64_t n = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* e = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
            if (!e) continue;
            std::string_view name(e);
            if (name.empty() || name.back() == '/') continue;
            if (name.rfind(want, 0) != 0) continue;
            // Only the root's prefix is cut, not relDir: with prefix "assets/", the entry
            // "assets/data/x.txt" is listed as "data/x.txt", which ReadBytes accepts as it stands.
            std::string_view inner = name.substr(prefix.size());
            if (!files::IsSafeRelative(inner)) continue;
            out.emplace_back(inner);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Assets::Close() {
    std::lock_guard lock(g_zipMutex);
    if (g_zip) zip_discard(g_zip);
    g_zip = nullptr;
    g_zipPath.clear();
}

}  // namespace eng
