// The game's input source on the real control panel: the direction stream of
// one hold of the joystick (and of the keyboard, which feeds the same
// stream), the thumb on the rim and during its return, a second finger, the
// shortcut buttons by binding and the test-play buttons.
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>

#include <cmath>

#include "game_fixture.h"
#include "ui_bindings/game/UI_FireButton.h"
#include "ui_bindings/game/UI_Joystick.h"
#include "ui_bindings/game/UI_MainPanel.h"

using gametest::GameTest;

namespace {

// Short names keep the expected streams below readable as sequences.
constexpr InputType N = InputType::NONE, U = InputType::UP, D = InputType::DOWN, L = InputType::LEFT,
                    R = InputType::RIGHT;
using Stream = std::vector<InputType>;

// Records what the input panel raises, directions in stream and buttons in buttons, while the
// tests drive it with touches and injected keys. Input has to be called before anything is
// recorded, and again after each Dispose, because the listeners sit on the current instance.
class GameInputTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        AddPackage();
    }
    GameInputUICtrl* Input() {
        // Inst builds the panel when there is none, so settings the panel reads while being built
        // must be in place before this call.
        GameInputUICtrl* in = GameInputUICtrl::Inst();
        in->dirClick.Add(ui::KeyOf(ui::Owner(this, life), "rec"), [this](InputType d) { stream.push_back(d); });
        in->fireClick.Add(ui::KeyOf(ui::Owner(this, life), "fire"), [this] { buttons.push_back("fire"); });
        in->menuClick.Add(ui::KeyOf(ui::Owner(this, life), "menu"), [this] { buttons.push_back("menu"); });
        in->triClick.Add(ui::KeyOf(ui::Owner(this, life), "tri"), [this] { buttons.push_back("tri"); });
        in->quaClick.Add(ui::KeyOf(ui::Owner(this, life), "quad"), [this] { buttons.push_back("quad"); });
        return in;
    }
    eng::Vec2 StickCentre() { return Centre(GameInputUICtrl::Inst()->view->m_joystick); }
    // A finger position given as an offset from the stick's centre in stage pixels, with y growing
    // downwards, so a negative dy is up.
    eng::Vec2 At(float dx, float dy) {
        eng::Vec2 c = StickCentre();
        return {c.x + dx, c.y + dy};
    }
    eng::Vec2 Thumb() { return GameInputUICtrl::Inst()->_joystick->ThumbOffset(); }

    // Owner of the recording listeners, passed along with the fixture in every key.
    ui::Lifetime life;
    Stream stream;
    std::vector<std::string> buttons;
};

TEST_F(GameInputTest, OneHoldRaisesNoneTheDirectionOnceThenItEveryFrameAndNothingAtRelease) {
    // Equal offsets on both axes count as vertical: (20, -20) is up and (-20, 20) is down. At the
    // centre the direction itself is NONE, so that case expects NONE four times.
    struct Case {
        const char* name;
        float dx, dy;  // where the finger lands, from the stick's centre, y down
        InputType dir;
    } cases[] = {
        {"right", 20, 0, R},         {"left", -20, 5, L},          {"up", 3, -20, U},
        {"down", 0, 25, D},          {"diagonal up", 20, -20, U},  {"diagonal down", -20, 20, D},
        {"beyond the rim", 100, 10, R},   {"the centre", 0, 0, N},
    };
    GameInputUICtrl* in = Input();
    Step();
    for (const Case& c : cases) {
        stream.clear();
        qtest::TouchDown(At(c.dx, c.dy));
        // Checked before any Step, so both entries come from the touch itself; the two frames that
        // follow add one repeat each, making four.
        EXPECT_EQ(stream, (Stream{N, c.dir})) << c.name;
        EXPECT_EQ(in->dir(), c.dir) << c.name;
        Step(2);
        EXPECT_EQ(stream, (Stream{N, c.dir, c.dir, c.dir})) << c.name;
        qtest::TouchUp(At(c.dx, c.dy));
        Step(3);
        EXPECT_EQ(stream.size(), 4u) << c.name << ": the release raised something";
        EXPECT_EQ(in->dir(), N) << c.name;
    }
}

TEST_F(GameInputTest, AMoveChangesTheDirectionWithoutRaisingItAgainAtOnce) {
    GameInputUICtrl* in = Input();
    qtest::TouchDown(At(20, 0));
    qtest::TouchMove(At(-30, 0));  // thumb from +20 by -50: -30, clamped to the rim
    EXPECT_EQ(in->dir(), L);
    // Down, first direction, then the per-frame repeat follows the held one.
    ASSERT_GE(stream.size(), 3u);
    EXPECT_EQ((Stream{stream[0], stream[1]}), (Stream{N, R}));
    EXPECT_EQ(stream.back(), L);
    qtest::TouchUp(At(-30, 0));
}

TEST_F(GameInputTest, TheThumbStaysOnTheRimAndComesBackInwardAtOnce) {
    Input();
    qtest::TouchDown(At(0, 0));
    qtest::TouchMove(At(200, 0));
    // The finger is 200 out, but the thumb stops at the rim, 30 from the centre.
    EXPECT_NEAR(Thumb().x, 30, 1e-3);
    EXPECT_NEAR(Thumb().y, 0, 1e-3);
    qtest::TouchMove(At(190, 0));  // 10 back: the thumb moves 10 inward, not to the finger
    EXPECT_NEAR(Thumb().x, 20, 1e-3);
    qtest::TouchMove(At(190, 300));  // offset (20, 300): each axis clamped to the rim at its angle
    // The angle is about 86 degrees, so the thumb ends near (2.0, 29.9): still 30 from the centre,
    // but pointing towards the unclamped offset.
    float a = std::atan2(300.f, 20.f);
    EXPECT_NEAR(Thumb().x, 30 * std::cos(a), 1e-3);
    EXPECT_NEAR(Thumb().y, 30 * std::sin(a), 1e-3);
    qtest::TouchUp(At(190, 300));
    // Released, it returns to the centre in 0.3 s.
    Step(12);
    EXPECT_NEAR(Thumb().x, 0, 1e-3);
    EXPECT_NEAR(Thumb().y, 0, 1e-3);
}

TEST_F(GameInputTest, ATouchDuringTheReturnStopsItAndJumpsTheThumb) {
    Input();
    qtest::TouchDown(At(0, 0));
    qtest::TouchMove(At(25, 0));
    qtest::TouchUp(At(25, 0));
    Step(3);
    float midway = Thumb().x;
    // The bounds rule out both ends, the 25 where the thumb was let go and the centre, so the
    // touch below really lands during the return.
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 24.5f);
    qtest::TouchDown(At(-10, 5));
    // A new touch puts the thumb straight under the finger, unlike a move, which shifts it by the
    // distance the finger travelled.
    EXPECT_NEAR(Thumb().x, -10, 1e-3);
    EXPECT_NEAR(Thumb().y, 5, 1e-3);
    Step(12);  // the old return does not carry on
    EXPECT_NEAR(Thumb().x, -10, 1e-3);
    EXPECT_NEAR(Thumb().y, 5, 1e-3);
    qtest::TouchUp(At(-10, 5));
}

TEST_F(GameInputTest, ASecondFingerOnTheStickIsIgnoredWithItsMovesAndRelease) {
    GameInputUICtrl* in = Input();
    qtest::TouchDown(At(20, 0), 0);
    qtest::TouchDown(At(-20, 0), 1);
    // Followed, the second finger would have turned the stick left.
    EXPECT_EQ(in->dir(), R);
    qtest::TouchMove(At(-25, 20), 1);
    EXPECT_EQ(in->dir(), R);
    EXPECT_NEAR(Thumb().x, 20, 1e-3);
    qtest::TouchUp(At(-25, 20), 1);
    // Counted after the second finger has lifted, so the two further entries show that its release
    // did not end the first finger's hold.
    size_t before = stream.size();
    Step(2);
    EXPECT_EQ(stream.size(), before + 2);  // still held: the repeat goes on
    EXPECT_EQ(stream.back(), R);
    EXPECT_EQ(in->_joystick->touchId, 0);
    qtest::TouchUp(At(20, 0), 0);
    EXPECT_EQ(in->dir(), N);
}

TEST_F(GameInputTest, TheKeyboardFeedsTheSameStreamAndTheButtons) {
    struct Case {
        int key;
        InputType dir;
    } dirs[] = {{SDLK_RIGHT, R}, {SDLK_d, R}, {SDLK_LEFT, L}, {SDLK_a, L},
                {SDLK_UP, U},    {SDLK_w, U}, {SDLK_DOWN, D}, {SDLK_s, D}};
    GameInputUICtrl* in = Input();
    for (const Case& c : dirs) {
        stream.clear();
        eng::InputInjector::KeyDown(c.key);
        // An injected key is seen at the next step, not at once as a touch is. That first step
        // raises NONE and the direction without a repeat, and each later one adds one entry.
        Step();
        EXPECT_EQ(stream, (Stream{N, c.dir})) << SDL_GetKeyName(c.key);
        Step(2);
        EXPECT_EQ(stream, (Stream{N, c.dir, c.dir, c.dir})) << SDL_GetKeyName(c.key);
        eng::InputInjector::KeyUp(c.key);
        Step(3);
        EXPECT_EQ(stream.size(), 4u) << SDL_GetKeyName(c.key);
        EXPECT_EQ(in->dir(), N);
    }
    // A second arrow while one is held turns the hold; letting go of it ends it.
    stream.clear();
    eng::InputInjector::KeyDown(SDLK_LEFT);
    Step();
    // Left is let go and up pressed with no step between them, so the panel goes from one
    // direction to the other within a single step.
    eng::InputInjector::KeyUp(SDLK_LEFT);
    eng::InputInjector::KeyDown(SDLK_UP);
    Step();
    EXPECT_EQ(in->dir(), U);
    EXPECT_EQ((Stream{stream[0], stream[1]}), (Stream{N, L}));
    eng::InputInjector::KeyUp(SDLK_UP);
    Step();
    EXPECT_EQ(in->dir(), N);

    struct Button {
        int key;
        const char* event;
    } keys[] = {{SDLK_RETURN, "fire"}, {SDLK_KP_ENTER, "fire"}, {SDLK_SPACE, "fire"}, {SDLK_ESCAPE, "menu"}};
    for (const Button& b : keys) {
        buttons.clear();
        qtest::PressKey(b.key);
        // Comparing the whole list also catches a key that raises its event twice or raises
        // another one as well.
        EXPECT_EQ(buttons, std::vector<std::string>{b.event}) << SDL_GetKeyName(b.key);
    }
}

TEST_F(GameInputTest, TheShortcutButtonsFollowTheirBindings) {
    struct Case {
        int tri, quad;
        bool triShown, quadShown;
    } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 2, false, true}, {2, 1, true, true}};
    for (const Case& c : cases) {
        // The panel is thrown away first so that Input builds a new one from the bindings set
        // here; type 0 leaves a button unbound and hidden.
        GameInputUICtrl::Dispose();
        system->btnsc[0].type = c.tri;
        system->btnsc[1].type = c.quad;
        GameInputUICtrl* in = Input();
        buttons.clear();
        EXPECT_EQ(in->view->m_triBtn->visible(), c.triShown) << c.tri << "," << c.quad;
        EXPECT_EQ(in->view->m_qubeBtn->visible(), c.quadShown) << c.tri << "," << c.quad;
        // All four places are tapped in every case, hidden buttons included, so an unbound one
        // must raise nothing. The expected list follows the order of the taps.
        Tap(Centre(in->view->m_triBtn));
        Tap(Centre(in->view->m_qubeBtn));
        Tap(Centre(in->view->m_fireBtn));
        Tap(Centre(in->view->m_menuBtn));
        std::vector<std::string> want;
        if (c.triShown) want.push_back("tri");
        if (c.quadShown) want.push_back("quad");
        want.push_back("fire");
        want.push_back("menu");
        EXPECT_EQ(buttons, want) << c.tri << "," << c.quad;
    }
}

TEST_F(GameInputTest, TheTestPlayButtonsExistOnlyInTestPlay) {
    for (bool debug : {false, true}) {
        GameInputUICtrl::Dispose();
        // Set between Dispose and Input, because the new panel takes its test-play buttons from
        // this flag.
        Config::isDebug = debug;
        GameInputUICtrl* in = Input();
        EXPECT_EQ(in->view->m_closeBtn->visible(), debug);
        EXPECT_EQ(in->view->m_varBtn->visible(), debug);
        // Outside test play the buttons are not only hidden but have no click listener either.
        EXPECT_EQ(in->view->m_closeBtn->HasListener(ui::Ev::Click), debug);
        EXPECT_EQ(in->view->m_varBtn->HasListener(ui::Ev::Click), debug);
    }
    Config::isDebug = false;
}

TEST_F(GameInputTest, ThePanelLiesOnThePopupLayerAndGoesWithDispose) {
    GameInputUICtrl* in = Input();
    // The handle empties when the panel's view is disposed, which lets the test check a view that
    // no longer exists.
    ui::Handle<ui::Object> view(in->view);
    EXPECT_EQ(in->view->parent(), Framework2017::UIRoot::Instance()->PopupRoot());
    GameInputUICtrl::Dispose();
    // HasInst only asks; calling Inst here would build a new panel.
    EXPECT_FALSE(GameInputUICtrl::HasInst());
    EXPECT_FALSE(view);
    // The next use builds a new panel; the keyboard of the old one is gone.
    stream.clear();
    GameInputUICtrl* again = Input();
    EXPECT_NE(again->view, nullptr);
    eng::InputInjector::KeyDown(SDLK_RIGHT);
    Step();
    // Exactly two entries: a keyboard listener left over from the old panel would show up as extra
    // ones.
    EXPECT_EQ(stream, (Stream{N, R}));
    eng::InputInjector::KeyUp(SDLK_RIGHT);
    Step();
}

}  // namespace
