// The desktop mouse beyond touch 0: wheel, middle and right buttons, the
// pointer's position, from SDL's events through the backend into input.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <vector>

#include "engine/backend.h"
#include "engine/input.h"
#include "support/harness.h"

namespace {

using eng::MouseButton;

class Mouse : public qtest::EngineTest {
public:
    void SetUp() override {
        qtest::EngineTest::SetUp();
        UseHeadless(720, 1280);
    }
    eng::Input& in() { return eng::Engine::Get().input(); }
    // Hands one SDL event to the backend as its event pump would.
    void Send(const SDL_Event& ev) {
        bool quit = false;
        eng::Engine::Get().backend()->HandleEvent(ev, in(), quit);
        EXPECT_FALSE(quit);
    }
    static SDL_Event Button(bool down, Uint8 button, int x, int y) {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = button;
        ev.button.x = x;
        ev.button.y = y;
        return ev;
    }
    static SDL_Event Motion(int x, int y, Uint32 state) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        ev.motion.state = state;
        return ev;
    }
    static SDL_Event WheelAt(int steps, int x, int y, bool flipped = false) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.y = steps;
        ev.wheel.preciseY = static_cast<float>(steps);
        ev.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        ev.wheel.mouseX = x;
        ev.wheel.mouseY = y;
#endif
        return ev;
    }
};

struct WheelCase {
    int sdlSteps;
    bool flipped;
    float steps;  // as the program reads them
};

TEST_F(Mouse, WheelTurnsArriveWithTheirDirectionAndPosition) {
    const WheelCase cases[] = {{1, false, 1}, {3, false, 3}, {-2, false, -2}, {1, true, -1}, {-1, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sdlSteps << (c.flipped ? " flipped" : ""));
        Send(Motion(200, 300, 0));  // where the pointer is, for SDL builds without the wheel's own position
        Send(WheelAt(c.sdlSteps, 200, 300, c.flipped));
        Step(1);
        ASSERT_EQ(in().wheelEvents().size(), 1u);
        EXPECT_FLOAT_EQ(in().wheelEvents()[0].steps, c.steps);
        EXPECT_FLOAT_EQ(in().wheelEvents()[0].x, 200);
        EXPECT_FLOAT_EQ(in().wheelEvents()[0].y, 300);
        EXPECT_FLOAT_EQ(in().wheelSteps(), c.steps);
        EXPECT_NEAR(in().PinchStep(), std::pow(1.1f, c.steps), 1e-5);
        // A turn belongs to one frame.
        Step(1);
        EXPECT_TRUE(in().wheelEvents().empty());
        EXPECT_FLOAT_EQ(in().PinchStep(), 1);
    }
    // A touchpad's fraction of a notch stays a fraction.
    SDL_Event smooth = WheelAt(0, 10, 10);
    smooth.wheel.preciseY = 0.25f;
    Send(smooth);
    Step(1);
    ASSERT_EQ(in().wheelEvents().size(), 1u);
    EXPECT_FLOAT_EQ(in().wheelSteps(), 0.25f);
    // Several notches in one frame add up, zooming by the product of their steps.
    Send(WheelAt(1, 10, 10));
    Send(WheelAt(1, 10, 10));
    Step(1);
    EXPECT_EQ(in().wheelEvents().size(), 2u);
    EXPECT_NEAR(in().PinchStep(), 1.21f, 1e-5);
    // Zooming in and then back out by the same steps ends where it began.
    float scale = 1;
    eng::InputInjector::Wheel(5, 5, 2);
    Step(1);
    scale *= in().PinchStep();
    eng::InputInjector::Wheel(5, 5, -2);
    Step(1);
    scale *= in().PinchStep();
    EXPECT_NEAR(scale, 1, 1e-5);
}

TEST_F(Mouse, MiddleAndRightButtonsAreHeldAndTheLeftIsAlsoTouchZero) {
    Send(Button(true, SDL_BUTTON_MIDDLE, 100, 100));
    Step(1);
    EXPECT_TRUE(in().GetMouseButtonDown(MouseButton::Middle));
    EXPECT_TRUE(in().GetMouseButton(MouseButton::Middle));
    EXPECT_FALSE(in().GetMouseButton(MouseButton::Right));
    EXPECT_EQ(in().touchCount(), 0);  // only the left button touches

    // Panning: the pointer's movement while the middle button is held.
    Send(Motion(110, 95, SDL_BUTTON_MMASK));
    Send(Motion(130, 90, SDL_BUTTON_MMASK));
    Step(1);
    EXPECT_FALSE(in().GetMouseButtonDown(MouseButton::Middle));
    EXPECT_TRUE(in().GetMouseButton(MouseButton::Middle));
    EXPECT_FLOAT_EQ(in().mouseDx(), 30);
    EXPECT_FLOAT_EQ(in().mouseDy(), -10);
    EXPECT_FLOAT_EQ(in().mouseX(), 130);
    EXPECT_EQ(in().touchCount(), 0);
    Step(1);
    EXPECT_FLOAT_EQ(in().mouseDx(), 0);

    Send(Button(false, SDL_BUTTON_MIDDLE, 130, 90));
    Send(Button(true, SDL_BUTTON_RIGHT, 130, 90));
    Step(1);
    EXPECT_TRUE(in().GetMouseButtonUp(MouseButton::Middle));
    EXPECT_FALSE(in().GetMouseButton(MouseButton::Middle));
    EXPECT_TRUE(in().GetMouseButtonDown(MouseButton::Right));

    Send(Button(true, SDL_BUTTON_LEFT, 40, 50));
    Step(1);
    ASSERT_NE(in().FindTouch(0), nullptr);
    EXPECT_EQ(in().FindTouch(0)->phase, eng::TouchPhase::Began);
    EXPECT_TRUE(in().GetMouseButton(MouseButton::Left));
    Send(Motion(45, 52, SDL_BUTTON_LMASK));
    Step(1);
    EXPECT_EQ(in().FindTouch(0)->phase, eng::TouchPhase::Moved);
    Send(Button(false, SDL_BUTTON_LEFT, 45, 52));
    Step(1);
    EXPECT_EQ(in().FindTouch(0)->phase, eng::TouchPhase::Ended);
    EXPECT_TRUE(in().GetMouseButtonUp(MouseButton::Left));

    // Other buttons (the side buttons) are not mistaken for any of the three.
    Send(Button(true, SDL_BUTTON_X1, 1, 1));
    Step(1);
    for (auto b : {MouseButton::Left, MouseButton::Middle}) EXPECT_FALSE(in().GetMouseButtonDown(b));
}

TEST_F(Mouse, AClickInsideOneFrameIsDownThenUpOnTheNext) {
    eng::InputInjector::MouseButtonDown(MouseButton::Right, 5, 6);
    eng::InputInjector::MouseButtonUp(MouseButton::Right, 5, 6);
    Step(1);
    EXPECT_TRUE(in().GetMouseButtonDown(MouseButton::Right));
    EXPECT_FALSE(in().GetMouseButtonUp(MouseButton::Right));
    Step(1);
    EXPECT_FALSE(in().GetMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(in().GetMouseButtonUp(MouseButton::Right));
    EXPECT_FALSE(in().GetMouseButton(MouseButton::Right));
    // A release of a button that was never pressed is no release.
    eng::InputInjector::MouseButtonUp(MouseButton::Middle, 5, 6);
    Step(1);
    EXPECT_FALSE(in().GetMouseButtonUp(MouseButton::Middle));
}

TEST_F(Mouse, WindowPositionsAreMappedToStagePixels) {
    // A lowered render resolution: the 720x1280 screen shows a 360x640 frame.
    ASSERT_TRUE(eng::Engine::Get().backend()->SetRenderResolution(360, 640));
    Send(WheelAt(1, 100, 200));
    Send(Button(true, SDL_BUTTON_RIGHT, 300, 500));
    Step(1);
    ASSERT_EQ(in().wheelEvents().size(), 1u);
    EXPECT_FLOAT_EQ(in().wheelEvents()[0].x, 50);
    EXPECT_FLOAT_EQ(in().wheelEvents()[0].y, 100);
    EXPECT_FLOAT_EQ(in().mouseX(), 150);
    EXPECT_FLOAT_EQ(in().mouseY(), 250);
}

}  // namespace
