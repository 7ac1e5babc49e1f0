#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cstring>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "first_screens.h"
#include "options.h"
#include "shell/launch/Launch.h"
#include "shell/ui/ScreenSetResolution.h"
#include "shell/ui/UIRoot.h"

namespace app {

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--frames") {
            std::string v;
            if (!value(v)) return false;
            long long n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
                error = "--frames takes a whole number";
                return false;
            }
            out.frames = n;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--package") {
            if (!value(out.package)) return false;
        } else if (a == "--quiet") {
            out.log = false;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

int Run(const Options& opt) {
    eng::Engine& engine = eng::Engine::Get();
    // The program sees a device screen of the design size; a window shows it
    // scaled to fit the desktop.
    auto backend = opt.headless
                       ? eng::Backend::CreateHeadless(Framework2017::UIRoot::width, Framework2017::UIRoot::height)
                       : eng::Backend::CreateWindowed(Framework2017::UIRoot::width, Framework2017::UIRoot::height,
                                                      "Quillora");
    if (!backend) {
        eng::Log::Error("cannot start the display");
        return 1;
    }
    engine.SetBackend(std::move(backend));
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    RegisterFirstScreens();

    // The start scene: the main camera, then the resolution adapter (so the
    // first frame already has the lowered resolution), then start-up.
    eng::Node* cameraNode = eng::Node::Create("Main Camera");
    auto* camera = cameraNode->AddComponent<eng::Camera>();
    camera->isMain = true;
    cameraNode->position = {0, 0, -10};
    eng::Node* start = eng::Node::Create("Start");
    start->AddComponent<ScreenSetResolution>();
    Launch::Settings settings;
    settings.showlog = opt.log;
    auto* launch = start->AddComponent<Launch>(settings);
    bool badStart = launch->mode() == Launch::Mode::Quit;

    if (opt.headless) {
        long long n = opt.frames < 0 ? 1 : opt.frames;
        for (long long i = 0; i < n && !engine.quitRequested(); ++i) engine.Step(1.f / kFramesPerSecond);
    } else {
        engine.Run(kFramesPerSecond, opt.frames);
    }

    int rc = badStart ? 1 : 0;
    if (!opt.screenshot.empty() && !badStart) {
        if (!engine.backend()->ReadFrame().SavePNG(opt.screenshot)) {
            eng::Log::Error("cannot write " + opt.screenshot);
            rc = 1;
        }
    }
    engine.Shutdown();
    engine.SetBackend(nullptr);
    IMG_Quit();
    SDL_Quit();
    return rc;
}

}  // namespace app
