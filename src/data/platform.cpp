/*
 * Answers each device request through a hook if one is set, and through a built-in fallback
 * otherwise. The hooks share one table behind H(), which the setters fill and Reset empties. Each
 * request tests its hook first, because calling an empty std::function throws.
 */
#include "data/platform.h"

#include <cstdio>
#include <ctime>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {

// The width is a minimum: 7 gives "07", but 123 stays "123".
std::string Two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

LocalTime SystemNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    // std::tm counts years from 1900 and months from 0, so a tm_year of 124 is 2024.
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    return lt;
}

struct Hooks {
    DataPlatform::ClockFn clock;
    DataPlatform::DeviceIdFn deviceId;
    DataPlatform::ToastFn toast;
    DataPlatform::TextureSizeFn textureSize;
};

Hooks& H() {
    // Built on the first call, so a setter works even during static initialisation of another
    // file.
    static Hooks h;
    return h;
}

}  // namespace

std::string LocalTime::MMddHHmmss() const { return Two(month) + Two(day) + Two(hour) + Two(minute) + Two(second); }

std::string LocalTime::VersionName() const {
    // 5 March 2024, 14:07 gives "24.03.051407", with no dot between day and hour.
    return Two(year % 100) + "." + Two(month) + "." + Two(day) + Two(hour) + Two(minute);
}

std::string LocalTime::Caption() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", month, day, year, hour, minute);
    return buf;
}

LocalTime DataPlatform::Now() { return H().clock ? H().clock() : SystemNow(); }

std::string DataPlatform::DeviceId() {
    if (H().deviceId) return H().deviceId();
    return eng::Prefs::GetString("DeviceUniqueIdentifierID", "");
}

void DataPlatform::Toast(const std::string& text) {
    if (H().toast) {
        H().toast(text);
        return;
    }
    eng::Log::Info("toast: " + text);
}

TextureSize DataPlatform::BuiltinTextureSize(std::string_view name) {
    // A set hook answers for every name, so the fixed size below is then not used.
    if (H().textureSize) return H().textureSize(name);
    // The built-in empty tileset is a 256 x 256 transparent image.
    if (name == "EmptyTileset") return {256, 256};
    return {0, 0};
}

void DataPlatform::SetClock(ClockFn f) { H().clock = std::move(f); }
void DataPlatform::SetDeviceId(DeviceIdFn f) { H().deviceId = std::move(f); }
void DataPlatform::SetToast(ToastFn f) { H().toast = std::move(f); }
void DataPlatform::SetBuiltinTextureSize(TextureSizeFn f) { H().textureSize = std::move(f); }
void DataPlatform::Reset() { H() = Hooks{}; }
