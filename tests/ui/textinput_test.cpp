/*
 * Drives text inputs with injected taps, keys, typed text and compositions, then checks their
 * text, focus, events and caret. The InputTest cases work on one input taken from a designed
 * screen, so their starting values come from the design, while the Caret cases build inputs of a
 * fixed size in code. Injected events need a Step before their effect is read; direct calls such
 * as SetText, InsertText and CloseKeyboard are checked at once.
 */
#include <gtest/gtest.h>

#include "kinds_test.h"

namespace {

using uitest::KindsTest;

class InputTest : public KindsTest {
public:
    // The ASSERTs matter here: a fatal failure in SetUp makes GoogleTest skip the test body, so
    // the bodies can use both pointers without checking them.
    void SetUp() override {
        KindsTest::SetUp();
        screen_ = Show("Screen");
        ASSERT_NE(screen_, nullptr);
        in_ = screen_->GetChild<ui::TextInput>("name");
        ASSERT_NE(in_, nullptr);
    }
    // Sends s as one text event and runs a frame to deliver it. The text goes to whatever has the
    // focus, not to in_ in particular, so a test has to focus the input first.
    void Type(const std::string& s) {
        eng::InputInjector::Text(s);
        Step();
    }
    ui::Component* screen_ = nullptr;
    ui::TextInput* in_ = nullptr;
};

TEST_F(InputTest, DesignValues) {
    EXPECT_EQ(in_->maxLength(), 5);
    EXPECT_EQ(in_->prompt(), "名字");
    EXPECT_FALSE(in_->multiline());
    EXPECT_TRUE(in_->keyboardInput());
    EXPECT_EQ(in_->text(), "");
}

TEST_F(InputTest, TapFocusesAndATapElsewhereRaisesFocusOut) {
    std::vector<std::string> order;
    in_->AddListener(ui::Ev::FocusIn, [&](ui::EventContext&) { order.push_back("in"); });
    in_->AddListener(ui::Ev::FocusOut, [&](ui::EventContext&) { order.push_back("out"); });
    auto* other = Box(root(), 400, 1100, 100, 50);
    other->AddListener(ui::Ev::Click, [&](ui::EventContext&) { order.push_back("click"); });

    Tap(50, 1020);
    EXPECT_TRUE(in_->focused());
    // The tap that gives the focus asks for the keyboard exactly once.
    EXPECT_EQ(in_->keyboardRequests(), 1);
    Type("ab");
    EXPECT_EQ(in_->text(), "ab");
    Tap(450, 1120);
    EXPECT_FALSE(in_->focused());
    // The focus leaves before the click of the tap that moved it.
    EXPECT_EQ(order, (std::vector<std::string>{"in", "out", "click"}));
    // Typing no longer reaches it.
    Type("c");
    EXPECT_EQ(in_->text(), "ab");
}

TEST_F(InputTest, MaximumLengthCountsUtf16Units) {
    struct Case {
        int max;
        // Each entry is a separate text event, so the limit is checked within one event and
        // against text already there: after "abc" only "de" of "def" still fits in 5. An emoji
        // that does not fit is left out whole, not cut to half a pair. A maximum of 0 means no
        // limit.
        std::vector<std::string> typed;
        std::string result;
    } cases[] = {
        {5, {"abcdefg"}, "abcde"},
        {5, {"abc", "def"}, "abcde"},
        {5, {"中文字", "😀"}, "中文字😀"},       // 3 + 2 units
        {5, {"中文字字😀"}, "中文字字"},         // the emoji would make 6
        {0, {"没有", "限制的输入"}, "没有限制的输入"},
    };
    for (auto& c : cases) {
        in_->SetText("");
        in_->SetMaxLength(c.max);
        in_->RequestFocus();
        for (auto& t : c.typed) Type(t);
        EXPECT_EQ(in_->text(), c.result) << "max " << c.max;
    }
    // A single-line input drops line breaks; a multi-line one keeps them.
    in_->SetText("");
    in_->SetMaxLength(0);
    Type("a\nb");
    EXPECT_EQ(in_->text(), "ab");
    in_->SetMultiline(true);
    // A CR LF pair is stored as a single "\n".
    Type("\r\nc");
    EXPECT_EQ(in_->text(), "ab\nc");
}

TEST_F(InputTest, KeyboardFlagOffMeansATapOpensNothing) {
    in_->SetKeyboardInput(false);
    // The counter is read through a pointer, so it shows events that arrive after this call.
    int* focusIn = Count(in_, ui::Ev::FocusIn);
    Tap(50, 1020);
    EXPECT_FALSE(in_->focused());
    EXPECT_EQ(*focusIn, 0);
    EXPECT_EQ(in_->keyboardRequests(), 0);
    Type("x");
    EXPECT_EQ(in_->text(), "");

    // Code may still ask for the keyboard, with its options and text.
    ui::KeyboardOptions o;
    o.type = 2;
    std::string current = "12";
    // The flag governs taps only; opening from code gives the focus regardless. The string passed
    // in becomes the input's text, and the "3" typed later is appended to it.
    in_->OpenKeyboard(o, &current);
    EXPECT_TRUE(in_->focused());
    EXPECT_EQ(in_->lastKeyboard().type, 2);
    EXPECT_EQ(in_->keyboardRequests(), 1);
    Step();
    Type("3");
    EXPECT_EQ(in_->text(), "123");
    // A tap elsewhere ends it with a focus-out, as after a tap.
    int* focusOut = Count(in_, ui::Ev::FocusOut);
    Tap(600, 50);
    EXPECT_EQ(*focusOut, 1);

    in_->SetKeyboardInput(true);
    Tap(50, 1020);
    EXPECT_TRUE(in_->focused());
}

TEST_F(InputTest, ImeCompositionThenChineseCommit) {
    int* changed = Count(in_, ui::Ev::Changed);
    in_->RequestFocus();
    Step();
    eng::InputInjector::Composition("zhong", 5);
    Step();
    EXPECT_EQ(in_->composition(), "zhong");
    EXPECT_EQ(in_->text(), "");
    // Shown in place while composing.
    EXPECT_EQ(in_->ui::TextField::text(), "zhong");
    eng::InputInjector::Composition("zhongwen", 8);
    Step();
    eng::InputInjector::Text("中文");
    Step();
    EXPECT_EQ(in_->composition(), "");
    EXPECT_EQ(in_->text(), "中文");
    EXPECT_EQ(in_->ui::TextField::text(), "中文");
    // Two compositions and one commit came in, and only the commit counts as a change.
    EXPECT_EQ(*changed, 1);

    // Backspace removes one character, not one byte.
    eng::InputInjector::Key(SDLK_BACKSPACE);
    Step(2);
    EXPECT_EQ(in_->text(), "中");
    // Return ends editing of a single-line input.
    eng::InputInjector::Key(SDLK_RETURN);
    Step(2);
    EXPECT_FALSE(in_->focused());

    // A composition left unfinished goes with the focus.
    in_->RequestFocus();
    Step();
    eng::InputInjector::Composition("wen", 3);
    Step();
    // Closing discards the composition at once, with no frame in between, and the display falls
    // back to the committed text.
    in_->CloseKeyboard();
    EXPECT_EQ(in_->composition(), "");
    EXPECT_EQ(in_->ui::TextField::text(), "中");
}

}  // namespace

namespace {

using Caret = uitest::KindsTest;

// Fixes the numbers the caret checks rely on: a box of 200 x 72 at font size 28. The caller
// disposes of the input, since the tests create several in a loop.
ui::TextInput* MakeInput(ui::Component* parent, bool single, ui::VAlign v) {
    auto* in = ui::New<ui::TextInput>();
    in->SetXY(20, 20);
    in->SetSize(200, 72);
    in->SetFontSize(28);
    in->SetSingleLine(single);
    in->SetVAlign(v);
    parent->AddChild(in);
    return in;
}

TEST_F(Caret, AnEmptyInputsCaretStandsWhereTheFirstLineWill) {
    for (ui::VAlign v : {ui::VAlign::Top, ui::VAlign::Middle, ui::VAlign::Bottom}) {
        ui::TextInput* in = MakeInput(root(), true, v);
        in->RequestFocus();
        // The caret rectangle is relative to the input, so it is compared with 0 and 72 and not
        // with the position of 20. It must not jump or change height when the first character
        // arrives.
        eng::Rect empty = in->CaretRect();
        in->InsertText("字");
        eng::Rect one = in->CaretRect();
        SCOPED_TRACE(static_cast<int>(v));
        EXPECT_FLOAT_EQ(empty.y, one.y);
        EXPECT_FLOAT_EQ(empty.h, one.h);
        EXPECT_GE(empty.h, 28);
        EXPECT_GE(empty.y, 0);
        EXPECT_LE(empty.y + empty.h, 72);
        in->Dispose();
    }
}

TEST_F(Caret, TypingPastTheEdgeKeepsTheCaretInView) {
    struct Case {
        bool single;
        std::string typed;
    } cases[] = {{true, "一段很长的文字一段很长的文字一段很长的文字"},
                 {false, "第一行\n第二行\n第三行\n第四行\n第五行"}};
    for (auto& c : cases) {
        ui::TextInput* in = MakeInput(root(), c.single, ui::VAlign::Middle);
        in->RequestFocus();
        eng::InputInjector::Text(c.typed);
        Step(2);
        SCOPED_TRACE(c.typed);
        // If the text fitted there would be nothing to scroll, and the checks below would show
        // nothing.
        ASSERT_TRUE(in->overflows());
        eng::Rect caret = in->CaretRect();
        EXPECT_GE(caret.x, 0);
        // Half a unit of tolerance allows for rounding of the scroll offset.
        EXPECT_LE(caret.x + caret.w, 200.5f);
        EXPECT_GE(caret.y, -0.5f);
        EXPECT_LE(caret.y + caret.h, 72.5f);
        // A single line scrolls sideways and several lines scroll down, so the axis depends on the
        // case.
        EXPECT_GT(c.single ? in->scrollPos().x : in->scrollPos().y, 0);
        // Editing ends: a single line shows its start again.
        in->CloseKeyboard();
        Step(1);
        if (c.single) {
            EXPECT_FLOAT_EQ(in->scrollPos().x, 0);
        }
        EXPECT_EQ(in->text(), c.typed);
        in->Dispose();
    }
}

}  // namespace
