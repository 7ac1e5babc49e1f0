/*
 * Holds the settings that the command line and a game's package give to a run, with the usage text
 * and the frame rate. ParseOptions fills an Options, main adds the title and icon of a game, and
 * Run reads the result.
 */
#pragma once
#include <string>

namespace app {

struct Options {
    bool headless = false;
    // Left at -1, a script plays to its last frame and a headless run without a script draws a
    // single frame; a window runs until quit.
    long long frames = -1;  // -1: until quit
    std::string screenshot;
    std::string package;
    std::string script;
    bool log = true;
    bool help = false;
    // Set from the package a game starts on.
    std::string windowTitle = "Quillora";
    std::string windowIcon;  // PNG bytes, "" none
};

inline constexpr const char* kUsage =
    "usage: quillora [--headless] [--frames N] [--screenshot FILE.png] [--script FILE] [--package FILE] [--quiet]\n"
    "  --headless         draw into memory instead of a window\n"
    "  --frames N         stop after N frames\n"
    "  --screenshot FILE  write the last frame as PNG\n"
    "  --script FILE      play the input of FILE, one line per event: \"<frame> <command>\"\n"
    "                     with frames from 1, each 1/30 s, in non-decreasing order;\n"
    "                     commands: tap X Y, press X Y, move X Y, release,\n"
    "                     drag X1 Y1 X2 Y2 FRAMES, longpress X Y, wheel X Y STEPS,\n"
    "                     key NAME, text UTF8, screenshot PATH, quit (# comments);\n"
    "                     tap, press, release, drag, longpress may end in a button:\n"
    "                     left (default), middle, right;\n"
    "                     X Y in design pixels; a bad line exits with code 2\n"
    "  --package FILE     start on another installation package\n"
    "  --quiet            no log lines\n";

// Scripted and headless frames advance the engine by exactly 1/30 s, whatever time they really
// take.
inline constexpr int kFramesPerSecond = 30;

struct Script;

// Options not named keep their defaults. On false, out may already hold the options before the bad
// one.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
// A script, when given, has been read and checked whole beforehand.
int Run(const Options& opt, const Script* script = nullptr);

}  // namespace app
