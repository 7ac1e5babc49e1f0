// Quillora: the editor and the player of a published game in one program.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "options.h"
#include "script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/paths.h"

int main(int argc, char** argv) {
    app::Options opt;
    std::string error;
    if (!app::ParseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "quillora: %s\n%s", error.c_str(), app::kUsage);
        return 2;
    }
    if (opt.help) {
        std::fputs(app::kUsage, stdout);
        return 0;
    }
    // The whole script is checked before anything starts.
    app::Script script;
    if (!opt.script.empty() && !app::LoadScript(opt.script, script, error)) {
        std::fprintf(stderr, "quillora: script %s\n", error.c_str());
        return 2;
    }
    if (opt.headless) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    eng::Paths::UseDefaults();
    if (!opt.package.empty()) eng::Paths::SetAssetsRoot("jar:file://" + opt.package + "!/assets");
    return app::Run(opt, opt.script.empty() ? nullptr : &script);
}
