/*
 * Gives each engine test its own folders and a freshly reset engine. SetUp points the roots into
 * the temporary folder before it closes the assets and reloads the preferences, and TearDown
 * repeats those resets because this state is shared by the whole process. A backend is installed
 * only by UseHeadless, which has to come before Frame or Dump can yield a picture.
 */
#include "support/harness.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets.h"
#include "engine/files.h"
#include "engine/paths.h"
#include "engine/prefs.h"

namespace qtest {

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillora-test-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = p ? p : tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void EngineTest::SetUp() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Engine::Reset();
    eng::Log::SetEnabled(true);
    assets_ = tmp_ / "assets";
    private_ = tmp_ / "private";
    shared_ = tmp_ / "sdcard";
    eng::files::MakeDirs(assets_);
    eng::files::MakeDirs(private_);
    eng::files::MakeDirs(shared_);
    eng::Paths::SetAssetsRoot(assets_);
    eng::Paths::SetPrivateRoot(private_);
    eng::Paths::SetSharedRoot(shared_);
    eng::Paths::SetResourcesRoot(QUILLORA_RESOURCES_DIR);
    eng::Assets::Close();
    eng::Prefs::Reload();
}

void EngineTest::TearDown() {
    eng::Engine::Reset();
    eng::Assets::Close();
    eng::Prefs::Reload();
    eng::Log::SetEnabled(true);
}

void EngineTest::UseHeadless(int w, int h) {
    // The initializer runs once per process; the comma makes the value true whatever IMG_Init
    // returns.
    static bool imgInit = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)imgInit;
    auto b = eng::Backend::CreateHeadless(w, h);
    ASSERT_TRUE(b) << SDL_GetError();
    eng::Engine::Get().SetBackend(std::move(b));
}

void EngineTest::Step(int n, float dt) {
    for (int i = 0; i < n; ++i) eng::Engine::Get().Step(dt);
}

eng::Image EngineTest::Frame() {
    auto* b = eng::Engine::Get().backend();
    // Without a backend the result is a default-constructed image.
    return b ? b->ReadFrame() : eng::Image();
}

void EngineTest::Dump(const std::string& name) {
    const char* dir = std::getenv("QUILLORA_TEST_DUMP");
    if (!dir || !*dir) return;
    Frame().SavePNG(std::string(dir) + "/" + name + ".png");
}

std::string FixturePath(const std::string& rel) { return std::string(QUILLORA_TEST_FIXTURES) + "/" + rel; }

}  // namespace qtest
