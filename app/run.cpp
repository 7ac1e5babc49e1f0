/*
 * Reads the command line and carries a run from opening the display to closing it. Run sets the
 * backend, registers the screens and builds the camera and start nodes, then drives frames in one
 * of three ways: by a script, by a count of headless steps, or by the engine's own loop. For a
 * script, PlayScript hands the input of a frame to Issue, which injects it, and then steps the
 * engine. The final screenshot is read while the backend is still set, and the teardown follows
 * it.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "device/FPS.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/texture.h"
#include "engine/log.h"
#include "first_screens.h"
#include "options.h"
#include "script.h"
#include "shell/launch/Launch.h"
#include "shell/ui/ScreenSetResolution.h"
#include "shell/ui/UIRoot.h"

namespace app {

// Goes through the arguments once and stops at the first bad one with error set. An option given
// twice keeps its last value: "--frames 5 --frames 9" leaves 9.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i onto the value it takes, so the loop does not read that value as an option.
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
            // The error code catches text and overflow, the end pointer catches a tail as in
            // "12x", and the last test refuses negative numbers. 0 is accepted and draws no frame
            // in a headless run.
            if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
                error = "--frames takes a whole number";
                return false;
            }
            out.frames = n;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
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

namespace {

void Issue(const ScriptAction& a) {
    // Design pixels of the current orientation, aimed where touches arrive.
    eng::Vec2 p = Framework2017::UIRoot::DesignToStage({a.x, a.y});
    // The script's button numbers 0, 1 and 2 are used directly as values of eng::MouseButton, so
    // the two orders must stay the same.
    auto button = static_cast<eng::MouseButton>(a.button);
    // As the window does it: the left button is touch 0 and a mouse button.
    switch (a.kind) {
        case ScriptAction::Press:
            if (button == eng::MouseButton::Left) eng::InputInjector::TouchDown(0, p.x, p.y);
            eng::InputInjector::MouseButtonDown(button, p.x, p.y);
            break;
        case ScriptAction::Move:
            // ParseScript sets touch on a move made while the left button is held. Touch 0 goes
            // down with that button alone, so a drag with the right button sends mouse moves and
            // no touch.
            if (a.touch) eng::InputInjector::TouchMove(0, p.x, p.y);
            eng::InputInjector::MouseMove(p.x, p.y);
            break;
        case ScriptAction::Release:
            if (button == eng::MouseButton::Left) eng::InputInjector::TouchUp(0, p.x, p.y);
            eng::InputInjector::MouseButtonUp(button, p.x, p.y);
            break;
        case ScriptAction::Wheel: eng::InputInjector::Wheel(p.x, p.y, a.steps); break;
        case ScriptAction::Key: eng::InputInjector::Key(a.key); break;
        case ScriptAction::Text: eng::InputInjector::Text(a.text); break;
        // PlayScript carries these two out itself after the step.
        case ScriptAction::Screenshot:
        case ScriptAction::Quit: break;
    }
}

// Plays a script: its input before each frame, its screenshots and quit after
// it. Frames are exactly 1/30 s; a window is paced to that, a headless run
// goes as fast as it can. False when a screenshot could not be written.
bool PlayScript(const Script& script, const Options& opt) {
    eng::Engine& engine = eng::Engine::Get();
    const float dt = 1.f / kFramesPerSecond;
    long long last = script.lastFrame;
    // The option can shorten a script but not lengthen it: with a last frame of 40, --frames 10
    // plays 10 frames and --frames 100 plays 40.
    if (opt.frames >= 0) last = std::min(last, opt.frames);
    bool ok = true;
    size_t next = 0;
    const auto& acts = script.actions;
    for (long long frame = 1; frame <= last && !engine.quitRequested(); ++frame) {
        Uint64 start = SDL_GetPerformanceCounter();
        // This pass has an index of its own and leaves next alone, so the pass after the step
        // meets the same actions again and picks out screenshots and quit. Both rely on the
        // actions being sorted by frame.
        for (size_t i = next; i < acts.size() && acts[i].frame == frame; ++i)
            if (!acts[i].afterFrame()) Issue(acts[i]);
        engine.Step(dt);
        bool quit = false;
        // Here next moves past the whole frame, input included. It moves on an equal frame alone,
        // so an action with a frame below 1 would block those behind it; ParseScript refuses such
        // frames.
        for (; next < acts.size() && acts[next].frame == frame; ++next) {
            const ScriptAction& a = acts[next];
            if (a.kind == ScriptAction::Screenshot) {
                // A failed picture does not end the run. It is remembered in ok, and Run then
                // returns 1.
                if (!engine.backend()->ReadFrame().SavePNG(a.text)) {
                    eng::Log::Error("script line " + std::to_string(a.line) + ": cannot write " + a.text);
                    ok = false;
                }
            } else if (a.kind == ScriptAction::Quit) {
                quit = true;
            }
        }
        if (quit) break;
        if (!opt.headless) {
            double spent = double(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
            // A frame that took 10 ms waits 23 ms, the rest of 33.3 ms cut to whole milliseconds.
            // A frame that took too long is not made up for, and dt stays the same.
            if (spent < dt) SDL_Delay(static_cast<Uint32>((dt - spent) * 1000));
        }
    }
    return ok;
}

}  // namespace

int Run(const Options& opt, const Script* script) {
    eng::Engine& engine = eng::Engine::Get();
    // The program sees a device screen of the design size; a window shows it
    // scaled to fit the desktop.
    auto backend = opt.headless
                       ? eng::Backend::CreateHeadless(Framework2017::UIRoot::width, Framework2017::UIRoot::height)
                       : eng::Backend::CreateWindowed(Framework2017::UIRoot::width, Framework2017::UIRoot::height,
                                                      opt.windowTitle);
    if (!backend) {
        eng::Log::Error("cannot start the display");
        return 1;
    }
    // Taken now because backend is moved from on the next line. It must not be used after
    // SetBackend(nullptr) at the end.
    eng::Backend* shown = backend.get();
    engine.SetBackend(std::move(backend));
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    shown->SetTitle(opt.windowTitle);
    if (!opt.windowIcon.empty()) {
        // An icon that does not decode is no error; the window just goes without it.
        std::shared_ptr<eng::Texture> icon = eng::Texture::Decode(opt.windowIcon, "app_icon");
        if (icon && icon->valid()) shown->SetIcon(icon->image());
    }
    RegisterFirstScreens();

    // The start scene: the main camera, then the resolution adapter (so the
    // first frame already has the lowered resolution), then start-up.
    eng::Node* cameraNode = eng::Node::Create("Main Camera");
    auto* camera = cameraNode->AddComponent<eng::Camera>();
    camera->isMain = true;
    cameraNode->position = {0, 0, -10};
    eng::Node* start = eng::Node::Create("Start");
    start->AddComponent<FPS>();
    start->AddComponent<ScreenSetResolution>();
    Launch::Settings settings;
    settings.showlog = opt.log;
    auto* launch = start->AddComponent<Launch>(settings);
    eng::Log::Info("window: " + opt.windowTitle + (opt.windowIcon.empty() ? "" : ", with the package's icon"));
    // Read before the first frame is stepped. The Quit mode makes the exit code 1 and leaves out
    // the final screenshot.
    bool badStart = launch->mode() == Launch::Mode::Quit;

    bool scriptOk = true;
    if (script) {
        scriptOk = PlayScript(*script, opt);
    } else if (opt.headless) {
        // Without --frames a headless run makes one step, so that --screenshot has a frame to
        // write.
        long long n = opt.frames < 0 ? 1 : opt.frames;
        for (long long i = 0; i < n && !engine.quitRequested(); ++i) engine.Step(1.f / kFramesPerSecond);
    } else {
        engine.Run(0, opt.frames);  // at the rate FPS set
    }

    int rc = badStart || !scriptOk ? 1 : 0;
    if (!opt.screenshot.empty() && !badStart) {
        // Has to come before the teardown below, because the frame is read from the backend.
        if (!engine.backend()->ReadFrame().SavePNG(opt.screenshot)) {
            eng::Log::Error("cannot write " + opt.screenshot);
            rc = 1;
        }
    }
    // The order matters: the engine shuts down with its backend still set, then the backend is
    // dropped, and the SDL libraries close last, as what was made with them must be gone by then.
    engine.Shutdown();
    engine.SetBackend(nullptr);
    IMG_Quit();
    SDL_Quit();
    return rc;
}

}  // namespace app
