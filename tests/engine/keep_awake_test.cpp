// Keeping the display awake during long work: on and off reach SDL's screen
// saver, and a reset of the engine gives the display back.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/engine.h"
#include "support/harness.h"

namespace {

class KeepAwakeTest : public qtest::EngineTest {};

TEST_F(KeepAwakeTest, OnAndOffReachTheScreenSaverAndAResetEndsIt) {
    UseHeadless(64, 64);
    // The screen saver belongs to the video system (the dummy driver here).
    bool own = !SDL_WasInit(SDL_INIT_VIDEO);
    if (own) ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    eng::Engine& e = eng::Engine::Get();
    SDL_EnableScreenSaver();
    EXPECT_FALSE(e.keepAwake());
    e.SetKeepAwake(true);
    EXPECT_TRUE(e.keepAwake());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    e.SetKeepAwake(false);
    EXPECT_FALSE(e.keepAwake());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());

    e.SetKeepAwake(true);
    eng::Engine::Reset();
    EXPECT_FALSE(e.keepAwake());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    if (own) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
