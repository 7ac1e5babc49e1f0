#pragma once
// The few services of the device that the data layer needs beyond files and
// preferences: the local clock, the device's identifier, toasts and the size
// of a built-in texture. Each is a replaceable hook so that data/ stays free
// of the UI and the renderer: start-up wires the real ones, tests fix them.
#include <functional>
#include <string>
#include <string_view>

// A moment of local time.
struct LocalTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "MMddHHmmss" (new package names).
    std::string MMddHHmmss() const;
    // "yy.MM.ddHHmm" (a new version name).
    std::string VersionName() const;
    // "MM/dd/yyyy HH:mm" (save-slot captions).
    std::string Caption() const;
};

struct TextureSize {
    int width = 0;
    int height = 0;
};

class DataPlatform {
public:
    using ClockFn = std::function<LocalTime()>;
    using DeviceIdFn = std::function<std::string()>;
    using ToastFn = std::function<void(const std::string&)>;
    using TextureSizeFn = std::function<TextureSize(std::string_view name)>;

    static LocalTime Now();
    // The device's unique identifier (cached by the shell in the preference
    // "DeviceUniqueIdentifierID"); empty when unknown.
    static std::string DeviceId();
    // A short message to the user; logged when no toast sink is wired.
    static void Toast(const std::string& text);
    // Pixel size of a built-in texture ("EmptyTileset": 256 x 256).
    static TextureSize BuiltinTextureSize(std::string_view name);

    static void SetClock(ClockFn f);
    static void SetDeviceId(DeviceIdFn f);
    static void SetToast(ToastFn f);
    static void SetBuiltinTextureSize(TextureSizeFn f);
    // Back to the defaults (system clock, preference, log, fixed sizes).
    static void Reset();
};
