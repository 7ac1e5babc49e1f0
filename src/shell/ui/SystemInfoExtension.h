#pragma once
// What the program asks about the device: whether it is a tablet (a diagonal
// above 6.5 inches, cached in the preference "IsFlat"), its unique identifier
// (cached in "DeviceUniqueIdentifierID") and how the network is reached.
//
// The screen a tablet test measures comes from a replaceable source. The
// desktop has none, so it is not a tablet unless the preference says so;
// tests give a phone's pixels and dots per inch.
#include <functional>
#include <mutex>
#include <optional>
#include <string>

struct ScreenMetrics {
    int width = 0;
    int height = 0;
    float dpi = 0;
};

class SystemInfoExtension {
public:
    static bool IsFalt();
    static std::string DeviceUniqueIdentifier();
    static bool IsNetAvailable() { return true; }
    static bool IsUserWifi() { return true; }
    static bool IsUseData() { return false; }

    // Where the tablet test reads the screen from; empty restores the
    // desktop's (no screen to measure).
    using MetricsSource = std::function<std::optional<ScreenMetrics>()>;
    static void SetMetricsSource(MetricsSource source);
    // Diagonal above 6.5 inches; false without a usable dpi.
    static bool IsTabletScreen(const ScreenMetrics& m);

    // The device's own identifier: /etc/machine-id, else a new random one.
    static std::string ReadDeviceId();

    static constexpr const char* kFlatKey = "IsFlat";
    static constexpr const char* kDeviceIdKey = "DeviceUniqueIdentifierID";

private:
    static std::mutex Obj;
};
