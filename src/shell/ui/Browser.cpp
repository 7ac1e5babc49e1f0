#include "shell/ui/Browser.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "device/AppOption.h"
#include "engine/log.h"

bool Browser::IsWebAddress(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("http://") && !starts("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool Browser::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        eng::Log::Warning("not a web address, not opened: " + url);
        return false;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The desktop's opener needs a display; a browser command that was set
    // (tests point it at a stub) runs anyway.
    bool defaultOpener = AppOption::BrowserCommand() == std::vector<std::string>{"xdg-open"};
    if (defaultOpener && (!display || !*display) && (!wayland || !*wayland)) {
        eng::Log::Info("no display to open " + url);
        return false;
    }
    // The device's opener: an argument list, and the child reaped without a
    // thread of its own.
    if (!AppOption::OpenURL(url)) return false;
    eng::Log::Info("opened " + url);
    return true;
}
