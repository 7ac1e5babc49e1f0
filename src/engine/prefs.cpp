/*
 * Keeps the preferences as one JSON object in memory, read from disk on first use and written back
 * whole after a change. The public methods that touch the object hold g_mutex, which LoadLocked
 * and SaveLocked rely on. Paths locks its own mutex inside this one whenever the file path is
 * needed.
 */
#include "engine/prefs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/json_depth.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace eng {
namespace {
std::mutex g_mutex;
bool g_loaded = false;
nlohmann::ordered_json g_values = nlohmann::ordered_json::object();

void LoadLocked() {
    if (g_loaded) return;
    // Set before reading, so a missing or damaged file is tried once and not at every access.
    g_loaded = true;
    g_values = nlohmann::ordered_json::object();
    auto text = files::ReadFile(Prefs::FilePath());
    if (!text) return;
    // Preferences are flat; a deeply nested file would overflow the stack
    // when it is next written out.
    constexpr int kMaxDepth = 32;
    if (JsonNestingDepth(*text, kMaxDepth) > kMaxDepth) {
        Log::Warning("preferences file is damaged (nested too deeply); starting with defaults");
        return;
    }
    // With exceptions off, bad text gives a discarded value, which is not an object and so ends in
    // the warning, as does valid JSON that holds, say, an array.
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_object()) g_values = std::move(parsed);
    else Log::Warning("preferences file is damaged; starting with defaults");
}

void SaveLocked() {
    auto r = files::WriteFileAtomic(Prefs::FilePath(), g_values.dump());
    // A failed write is only logged: the new value stays in memory and goes out with the next save
    // that succeeds.
    if (!r) Log::Error("cannot save preferences: " + r.error);
}
}  // namespace

std::string Prefs::FilePath() { return Paths::PrivateRoot() + "/prefs.json"; }

// True whatever the value's type, so a key can exist and GetInt still return def because it holds
// a string.
bool Prefs::HasKey(const std::string& key) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    return g_values.contains(key);
}

int Prefs::GetInt(const std::string& key, int def) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    auto it = g_values.find(key);
    if (it == g_values.end() || !it->is_number()) return def;
    // The file may hold any number; out-of-range values are clamped, never
    // converted with undefined results.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned comes first because is_number_integer is true for it too, and a value above the
    // int64 range read as signed would turn negative. 3000000000 gives 2147483647.
    if (it->is_number_unsigned()) return static_cast<int>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT_MAX));
    if (it->is_number_integer())
        return static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), INT_MIN, INT_MAX));
    const double d = it->get<double>();
    if (std::isnan(d)) return def;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::clamp(d, lo, hi));
}

float Prefs::GetFloat(const std::string& key, float def) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    auto it = g_values.find(key);
    if (it == g_values.end() || !it->is_number()) return def;
    const double d = it->get<double>();
    constexpr double most = std::numeric_limits<float>::max();
    if (std::isnan(d)) return def;
    // Converting a double beyond float's range is undefined, so 1e300 is first cut to the largest
    // float.
    return static_cast<float>(std::clamp(d, -most, most));
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    auto it = g_values.find(key);
    if (it == g_values.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void Prefs::SetInt(const std::string& key, int v) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    g_values[key] = v;
    SaveLocked();
}

void Prefs::SetFloat(const std::string& key, float v) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    g_values[key] = v;
    SaveLocked();
}

void Prefs::SetString(const std::string& key, const std::string& v) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    g_values[key] = v;
    SaveLocked();
}

void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard l(g_mutex);
    LoadLocked();
    // An absent key leaves the file untouched.
    if (g_values.erase(key)) SaveLocked();
}

void Prefs::DeleteAll() {
    std::lock_guard l(g_mutex);
    // Skips the read, since the old content is replaced anyway.
    g_loaded = true;
    g_values = nlohmann::ordered_json::object();
    SaveLocked();
}

void Prefs::Reload() {
    std::lock_guard l(g_mutex);
    // Needed after the private root changes; otherwise the old folder's values would still be
    // served and the next setter would write them into the new folder.
    g_loaded = false;
}

}  // namespace eng
