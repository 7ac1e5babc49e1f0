// Quillora: the editor and the player of a published game in one program.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "options.h"
#include "package_identity.h"
#include "script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/paths.h"

// Exit codes: 2 for a bad command line or script, 1 for a package whose identity cannot be read,
// otherwise what Run returns.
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
        // The last argument 0 keeps a driver already set in the environment. Both are set before
        // Run creates the backend, because SDL reads them when it starts.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // The defaults come first, so that a package below replaces only the roots it sets.
    eng::Paths::UseDefaults();
    if (!opt.package.empty()) {
        std::optional<app::PackageIdentity> id = app::ReadPackageIdentity(opt.package, error);
        if (!id) {
            std::fprintf(stderr, "quillora: %s: %s\n", opt.package.c_str(), error.c_str());
            return 1;
        }
        eng::Paths::SetAssetsRoot("jar:file://" + opt.package + "!/assets");
        if (id->game && !id->packname.empty()) {
            // A game keeps its saves and settings in a folder of its own.
            const std::string priv = app::GamePrivateRoot(id->packname);
            // With an error code both calls report failure without throwing, so start-up goes on.
            std::error_code ec;
            std::filesystem::create_directories(priv, ec);
            std::filesystem::permissions(priv, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                         ec);
            eng::Paths::SetPrivateRoot(priv);
        }
        // Outside the test for packname: a game without a manifest still gets its title and icon.
        if (id->game) {
            if (!id->appName.empty()) opt.windowTitle = id->appName;
            opt.windowIcon = std::move(id->iconPng);
        }
    }
    return app::Run(opt, opt.script.empty() ? nullptr : &script);
}
