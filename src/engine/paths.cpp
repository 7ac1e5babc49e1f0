/*
 * Works out the program's root folders from environment variables and hands out copies of them
 * under one mutex. Getters and setters call Ensure first, so the defaults are computed on the
 * first access; UseDefaults computes them again. The helpers that touch the globals expect g_mutex
 * to be held already, since a std::mutex cannot be locked twice by one thread.
 */
#include "engine/paths.h"

#include <cstdlib>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
bool g_init = false;
std::string g_assets, g_private, g_shared, g_resources;

// The length check keeps the filesystem root intact: "/a//" becomes "/a", but "/" stays "/".
std::string StripSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

void DefaultsLocked() {
    std::string base;
    // A variable set to an empty string counts as unset, so the search moves on to the next one.
    if (const char* h = std::getenv("QUILLORA_HOME"); h && *h) {
        base = h;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        base = std::string(x) + "/quillora";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share/quillora";
    } else {
        base = "/tmp/quillora";
    }
    g_private = StripSlash(base);
    g_shared = g_private + "/sdcard";
    if (const char* r = std::getenv("QUILLORA_RESOURCES"); r && *r)
        g_resources = StripSlash(r);
    else
        g_resources = QUILLORA_RESOURCES_DIR;
    if (const char* a = std::getenv("QUILLORA_ASSETS"); a && *a)
        g_assets = StripSlash(a);
    else if (g_assets.empty())
        g_assets = g_resources + "/../assets";
    g_init = true;
}

void Ensure() {
    if (!g_init) DefaultsLocked();
}
}  // namespace

std::string Paths::AssetsRoot() { std::lock_guard l(g_mutex); Ensure(); return g_assets; }
std::string Paths::PrivateRoot() { std::lock_guard l(g_mutex); Ensure(); return g_private; }
std::string Paths::SharedRoot() { std::lock_guard l(g_mutex); Ensure(); return g_shared; }
std::string Paths::ResourcesRoot() { std::lock_guard l(g_mutex); Ensure(); return g_resources; }

// Ensure has to run before the assignment; otherwise the first later access would compute the
// defaults over the new root.
void Paths::SetAssetsRoot(std::string root) { std::lock_guard l(g_mutex); Ensure(); g_assets = StripSlash(std::move(root)); }
// Shared storage keeps its path here; it is derived from the private root only in DefaultsLocked.
void Paths::SetPrivateRoot(std::string root) { std::lock_guard l(g_mutex); Ensure(); g_private = StripSlash(std::move(root)); }
void Paths::SetSharedRoot(std::string root) { std::lock_guard l(g_mutex); Ensure(); g_shared = StripSlash(std::move(root)); }
void Paths::SetResourcesRoot(std::string root) { std::lock_guard l(g_mutex); Ensure(); g_resources = StripSlash(std::move(root)); }

void Paths::UseDefaults() {
    std::lock_guard l(g_mutex);
    g_assets.clear();
    DefaultsLocked();
}

std::string Paths::PackageFileOf(const std::string& root) {
    const std::string prefix = "jar:file://";
    if (root.rfind(prefix, 0) != 0) return "";
    size_t bang = root.find("!/");
    if (bang == std::string::npos) return "";
    return root.substr(prefix.size(), bang - prefix.size());
}

}  // namespace eng
