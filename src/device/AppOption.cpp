/*
 * Starts outside programs for a package file or a web link. InstallAPK and OpenURL check their
 * input, get a command from the setters, the environment or the default, append the file or link,
 * and launch it through Start, which records the pid. Commands and pid are shared by the whole
 * process and cleared on an engine reset, so the functions that change them call HookReset first.
 */
#include "device/AppOption.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "device/Spawn.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace {

std::vector<std::string> g_installer, g_browser;
int g_lastPid = -1;
bool g_resetHooked = false;

void HookReset() {
    // The reset does not clear this flag, so the handler is added once however often this is
    // called.
    if (g_resetHooked) return;
    g_resetHooked = true;
    eng::Engine::AddResetHandler([] {
        g_installer.clear();
        g_browser.clear();
        g_lastPid = -1;
    });
}

std::vector<std::string> CommandOf(const std::vector<std::string>& set, const char* env) {
    // The order is a command that was set, then a non-empty variable, then the default. The
    // variable becomes one argument and is not split: "foo -x" would be taken as a single program
    // name.
    if (!set.empty()) return set;
    const char* e = std::getenv(env);
    if (e && *e) return {e};
    return {"xdg-open"};
}

bool Start(std::vector<std::string> argv, const std::string& what) {
    std::string error;
    pid_t pid = device::StartProgram(argv, &error);
    if (pid < 0) {
        eng::Log::Error(what + ": " + error);
        return false;
    }
    // Written only on success, so a failed start leaves the previous pid in place.
    g_lastPid = pid;
    return true;
}

bool PlainExtension(const std::string& ext) {
    // The extension is a folder's name and becomes part of a file name, so only 1 to 16 ASCII
    // letters or digits pass.
    if (ext.empty() || ext.size() > 16) return false;
    for (char c : ext)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// A downloaded file lies in the cache as "caches/<ext>/<md5>.data"; the
// desktop's handler picks a program by extension, so it gets a copy named
// "<md5>.<ext>". Anything else is handed over as it is.
std::string HandOverPath(const std::string& path) {
    const std::string suffix = ".data";
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return path;
    size_t slash = path.rfind('/');
    // Without a folder name before the file there is no extension to take, and with slash at 0 the
    // slash - 1 below would wrap round.
    if (slash == std::string::npos || slash == 0) return path;
    size_t parentSlash = path.rfind('/', slash - 1);
    std::string ext = path.substr(parentSlash == std::string::npos ? 0 : parentSlash + 1,
                                  slash - (parentSlash == std::string::npos ? 0 : parentSlash + 1));
    if (!PlainExtension(ext) || ext == "ewqs") return path;  // "ewqs": the download had no extension
    // For "/r/caches/apk/ab12.data" slash is 13 and parentSlash 9, so ext is "apk"; the stem has
    // 23 - 13 - 1 - 5 = 4 characters, "ab12", and the copy is named "ab12.apk".
    std::string stem = path.substr(slash + 1, path.size() - slash - 1 - suffix.size());
    std::string folder = eng::Paths::PrivateRoot() + "/install";
    if (!eng::files::MakeDirs(folder)) {
        eng::Log::Warning("cannot create " + folder + "; handing over " + path);
        return path;
    }
    // An earlier copy of this name has to go first, because link() fails on an existing name.
    std::string copy = folder + "/" + stem + "." + ext;
    ::unlink(copy.c_str());
    // A hard link copies no data; where it fails, as across file systems, the bytes are copied
    // instead.
    if (::link(path.c_str(), copy.c_str()) == 0) return copy;
    auto bytes = eng::files::ReadFile(path);
    if (!bytes) return path;
    auto w = eng::files::WriteFileAtomic(copy, *bytes);
    if (!w) {
        eng::Log::Warning("cannot copy the package for the installer: " + w.error);
        return path;
    }
    return copy;
}

}  // namespace

void AppOption::SetInstallerCommand(std::vector<std::string> argv) {
    HookReset();
    g_installer = std::move(argv);
}

void AppOption::SetBrowserCommand(std::vector<std::string> argv) {
    HookReset();
    g_browser = std::move(argv);
}

std::vector<std::string> AppOption::InstallerCommand() { return CommandOf(g_installer, "QUILLORA_INSTALLER"); }
std::vector<std::string> AppOption::BrowserCommand() { return CommandOf(g_browser, "QUILLORA_BROWSER"); }
int AppOption::lastPid() { return g_lastPid; }

bool AppOption::InstallAPK(const std::string& path) {
    HookReset();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        eng::Log::Error("install: no package at " + path);
        return false;
    }
    std::vector<std::string> argv = InstallerCommand();
    argv.push_back(HandOverPath(path));
    return Start(std::move(argv), "install");
}

bool AppOption::OpenURL(const std::string& url) {
    HookReset();
    auto starts = [&](const char* p) {
        std::string s(p);
        // A bare prefix with nothing after it is refused. Only the link's letters are lowered, so
        // p must be given in lower case.
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != s[i]) return false;
        }
        return true;
    };
    // A link that begins with a scheme cannot be read by the started program as an option with a
    // leading "-".
    if (!starts("http://") && !starts("https://")) {
        eng::Log::Error("open link: only http and https links are opened");
        return false;
    }
    // Without the cast, bytes from 0x80 up, as in UTF-8 text, would be negative where char is
    // signed and be refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            eng::Log::Error("open link: the link holds a control character");
            return false;
        }
    std::vector<std::string> argv = BrowserCommand();
    argv.push_back(url);
    return Start(std::move(argv), "open link");
}
