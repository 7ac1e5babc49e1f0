#pragma once
// Handing a file to the desktop's installer and a link to its browser, each a
// program started with an argument list.
#include <string>
#include <vector>

class AppOption {
public:
    static bool InstallAPK(const std::string& path);  // spawns the installer command with an argument list
    static bool OpenURL(const std::string& url);      // http/https only, spawns the browser command

    // The programs; default "xdg-open" for both, or $QUILLORA_INSTALLER and
    // $QUILLORA_BROWSER when set. The file or URL is added as the last argument.
    static void SetInstallerCommand(std::vector<std::string> argv);
    static void SetBrowserCommand(std::vector<std::string> argv);
    static std::vector<std::string> InstallerCommand();
    static std::vector<std::string> BrowserCommand();
    // The pid of the last program started (tests wait for it), or -1.
    static int lastPid();
};
