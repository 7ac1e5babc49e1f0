// One libFuzzer binary per target. This file is built once per layer
// (QUILLORA_FUZZ_LAYER_*) and shared by that layer's binaries; each binary's
// target_name.cpp names its target (see fuzz/CMakeLists.txt and
// scripts/fuzz.sh).
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "target_name.h"
#include "targets/common.h"
// Only the entries of the layers this binary links.
#if defined(QUILLORA_FUZZ_LAYER_DATA)
#include "targets/command_list.h"
#include "targets/data_files.h"
#elif defined(QUILLORA_FUZZ_LAYER_DEVICE)
#include "targets/zip_archive.h"
#elif defined(QUILLORA_FUZZ_LAYER_UI)
#include "targets/prefs_file.h"
#include "targets/ui_package.h"
#elif defined(QUILLORA_FUZZ_LAYER_SHELL)
#include "targets/config_text.h"
#endif

namespace {

// The array is initialised from a string literal, so it is ready before this view measures its
// length, whatever order the source files are initialised in.
const std::string_view kTarget = kFuzzTargetName;
// Set once during initialisation, which aborts if it is still null; the per-input call therefore
// does not check it.
void (*g_run)(std::string_view) = nullptr;

}  // namespace

// libFuzzer calls this once before the first input. It points the asset, private and shared roots
// into the scratch directory, then picks the entry for kTarget.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string& scratch = fuzzentry::Scratch();
    eng::Paths::SetAssetsRoot(scratch + "/assets");
    eng::Paths::SetPrivateRoot(scratch + "/private");
    eng::Paths::SetSharedRoot(scratch + "/sdcard");
    eng::Paths::SetResourcesRoot(QUILLORA_RESOURCES_DIR);
#if defined(QUILLORA_FUZZ_LAYER_DATA)
    // The table of data targets is searched first; "commands" is matched separately.
    if (const auto* t = fuzzentry::FindDataTarget(kTarget)) g_run = t->run;
    else if (kTarget == "commands") g_run = fuzzentry::CommandList;
#elif defined(QUILLORA_FUZZ_LAYER_DEVICE)
    if (kTarget == "zipname") g_run = fuzzentry::ZipName;
    else if (kTarget == "zipfile") g_run = fuzzentry::ZipFile;
#elif defined(QUILLORA_FUZZ_LAYER_UI)
    if (kTarget == "prefs") {
        g_run = fuzzentry::PrefsFile;
    } else if (kTarget == "uipackage") {
        // Only the package target gets a backend here; "prefs" runs without one.
        auto backend = eng::Backend::CreateHeadless(720, 1280);
        if (!backend) {
            std::fprintf(stderr, "no headless backend: %s\n", SDL_GetError());
            std::abort();
        }
        eng::Engine::Get().SetBackend(std::move(backend));
        g_run = fuzzentry::UiPackage;
    }
#elif defined(QUILLORA_FUZZ_LAYER_SHELL)
    if (kTarget == "config") g_run = fuzzentry::ConfigText;
#endif
    // Also catches a name belonging to another layer, since only this layer's branch is compiled
    // in.
    if (!g_run) {
        std::fprintf(stderr, "unknown fuzz target %.*s\n", static_cast<int>(kTarget.size()), kTarget.data());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view borrows libFuzzer's buffer, which has no closing NUL and lasts only for this call;
    // the input may be empty.
    g_run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
