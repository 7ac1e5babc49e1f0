/*
 * Registers the pickers by type and, when an environment variable asks for it, opens one of them
 * without an editor screen. The request is split at startup, but the push waits in a per-frame
 * hook until a state is running. The result callback then writes whatever the picker returned to
 * the log.
 */
#include "database_editor/pickers/PickerScreens.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "data/config.h"
#include "database_editor/pickers/FilePickerBase.h"
#include "database_editor/pickers/SelectCharUIController.h"
#include "database_editor/pickers/SelectIconUIController.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/states/UState.h"

namespace {

// Scripted runs of the program reach the pickers before any editor screen
// that opens them exists: QUILLORA_OPEN_PICKER="image:FOLDER/" (or
// "audio:FOLDER/", "char:FOLDER/", "icon:NUMBER@PROJECT" where the icon
// sheet is that project's) pushes that picker once the first screen
// runs, and the result goes to the log as "picker result: NAME".
void OpenFromEnvironment() {
    const char* env = std::getenv("QUILLORA_OPEN_PICKER");
    if (!env || !*env) return;
    std::string request = env;
    // The text before the first colon is the kind and the rest the folder: "image:maps/" gives
    // "image" and "maps/". Without a colon the whole text is the kind and the folder stays empty.
    size_t colon = request.find(':');
    std::string kind = request.substr(0, colon);
    std::string folder = colon == std::string::npos ? "" : request.substr(colon + 1);
    // The hook must know its own id to remove itself, but the id exists only once AddHook has
    // returned. The shared cell is captured first and filled afterwards.
    auto hook = std::make_shared<eng::HookId>(0);
    *hook = eng::Engine::Get().AddHook(eng::Phase::Late, [hook, kind, folder] {
        State1_0::StateManager* m = State1_0::StateManager::Instance();
        State1_0::UState* cur = m ? m->CurState() : nullptr;
        // Until a state is running the hook just returns and tries again in the next Late phase.
        if (!cur || !cur->isRunning()) return;
        eng::Engine::Get().RemoveHook(*hook);
        auto log = [](const std::any& r) {
            // The pickers answer with different types, and any_cast matches only the exact one, so
            // each is tried in turn. An empty result, as after going back, falls through to
            // "none".
            if (const auto* s = std::any_cast<std::string>(&r)) {
                eng::Log::Info("picker result: " + *s);
            } else if (const auto* c = std::any_cast<SelectCharInfo>(&r)) {
                eng::Log::Info("picker result: " + c->selectpath + " " + std::to_string(c->index));
            } else if (const auto* n = std::any_cast<int>(&r)) {
                eng::Log::Info("picker result: " + std::to_string(*n));
            } else {
                eng::Log::Info("picker result: none");
            }
        };
        if (kind == "image" || kind == "audio")
            BaseController::PushScreen(kind == "image" ? "SelectImgUIController" : "SelectAudioUIController",
                                       SelectFile::Info{folder, ""}, log);
        else if (kind == "char")
            BaseController::PushScreen("SelectCharUIController", SelectCharInfo(folder, "", 0, 0), log);
        else if (kind == "icon") {
            // "5@/work/demo" gives the project path "/work/demo" and the number 5. Without an "@"
            // the whole text is read as the number, and atoi turns text without leading digits
            // into 0.
            size_t at = folder.find('@');
            // A project path that is already set is kept.
            if (at != std::string::npos && Config::ProjectPath.empty()) Config::ProjectPath = folder.substr(at + 1);
            BaseController::PushScreen("SelectIconUIController", std::atoi(folder.substr(0, at).c_str()), log);
        }
        else
            eng::Log::Error("QUILLORA_OPEN_PICKER: unknown picker " + kind);
    });
}

}  // namespace

void RegisterPickerScreens() {
    State1_0::UState::RegisterType<SelectImgUIController>();
    State1_0::UState::RegisterType<SelectAudioUIController>();
    State1_0::UState::RegisterType<SelectCharUIController>();
    State1_0::UState::RegisterType<SelectIconUIController>();
    // This only installs the hook; the push by name happens later, when the types above are
    // registered.
    OpenFromEnvironment();
}
