/*
 * Answers from a cached preference when there is one and otherwise measures the screen or reads
 * the machine id, then stores the result for the next call. One mutex guards the replaceable
 * screen source, which counts only until the tablet preference exists.
 */
#include "shell/ui/SystemInfoExtension.h"

#include <fstream>
#include <random>

#include "engine/prefs.h"

std::mutex SystemInfoExtension::Obj;

namespace {
SystemInfoExtension::MetricsSource& Source() {
    // Made on first use and never deleted, so it can be used at any point of program start and
    // exit.
    static auto* s = new SystemInfoExtension::MetricsSource();
    return *s;
}
}  // namespace

void SystemInfoExtension::SetMetricsSource(MetricsSource source) {
    std::lock_guard lock(Obj);
    Source() = std::move(source);
}

bool SystemInfoExtension::IsTabletScreen(const ScreenMetrics& m) {
    if (!(m.dpi > 0)) return false;
    // diagonal > 6.5 inches, compared squared so that no square root rounds
    // a diagonal of exactly 6.5 upwards.
    double w = m.width, h = m.height, d = m.dpi;
    // 42.25 is 6.5 squared: 1440 x 2560 at 400 dpi gives 8627200 against 6760000, a tablet.
    return w * w + h * h > 42.25 * d * d;
}

bool SystemInfoExtension::IsFalt() {
    if (eng::Prefs::HasKey(kFlatKey)) return eng::Prefs::GetInt(kFlatKey) == 1;
    std::optional<ScreenMetrics> m;
    {
        // The source runs with the lock held, so it must not call IsFalt or SetMetricsSource
        // itself.
        std::lock_guard lock(Obj);
        if (Source()) m = Source()();
    }
    bool tablet = m && IsTabletScreen(*m);
    eng::Prefs::SetInt(kFlatKey, tablet ? 1 : 0);
    return tablet;
}

std::string SystemInfoExtension::ReadDeviceId() {
    std::ifstream f("/etc/machine-id");
    std::string id;
    if (f && std::getline(f, id)) {
        while (!id.empty() && (id.back() == '\r' || id.back() == ' ')) id.pop_back();
        // Same limit as in DeviceUniqueIdentifier, which would discard a shorter cached id at
        // every call.
        if (id.size() > 3) return id;
    }
    // No machine id: a random identifier in the same form (32 hex digits).
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) out += hex[gen() & 15];
    return out;
}

std::string SystemInfoExtension::DeviceUniqueIdentifier() {
    std::string id = eng::Prefs::GetString(kDeviceIdKey, "");
    if (id.empty() || id == "null" || id.size() <= 3) {
        id = ReadDeviceId();
        eng::Prefs::SetString(kDeviceIdKey, id);
    }
    return id;
}
