#pragma once
#include <string>

namespace app {

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: until quit
    std::string screenshot;
    std::string package;
    bool log = true;
    bool help = false;
};

inline constexpr const char* kUsage =
    "usage: quillora [--headless] [--frames N] [--screenshot FILE.png] [--package FILE] [--quiet]\n"
    "  --headless         draw into memory instead of a window\n"
    "  --frames N         stop after N frames\n"
    "  --screenshot FILE  write the last frame as PNG\n"
    "  --package FILE     start on another installation package\n"
    "  --quiet            no log lines\n";

inline constexpr int kFramesPerSecond = 30;

bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
int Run(const Options& opt);

}  // namespace app
