// The keyboard as the game's joystick: the stream of directions and presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/keypad.h"
#include "support/harness.h"

namespace {

using Dir = eng::KeyPad::Dir;
using Button = eng::KeyPad::Button;

// A frame's events written short: "N" none, "U" "D" "L" "R" directions,
// "fire" and "menu" presses.
std::string Show(const std::vector<eng::KeyPad::Event>& evs) {
    std::string s;
    for (auto& e : evs) {
        if (!s.empty()) s += " ";
        // The letter is picked by the numeric value of the direction, so the string must keep the
        // order of the enum: None, Up, Down, Left, Right. A press of any button but Fire shows as
        // "menu".
        if (e.kind == eng::KeyPad::Event::Press) s += e.button == Button::Fire ? "fire" : "menu";
        else s += "NUDLR"[static_cast<int>(e.dir)];
    }
    return s;
}

class KeyPadTest : public qtest::EngineTest {
protected:
    // Runs a frame and polls the pad as a game screen would.
    std::string Frame() {
        // The step comes before the poll so that keys injected by the test have reached the input
        // state the pad reads.
        Step(1);
        return Show(pad.Poll(eng::Engine::Get().input()));
    }
    eng::KeyPad pad;
};

TEST_F(KeyPadTest, AHoldGivesNoneThenItsDirectionOnceThenRepeatsAndNothingAtRelease) {
    struct Case {
        int key;
        const char* dir;
    };
    const Case cases[] = {{SDLK_UP, "U"},   {SDLK_w, "U"},    {SDLK_DOWN, "D"}, {SDLK_s, "D"},
                          {SDLK_LEFT, "L"}, {SDLK_a, "L"},    {SDLK_RIGHT, "R"}, {SDLK_d, "R"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        eng::InputInjector::KeyDown(c.key);
        // The first frame of a hold carries two events, None and then the direction; later frames
        // carry the direction alone.
        EXPECT_EQ(Frame(), std::string("N ") + c.dir);
        EXPECT_EQ(Frame(), c.dir);
        EXPECT_EQ(Frame(), c.dir);
        eng::InputInjector::KeyUp(c.key);
        EXPECT_EQ(Frame(), "");
        EXPECT_EQ(Frame(), "");
        // One pad serves all the cases, so the hold must be over here or the next key would start
        // without its None.
        EXPECT_FALSE(pad.holding());
    }
}

TEST_F(KeyPadTest, TheLatestHeldDirectionWinsAndReleasingFallsBack) {
    eng::InputInjector::KeyDown(SDLK_LEFT);
    EXPECT_EQ(Frame(), "N L");
    eng::InputInjector::KeyDown(SDLK_UP);
    EXPECT_EQ(Frame(), "U") << "a second key within the hold: no new None";
    EXPECT_EQ(pad.current(), Dir::Up);
    eng::InputInjector::KeyUp(SDLK_UP);
    // Left was never released, so the pad returns to it within the same hold and sends no None.
    EXPECT_EQ(Frame(), "L");
    // Letting go of one key and pressing another in the same frame hands over.
    eng::InputInjector::KeyUp(SDLK_LEFT);
    // No frame runs between this press and the release above, so the pad never sees an empty hand
    // and the hold goes on: "R", not "N R".
    eng::InputInjector::KeyDown(SDLK_d);
    EXPECT_EQ(Frame(), "R");
    eng::InputInjector::KeyUp(SDLK_d);
    EXPECT_EQ(Frame(), "");
    eng::InputInjector::KeyDown(SDLK_s);
    EXPECT_EQ(Frame(), "N D") << "a new hold starts with None again";
}

TEST_F(KeyPadTest, ButtonsArePressesOnTheirFirstFrameOnly) {
    struct Case {
        int key;
        const char* shown;
    };
    const Case cases[] = {
        {SDLK_RETURN, "fire"}, {SDLK_KP_ENTER, "fire"}, {SDLK_SPACE, "fire"}, {SDLK_ESCAPE, "menu"}, {SDLK_q, ""}};
    // The q key is bound to nothing, so its row expects an empty string even on the first frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        eng::InputInjector::KeyDown(c.key);
        EXPECT_EQ(Frame(), c.shown);
        EXPECT_EQ(Frame(), "") << "held: no repeat";
        eng::InputInjector::KeyUp(c.key);
        EXPECT_EQ(Frame(), "");
    }
}

TEST_F(KeyPadTest, ATapInsideOneFrameStillCountsAndButtonsMixWithAHold) {
    eng::InputInjector::Key(SDLK_RIGHT);  // down and up before the frame
    EXPECT_EQ(Frame(), "N R");
    EXPECT_EQ(Frame(), "");
    eng::InputInjector::KeyDown(SDLK_UP);
    EXPECT_EQ(Frame(), "N U");
    eng::InputInjector::Key(SDLK_SPACE);
    // Within a frame the direction comes before the press.
    EXPECT_EQ(Frame(), "U fire");
    EXPECT_EQ(Frame(), "U");
}

TEST_F(KeyPadTest, OtherBindingsCanBeGiven) {
    // The flag tells whether a binding is a direction or a button, and the field of the other kind
    // is ignored: i names Fire but yields only "U".
    eng::KeyPad zx({{SDLK_z, false, Dir::None, Button::Fire}, {SDLK_x, false, Dir::None, Button::Menu},
                    {SDLK_i, true, Dir::Up, Button::Fire}});
    eng::InputInjector::KeyDown(SDLK_z);
    eng::InputInjector::KeyDown(SDLK_i);
    eng::InputInjector::KeyDown(SDLK_UP);
    // Steps directly because Frame() would poll the fixture's own pad instead of this one.
    Step(1);
    EXPECT_EQ(Show(zx.Poll(eng::Engine::Get().input())), "N U fire");
}

}  // namespace
