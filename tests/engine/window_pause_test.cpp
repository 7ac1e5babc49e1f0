/*
 * Sends SDL window events to a real window and checks that a component's pause hook runs once per
 * change of state.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "support/harness.h"

namespace {

class PauseProbe : public eng::Component {
public:
    std::vector<bool> seen;

protected:
    void OnPause(bool paused) override { seen.push_back(paused); }
};

void PushWindowEvent(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    // Uses the current backend's window, so the windowed backend has to be set first.
    ev.window.windowID = SDL_GetWindowID(eng::Engine::Get().backend()->window());
    SDL_PushEvent(&ev);
}

using WindowPause = qtest::EngineTest;

TEST_F(WindowPause, MinimiseAndRestoreReachThePauseHooks) {
    auto b = eng::Backend::CreateWindowed(72, 128, "test");
    if (!b) GTEST_SKIP() << "no window on this video driver";
    eng::Engine::Get().SetBackend(std::move(b));
    auto* probe = eng::Node::Create("p")->AddComponent<PauseProbe>();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Step(1);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already paused: once only
    Step(1);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Step(1);
    // Two minimise events give one true, because the hook reports changes of state, not events.
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
}

}  // namespace
