// The number widgets driven the way a user drives them: drags and taps
// through the engine's input, typing ended by a tap elsewhere (the focus
// leaves the text), and the steppers' buttons.
#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>

#include "bindings_test.h"
#include "engine/input.h"
#include "support/input_helpers.h"
#include "ui_bindings/editor/EventEditorBinder.h"
#include "ui_bindings/editor/UI_AddSubInput.h"
#include "ui_bindings/editor/UI_IconButton.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/UI_InputText.h"
#include "ui_bindings/game/UI_TextCBtn.h"

namespace {

using bindtest::BindingsTest;
using eng::InputInjector;
using EventEditor::UI_AddSubInput;
using EventEditor::UI_SliderInput;

class NumberWidgetTest : public BindingsTest {
public:
    void SetUp() override {
        BindingsTest::SetUp();
        ASSERT_TRUE(AddEditor());
        EventEditor::EventEditorBinder::BindAll();
    }
    template <class T>
    T* Place(T* o) {
        o->SetXY(100, 400);
        ui::Root::Get()->AddChild(o);
        return o;
    }
    UI_SliderInput* Slider(float min, float max) {
        auto* s = Place(UI_SliderInput::CreateInstance());
        s->Init(min, max, "#0");
        s->ValueChange.Add(ui::KeyOf(lifetime, "count"), [this](ui::EventContext&) { ++events; });
        return s;
    }
    // A point on the widget's text, in stage pixels.
    static eng::Vec2 On(ui::Object* o) { return o->LocalToGlobal({o->width() / 2, o->height() / 2}); }
    void Down(eng::Vec2 p) { qtest::TouchDown(p); }
    void Move(eng::Vec2 p) { qtest::TouchMove(p); }
    void Up(eng::Vec2 p) { qtest::TouchUp(p); }
    void Tap(eng::Vec2 p) { qtest::Tap(p); }
    // Starts a drag (the first move past the threshold changes nothing) and
    // then moves `dx` more pixels in steps of `step`.
    void Drag(UI_SliderInput* s, float dx, float step, bool release = true) {
        eng::Vec2 p = On(s);
        Down(p);
        p.x += 10;
        Move(p);
        float sign = dx < 0 ? -1.f : 1.f;
        for (float done = 0; done < std::fabs(dx); done += step) {
            p.x += sign * std::min(step, std::fabs(dx) - done);
            Move(p);
        }
        if (release) Up(p);
    }
    void Press(int key) { qtest::PressKey(key); }
    // Types into the focused input the way a user does: clears it with
    // Backspace, types the text and ends with Return (single line: the focus
    // leaves the text).
    void TypeAndReturn(ui::TextInput* t, const std::string& text) {
        ASSERT_TRUE(t->focused());
        for (size_t n = t->text().size(); n > 0; --n) Press(SDLK_BACKSPACE);
        if (!text.empty()) {
            InputInjector::Text(text);
            Step(1);
        }
        EXPECT_EQ(t->text(), text);
        Press(SDLK_RETURN);
        EXPECT_FALSE(t->focused());
    }
    // Types and ends by tapping somewhere else.
    void TypeAndTapAway(ui::TextInput* t, const std::string& text) {
        Tap(On(t));
        ASSERT_TRUE(t->focused());
        for (size_t n = t->text().size(); n > 0; --n) Press(SDLK_BACKSPACE);
        InputInjector::Text(text);
        Step(1);
        Tap({700, 1270});
        EXPECT_FALSE(t->focused());
    }
    int events = 0;
    ui::Lifetime lifetime;  // owns the test's handlers
};

TEST_F(NumberWidgetTest, InitShowsTheMinimumAndBindsTheText) {
    auto* s = Slider(5, 10);
    EXPECT_EQ(s->value, 5);
    EXPECT_EQ(s->text(), "5");
    EXPECT_EQ(s->m_title->text(), "5");
    EXPECT_FALSE(s->m_title->keyboardInput());
    EXPECT_FALSE(s->dragstart);
    auto* f = Slider(0.5f, 3);
    EXPECT_EQ(f->text(), "0.5");  // the plain form, not the format
}

TEST_F(NumberWidgetTest, DragMovesATenthPerPixelAndSnapsToTheShownNumberAtTheEnd) {
    struct Case {
        float dx;
        const char* shownWhileDragging;
        float valueWhileDragging;
        float stored;
    } cases[] = {
        {25, "3", 2.5f, 3}, {24, "2", 2.4f, 2}, {-25, "-3", -2.5f, -3}, {-4, "0", -0.4f, 0}, {26, "3", 2.6f, 3},
    };
    for (auto& c : cases) {
        auto* s = Slider(-10, 10);
        s->SetValue(0);
        events = 0;
        Drag(s, c.dx, 5, false);
        EXPECT_TRUE(s->dragstart);
        EXPECT_NEAR(s->value, c.valueWhileDragging, 1e-4) << c.dx;
        EXPECT_EQ(s->text(), c.shownWhileDragging) << c.dx;
        int moves = static_cast<int>(std::ceil(std::fabs(c.dx) / 5));
        EXPECT_EQ(events, moves) << c.dx;  // one event per move, none for the move that starts the drag
        Up(On(s));
        EXPECT_FALSE(s->dragstart);
        EXPECT_EQ(s->value, c.stored) << c.dx;
        EXPECT_EQ(s->text(), c.shownWhileDragging) << c.dx;
        EXPECT_EQ(events, moves) << "the end of a drag raises nothing";
        EXPECT_EQ(s->m_title->keyboardInput(), false) << "a drag opens no keyboard";
        s->Dispose();
    }
}

TEST_F(NumberWidgetTest, VerticalMovementDoesNotCount) {
    auto* s = Slider(0, 10);
    eng::Vec2 p = On(s);
    Down(p);
    Move({p.x, p.y + 20});  // starts the drag
    Move({p.x, p.y + 40});
    EXPECT_TRUE(s->dragstart);
    EXPECT_EQ(s->value, 0);
    Up({p.x, p.y + 40});
}

TEST_F(NumberWidgetTest, DragPastTheMaximumPinsItAndMovingBackLowersAtOnce) {
    auto* s = Slider(0, 5);
    Drag(s, 100, 10, false);
    EXPECT_EQ(s->value, 5);
    EXPECT_EQ(s->text(), "5");
    eng::Vec2 p = s->touchstart;
    Move({p.x - 10, p.y});
    EXPECT_FLOAT_EQ(s->value, 4);
    Move({p.x - 200, p.y});
    EXPECT_EQ(s->value, 0);  // pinned at the minimum
    Up({p.x - 200, p.y});
}

TEST_F(NumberWidgetTest, TapOpensTheNumberKeyboard) {
    auto* s = Slider(0, 10);
    Tap(On(s));
    EXPECT_FALSE(s->dragstart);
    EXPECT_TRUE(s->m_title->keyboardInput());
    EXPECT_EQ(s->m_title->keyboardRequests(), 1);
    EXPECT_TRUE(s->m_title->focused());
    const ui::KeyboardOptions& k = s->m_title->lastKeyboard();
    EXPECT_EQ(k.type, 2);
    EXPECT_FALSE(k.multiline);
    EXPECT_FALSE(k.autocorrection);
    EXPECT_FALSE(k.secure);
    EXPECT_EQ(events, 0);
}

// The drag test measures from where the touch began: after a drag that ended
// far away, a tap that wobbles by a pixel is still a tap.
TEST_F(NumberWidgetTest, WobblyTapAfterADragStillOpensTheKeyboard) {
    auto* s = Slider(0, 100);
    Drag(s, 150, 10);
    ASSERT_FALSE(s->m_title->keyboardInput());
    eng::Vec2 p = On(s);
    Down(p);
    Move({p.x + 1, p.y});
    Up({p.x + 1, p.y});
    EXPECT_TRUE(s->m_title->keyboardInput());
    EXPECT_EQ(s->m_title->lastKeyboard().type, 2);
}

TEST_F(NumberWidgetTest, TypedText) {
    struct Case {
        const char* typed;
        const char* shown;
        float value;
        int events;
        bool keyboardStaysOn;
    } cases[] = {
        {"abc", "4", 4, 0, true},   // not a number: the previous value again, nothing else
        {"", "4", 4, 0, true},      //
        {"50", "10", 10, 1, false},  // above the maximum: the maximum, with the event
        {"-3", "0", 0, 1, false},   // below the minimum
        {"2.6", "3", 3, 1, false},  // stored as shown
        {"7", "7", 7, 1, false},
    };
    for (auto& c : cases) {
        auto* s = Slider(0, 10);
        s->SetValue(4);
        Tap(On(s));
        ASSERT_TRUE(s->m_title->keyboardInput());
        events = 0;
        TypeAndReturn(s->m_title, c.typed);
        EXPECT_EQ(s->text(), c.shown) << c.typed;
        EXPECT_EQ(s->value, c.value) << c.typed;
        EXPECT_EQ(events, c.events) << c.typed;
        EXPECT_EQ(s->m_title->keyboardInput(), c.keyboardStaysOn) << c.typed;
        s->Dispose();
    }
}

TEST_F(NumberWidgetTest, SetValueClampsAndShowsWithoutEvent) {
    auto* s = Slider(0, 10);
    s->SetValue(99);
    EXPECT_EQ(s->value, 10);
    EXPECT_EQ(s->text(), "10");
    s->SetValue(-1);
    EXPECT_EQ(s->value, 0);
    s->SetValue(2.5f);
    EXPECT_EQ(s->value, 2.5f);
    EXPECT_EQ(s->text(), "3");
    EXPECT_EQ(events, 0);
    // The plain value neither clamps nor shows.
    s->value = 50;
    EXPECT_EQ(s->text(), "3");
}

TEST_F(NumberWidgetTest, SetLimitLeavesValueAndDisplayUntilTheNextChange) {
    auto* s = Slider(0, 10);
    s->SetValue(8);
    s->SetLimit(0, 5);
    EXPECT_EQ(s->value, 8);
    EXPECT_EQ(s->text(), "8");
    EXPECT_EQ(s->maxValue, 5);
    Drag(s, 1, 1);  // the next drag clamps
    EXPECT_EQ(s->value, 5);
    EXPECT_EQ(s->text(), "5");
}

TEST_F(NumberWidgetTest, InitAgainDropsOldHandlersAndStepsOnce) {
    auto* s = Slider(0, 10);
    size_t focusOut = s->m_title->ListenerCount(ui::Ev::FocusOut);
    int old = 0;
    s->ValueChange.Add(ui::KeyOf(lifetime, "old"), [&](ui::EventContext&) { ++old; });
    s->Init(0, 10, "#0");
    s->Init(0, 10, "#0");
    int fresh = 0;
    s->ValueChange.Add(ui::KeyOf(lifetime, "fresh"), [&](ui::EventContext&) { ++fresh; });
    events = 0;
    Drag(s, 10, 10);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(s->value, 1);  // once per move, not once per Init
    EXPECT_EQ(s->m_title->ListenerCount(ui::Ev::FocusOut), focusOut);
}

// ---- steppers

TEST_F(NumberWidgetTest, AddSubInputStepsWithinItsLimits) {
    auto* a = Place(UI_AddSubInput::CreateInstance());
    ASSERT_NE(a, nullptr);
    a->Init(0, 2);
    a->Init(0, 2);  // a screen that initialises on every enter
    EXPECT_EQ(a->value, 0);
    EXPECT_EQ(a->text(), "0");
    Tap(On(a->m_subBtn));
    EXPECT_EQ(a->value, 0);  // minus at the minimum
    Tap(On(a->m_addBtn));
    EXPECT_EQ(a->value, 1);  // exactly one step
    EXPECT_EQ(a->text(), "1");
    Tap(On(a->m_addBtn));
    Tap(On(a->m_addBtn));
    EXPECT_EQ(a->value, 2);  // plus at the maximum
    EXPECT_EQ(a->m_title->text(), "2");
    a->SetValue(7);
    EXPECT_EQ(a->value, 2);
    a->SetValue(-7);
    EXPECT_EQ(a->value, 0);
}

TEST_F(NumberWidgetTest, AddSubInputTypedText) {
    struct Case {
        const char* typed;
        int value;
        const char* shown;
    } cases[] = {{"abc", 40, "40"}, {"2.5", 40, "40"}, {"55", 55, "55"}, {"500", 100, "100"}, {"-1", 0, "0"}};
    for (auto& c : cases) {
        auto* a = Place(UI_AddSubInput::CreateInstance());
        a->Init(0, 100);
        a->SetValue(40);
        TypeAndTapAway(a->m_title, c.typed);
        EXPECT_EQ(a->value, c.value) << c.typed;
        EXPECT_EQ(a->text(), c.shown) << c.typed;
        a->Dispose();
    }
}

TEST_F(NumberWidgetTest, GameStepperStepsWithinItsLimits) {
    ASSERT_TRUE(AddGame());
    RunUI::RunUIBinder::BindAll();
    auto* t = Place(RunUI::UI_InputText::CreateInstance());
    ASSERT_NE(t, nullptr);
    t->Init(1, 3);
    t->Init(1, 3);
    EXPECT_EQ(t->value, 1);
    EXPECT_EQ(t->m_value->text(), "1");
    Tap(On(t->m_sub));
    EXPECT_EQ(t->value, 1);
    Tap(On(t->m_add));
    EXPECT_EQ(t->value, 2);
    Tap(On(t->m_add));
    Tap(On(t->m_add));
    EXPECT_EQ(t->value, 3);
    EXPECT_EQ(t->text(), "3");
    t->SetValue(0);
    EXPECT_EQ(t->value, 1);
    EXPECT_EQ(t->text(), "1");
}

}  // namespace
