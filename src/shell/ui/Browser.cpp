#include "shell/ui/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/log.h"

extern char** environ;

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
    if ((!display || !*display) && (!wayland || !*wayland)) {
        eng::Log::Info("no display to open " + url);
        return false;
    }
    std::string prog = "xdg-open";
    std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        eng::Log::Warning("cannot start xdg-open for " + url);
        return false;
    }
    // xdg-open hands the page to the browser and ends; a small thread reaps
    // it so the frame never waits.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    eng::Log::Info("opened " + url);
    return true;
}
