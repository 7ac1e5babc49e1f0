/*
 * Finds the outside programs a test needs and decides what their absence means. JudgeTool takes
 * both facts as arguments and reads no environment, so each outcome can be tested directly.
 */
#include "support/tools.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace qtest {

namespace {
bool Executable(const std::string& p) {
    std::error_code ec;
    // Directories can pass X_OK too, so the regular file test is needed.
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}
}  // namespace

bool InCI() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

std::string FindTool(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return Executable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry means the current folder: "/usr/bin::/bin" also tries "./name".
        std::string p = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (Executable(p)) return p;
    }
    return {};
}

ToolVerdict JudgeTool(bool found, bool ci) {
    if (found) return ToolVerdict::Present;
    return ci ? ToolVerdict::Fail : ToolVerdict::Skip;
}

}  // namespace qtest
