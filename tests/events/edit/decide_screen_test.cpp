// The conditional branch's edit screen: stored records round-trip for every
// kind, the compared variable is shown only when the branch compares with a
// variable, the refusals, the else branch, and what each kind writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/edit/DecideUIController.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_Component2.h"
#include "ui_bindings/editor/UI_Component4.h"
#include "ui_bindings/editor/UI_DecidePanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_NormalSwitch.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TRCheckBtn.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "variable_decide_attr_fixture.h"

namespace {

using namespace logictest;
using D = DecideUIController;

// Tests open a six-number record, work the panel through P() and Var(), confirm, and compare the
// numbers answered. Var() is the part for the variable kind: the variable tested, the comparison,
// and the number or second variable it is compared with.
class DecideScreenTest : public OneScreenTest<D, DecideModel, EventEditor::UI_DecidePanel> {
public:
    EventEditor::UI_Component2* Var() { return P()->m_var; }
    // Needs RegisterNamePicker() called earlier in the test. The answer is an index wrapped as an
    // int, and 0 is a real choice, not "none".
    void PickFor(ui::Button* b, int answer) {
        b->FireClick(false);
        Step(2);
        ASSERT_NE(Picker(screen), nullptr);
        Picker(screen)->Answer(std::any(answer));
        Step(2);
    }
};

TEST_F(DecideScreenTest, AStoredRecordConfirmedUnchangedComesBackEqual) {
    // The slots are the kind, the id of what is tested, the comparison or the on/off state, the
    // number or variable compared with, 1 if that is a variable, and 1 for an else branch. {0, 3,
    // 2, 7, 1, 0} is thus variable 3 equal to variable 7. Kinds without an id, such as timer and
    // gold, leave the second slot 0.
    const std::vector<std::vector<int>> cases = {
        {0, 0, 0, 0, 0, 0},       // a new condition: variable 0 greater than 0
        {0, 3, 2, 7, 1, 0},       // variable 3 equal to variable 7
        {0, 1, 5, 7, 0, 1},       // variable 1 not equal to 7, with an else branch
        {0, 6, 4, -9999999, 0, 0},
        {1, 2, 1, 0, 0, 1},       // switch 2 on
        {1, 0, 0, 0, 0, 0},
        {2, 3, 0, 0, 0, 0},       // self switch D off
        {3, 0, 1, 30, 0, 0},      // timer below 30 s
        {4, 2, 0, 5, 0, 1},       // more than 5 of item 2
        {5, 1, 1, 2, 0, 0},       // fewer than 2 of weapon 1
        {6, 4, 0, 1, 0, 0},
        {6, 9, 0, 1, 0, 0},       // an armor id that names nothing stays
        {7, 0, 1, 1000, 0, 1},    // gold below 1000
        {8, 1, 0, 0, 0, 0},       // the current role is role 1
        {8, -1, 0, 0, 0, 1},
    };
    ExpectRoundTrips<D, DecideModel>(cases);
}

TEST_F(DecideScreenTest, TheComparedVariableIsShownOnlyWhenTheBranchComparesWithAVariable) {
    // The same 7 is read in two ways: with the fifth slot at 1 it is the index of variable v007,
    // and with 0, as in the second record, it is the plain number 7.
    OpenRecord({0, 3, 2, 7, 1, 0});
    EXPECT_EQ(screen->title(), D::kTitle);
    EXPECT_EQ(Var()->m_btn1->title(), "v003");
    EXPECT_EQ(Var()->m_odrop->title(), "等于");
    EXPECT_EQ(Var()->m_c1->selectedIndex(), 1);
    EXPECT_TRUE(Var()->m_n82->selected());
    EXPECT_EQ(Var()->m_btn2->title(), "v007");
    EXPECT_EQ(logicedit::Held(Var()->m_btn2), 7);
    Confirm(screen);
    OpenRecord({0, 3, 2, 7, 0, 0});
    EXPECT_EQ(Var()->m_c1->selectedIndex(), 0);
    EXPECT_FALSE(Var()->m_n82->selected());
    // In number mode the button holds nothing, so the 7 cannot be taken for a chosen variable if
    // the user switches over.
    EXPECT_EQ(logicedit::Held(Var()->m_btn2), std::nullopt);
    EXPECT_EQ(static_cast<int>(Var()->m_input->value), 7);
}

TEST_F(DecideScreenTest, ConfirmWithoutTheNeededSwitchOrVariableIsRefusedUntilOneIsChosen) {
    RegisterNamePicker();
    // `edit` brings the screen into a state that cannot be stored, `fix` makes the one missing
    // choice, and `want` is the record after it.
    struct Case {
        const char* what;
        std::vector<int> stored;
        std::function<void()> edit;
        const char* toast;
        std::function<void()> fix;
        std::vector<int> want;
    };
    // The lambdas look up the panel when they run, not when the table is built, so they act on the
    // screen that OpenRecord has just opened. In the second case the typed 4 is given up: choosing
    // variable 5 writes 5 in the fourth slot and 1 in the fifth.
    const std::vector<Case> cases = {
        {"stored variable outside the list", {0, 99, 0, 4, 0, 0}, [] {}, logicedit::kChooseVariable,
         [&] { PickFor(Var()->m_btn1, 1); }, {0, 1, 0, 4, 0, 0}},
        {"compared variable not chosen", {0, 0, 0, 4, 0, 0}, [&] { Var()->m_n82->FireClick(false); },
         logicedit::kChooseVariable, [&] { PickFor(Var()->m_btn2, 5); }, {0, 0, 0, 5, 1, 0}},
        {"no switch chosen", {0, 0, 0, 0, 0, 0}, [&] { P()->m_c1->SetSelectedIndex(1); }, logicedit::kChooseSwitch,
         [&] { PickFor(P()->m_switchBtn, 0); }, {1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Results of an earlier case would make the check for no answer after the refusal fail.
        home->results.clear();
        OpenRecord(c.stored);
        c.edit();
        // A refusal leaves the same screen open, which lets `fix` work on it and the second
        // confirm succeed.
        EXPECT_FALSE(Confirm(screen));
        EXPECT_TRUE(toasts->Shown(c.toast));
        EXPECT_EQ(Answered<DecideModel>(), nullptr);
        c.fix();
        ASSERT_TRUE(Confirm(screen));
        ASSERT_NE(Answered<DecideModel>(), nullptr);
        EXPECT_EQ(Answered<DecideModel>()->parm, c.want);
    }
}

TEST_F(DecideScreenTest, EachKindWritesWhatTheUserSetAndTheElseBranch) {
    RegisterNamePicker();
    const std::vector<Edit> cases = {
        {"variable 2 not less than 15, with else", [&] {
             PickFor(Var()->m_btn1, 2);
             Choose(Var()->m_odrop, "不小于");
             Var()->m_input->SetValue(15);
             P()->m_elseBtn->FireClick(false);
         },
         {0, 2, 3, 15, 0, 1}},
        {"self switch B on", [&] {
             // The page index is also the kind written to the first slot, so page 2 gives a self
             // switch record. The switches count from A as 0, which makes B 1.
             P()->m_c1->SetSelectedIndex(2);
             Choose(P()->m_singleDrop, "B");
             P()->m_singlesCheck->SetSelected(true);
         },
         {2, 1, 1, 0, 0, 0}},
        {"timer less than 45", [&] {
             P()->m_c1->SetSelectedIndex(3);
             // One click flips the comparison from more (0) to less (1). The weapon case leaves it
             // alone and so writes 0.
             P()->m_timerODrop->FireClick(false);
             P()->m_timerInput->SetValue(45);
         },
         {3, 0, 1, 45, 0, 0}},
        {"more than 3 long spears", [&] {
             P()->m_c1->SetSelectedIndex(5);
             Choose(P()->m_weapon->m_drop, "长枪");
             P()->m_weapon->m_input->SetValue(3);
         },
         {5, 2, 0, 3, 0, 0}},
        {"fewer than 2 boots", [&] {
             P()->m_c1->SetSelectedIndex(6);
             Choose(P()->m_armor->m_drop, "皮靴");
             // Flipped by a click like the timer's, so the third slot becomes 1.
             P()->m_armor->m_odrop->FireClick(false);
             P()->m_armor->m_input->SetValue(2);
         },
         {6, 3, 1, 2, 0, 0}},
        {"gold", [&] { P()->m_c1->SetSelectedIndex(7); P()->m_goldInput->SetValue(120000); }, {7, 0, 0, 99999, 0, 0}},
        {"the hero", [&] { P()->m_c1->SetSelectedIndex(8); Choose(P()->m_roleSelect, "勇者"); }, {8, 1, 0, 0, 0, 0}},
    };
    // Each edit starts from the all-zero record, so slots the user did not touch are expected as
    // 0. The gold case also shows the upper limit: 120000 is entered and 99999 is stored.
    ExpectWrites(cases, {0, 0, 0, 0, 0, 0});
    // The else branch shown when stored, and cleared by the user.
    home->results.clear();
    OpenRecord({7, 0, 1, 10, 0, 1});
    EXPECT_TRUE(P()->m_elseBtn->selected());
    EXPECT_EQ(P()->m_goldODrop->title(), "小于");
    // The box was opened checked, so a single click clears it. Only the last slot changes, from 1
    // to 0; kind, comparison and amount stay.
    P()->m_elseBtn->FireClick(false);
    ASSERT_TRUE(Confirm(screen));
    EXPECT_EQ(Answered<DecideModel>()->parm, (std::vector<int>{7, 0, 1, 10, 0, 0}));
}

}  // namespace
