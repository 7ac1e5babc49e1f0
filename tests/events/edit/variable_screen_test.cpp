// The variable command's edit screen: a stored record confirmed unchanged
// comes back equal for every kind and operand; what each kind writes after
// the user's changes; the refusals; the name picker's answers; typed numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "events/edit/VariableUIController.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/stage.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_Component1.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_NormalSwitch.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_VariablePanel.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "variable_decide_attr_fixture.h"

namespace {

using namespace logictest;
using V = VariableUIController;

class VariableScreenTest : public OneScreenTest<V, VariableModel, EventEditor::UI_VariablePanel> {
public:
    EventEditor::UI_Component1* Var() { return P()->m_var; }
    // The tab index is the same number as slot 0 of the record, so Tab(4) leads to a record
    // starting with 4.
    void Tab(int kind) { P()->m_c1->SetSelectedIndex(kind); }
};

TEST_F(VariableScreenTest, AStoredRecordConfirmedUnchangedComesBackEqual) {
    // Slot 0 is the kind. For kind 0 the others are operator, target variable, operand type,
    // operand and operand detail: in {0, 1, 2, 1, 5, 0} operator 1 is +=, the target is variable 2
    // and operand type 1 makes the 5 a variable index. Other kinds give the slots their own
    // meaning and leave the rest 0.
    const std::vector<std::vector<int>> cases = {
        {0, 0, 0, 0, 0, 0},     // a new record: variable 0 = 0
        {0, 1, 2, 1, 5, 0},     // variable 2 += variable 5
        {0, 3, 7, 0, -42, 2},   // variable 7 *= the layer-2 tile at cell -42
        {0, 5, 1, 1, 6, 4},     // variable 1 %= the event on the cell variable 6 holds
        {0, 0, 3, 2, -10, 10},  // a random number
        {0, 2, 4, 3, 2, 0},     // how many of item 2
        {0, 0, 1, 4, 1, 3},     // event 1's screen X
        {0, 0, 0, 4, -1, 5},    // this event's cell
        {0, 4, 6, 5, 4, 0},     // the map height
        {0, 0, 0, 6, -1, 7},    // the current role's luck
        {0, 1, 5, 6, 1, 2},     // role 1's HP
        {0, 0, 2, 3, 8, 0},     // an item id that names nothing stays
        {1, 1, 2, 0, 0, 0},     // switch 2 on
        {1, 0, 0, 0, 0, 0},
        {2, 1, 3, 0, 0, 0},     // self switch D on
        {3, 1, 120, 0, 0, 0},   // start the timer at 120 s
        {3, 0, 1, 0, 0, 0},
        {4, 1, 2, 7, 0, 0},     // remove 7 of item 2
        {5, 0, 1, 3, 0, 0},     // add 3 of weapon 1
        {6, 1, 4, 2, 0, 0},     // remove 2 of armor 4
        {7, 1, 500, 0, 0, 0},   // take 500 gold
        {8, 1, 0, 0, 0, 0},     // the leading role becomes role 1
        {8, -1, 0, 0, 0, 0},
        {8, 7, 0, 0, 0, 0},     // a removed role's id round-trips
    };
    ExpectRoundTrips<V, VariableModel>(cases);
}

TEST_F(VariableScreenTest, TheScreenShowsTheStoredRecord) {
    OpenRecord({0, 1, 2, 1, 5, 0});
    EXPECT_EQ(screen->title(), V::kTitle);
    EXPECT_EQ(P()->m_c1->selectedIndex(), 0);
    EXPECT_EQ(Var()->m_OperateDrop->title(), "+=");
    EXPECT_EQ(Var()->m_valueBtn->title(), "v002");
    EXPECT_EQ(Var()->m_c1->selectedIndex(), 1);
    EXPECT_EQ(Var()->m_valueBtn2->title(), "v005");
    // Closes this screen before the next record is opened; its answer is not looked at.
    Confirm(screen);
    // The same texts the list shows for the record.
    home->results.clear();
    OpenRecord({4, 1, 2, 7, 0, 0});
    EXPECT_EQ(P()->m_c1->selectedIndex(), 4);
    EXPECT_EQ(P()->m_goodDrop->title(), "圣水");
    EXPECT_EQ(P()->m_goodODrop->title(), "减少");
    EXPECT_EQ(static_cast<int>(P()->m_goodInput->value), 7);
    // A target outside the list is shown as the first variable.
    Confirm(screen);
    OpenRecord({0, 0, 99, 0, 1, 0});
    EXPECT_EQ(Var()->m_valueBtn->title(), "金币数");
    ASSERT_TRUE(Confirm(screen));
    // The shown fallback is also what gets stored: target 99 comes back as 0, while the operand
    // keeps its 1. An unknown item id in the operand, by contrast, survives a confirm.
    EXPECT_EQ(Answered<VariableModel>()->parm, (std::vector<int>{0, 0, 0, 0, 1, 0}));
}

TEST_F(VariableScreenTest, EachKindWritesWhatTheUserSet) {
    RegisterNamePicker();
    // The edits are stored here but run later, after ExpectWrites has opened a fresh screen for
    // the case. They therefore call Var() and P() inside the lambda; a control fetched now would
    // not belong to that screen.
    const std::vector<Edit> cases = {
        {"变量[0] += 5", [&] { Choose(Var()->m_OperateDrop, "+="); Var()->m_valueInput1->SetValue(5); },
         {0, 1, 0, 0, 5, 0}},
        {"from the layer-3 tile", [&] {
             // The fraction is cut towards zero: -12.7 is stored as -12, where rounding would give
             // -13.
             Var()->m_valueInput1->SetValue(-12.7f);
             Choose(Var()->m_valueDrop2, "3层图块");
         },
         {0, 0, 0, 0, -12, 3}},
        {"from another variable", [&] {
             Choose(Var()->m_typeDrop, "变量");
             Var()->m_valueBtn2->FireClick(false);
             // The picker opens as a child of the screen during these steps. Without them Picker
             // could return null, and the answer on the next line would go through it.
             Step(2);
             Picker(screen)->Answer(std::any(3));
             Step(2);
         },
         {0, 0, 0, 1, 3, 0}},
        {"a random number", [&] {
             Choose(Var()->m_typeDrop, "随机数");
             Var()->m_valueInput1->SetValue(-3);
             Var()->m_valueInput2->SetValue(20000000);  // clamped to the limit
         },
         {0, 0, 0, 2, -3, 9999999}},
        {"an event's facing", [&] {
             Choose(Var()->m_typeDrop, "事件属性");
             Choose(Var()->m_valueDrop1, "Door");
             Choose(Var()->m_valueDrop2, "朝向");
         },
         {0, 0, 0, 4, 1, 2}},
        {"the gold", [&] {
             Choose(Var()->m_typeDrop, "游戏数据");
             Choose(Var()->m_valueDrop1, "金钱");
         },
         {0, 0, 0, 5, 1, 0}},
        {"the current role's attack", [&] {
             Choose(Var()->m_typeDrop, "角色属性");
             // The role drop-down is left alone, so the operand stays at the current role, written
             // as -1.
             Choose(Var()->m_valueDrop2, "攻击");
         },
         {0, 0, 0, 6, -1, 4}},
        {"switch on", [&] {
             Tab(1);
             P()->m_switchBtn->FireClick(false);
             Step(2);
             Picker(screen)->Answer(std::any(2));
             Step(2);
             P()->m_switchCheck->SetSelected(true);
         },
         {1, 1, 2, 0, 0, 0}},
        {"self switch C", [&] {
             Tab(2);
             // The letter is stored by its position, so C becomes 2 in slot 2.
             Choose(P()->m_SingleDrop, "C");
             P()->m_singleCheck->SetSelected(true);
         },
         {2, 1, 2, 0, 0, 0}},
        {"timer", [&] { Tab(3); P()->m_timerCheck->SetSelected(true); P()->m_timeInput->SetValue(90); },
         {3, 1, 90, 0, 0, 0}},
        {"remove items", [&] {
             Tab(4);
             Choose(P()->m_goodDrop, "解毒剂");
             // One click flips the button from add, stored as 0, to remove, stored as 1.
             P()->m_goodODrop->FireClick(false);
             P()->m_goodInput->SetValue(3);
         },
         {4, 1, 1, 3, 0, 0}},
        {"add armor", [&] { Tab(6); Choose(P()->m_armorDrop, "锁甲"); }, {6, 0, 4, 1, 0, 0}},
        {"take gold", [&] { Tab(7); P()->m_goldODrop->FireClick(false); P()->m_goldInput->SetValue(250); },
         {7, 1, 250, 0, 0, 0}},
        {"leading role", [&] { Tab(8); Choose(P()->m_roleSelect, "勇者"); }, {8, 1, 0, 0, 0, 0}},
    };
    // Starting each case from the zero record keeps the cases independent. Controls a case doesn't
    // touch contribute the screen's own defaults, such as the count of 1 in the armor case.
    ExpectWrites(cases, {0, 0, 0, 0, 0, 0});
}

TEST_F(VariableScreenTest, ConfirmWithoutAChosenSwitchOrVariableIsRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> variables;
        std::function<void()> edit;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"no switch chosen", {"金币数"}, [&] { Tab(1); }, logicedit::kChooseSwitch},
        {"no variable to set", {}, [] {}, logicedit::kChooseVariable},
        {"no variable for the operand either", {}, [&] { Choose(Var()->m_typeDrop, "变量"); },
         logicedit::kChooseVariable},
    };
    for (const Case& c : cases) {
        // The list is replaced before the screen opens, so the screen is built with the names of
        // this case.
        SCOPED_TRACE(c.what);
        *SingleData::variables = c.variables;
        home->results.clear();
        OpenRecord({0, 0, 0, 0, 0, 0});
        c.edit();
        // Confirm returns false when the screen is still the current one, which is how a refusal
        // shows here.
        EXPECT_FALSE(Confirm(screen));
        EXPECT_TRUE(toasts->Shown(c.toast));
        EXPECT_EQ(Answered<VariableModel>(), nullptr);
        // A refused confirm leaves the screen open, so it has to be closed before the next case
        // pushes another.
        screen->ClickReturn();
        Step(8);
        EXPECT_EQ(Answered<VariableModel>(), nullptr);  // back answers nothing
    }
}

TEST_F(VariableScreenTest, ChooseButtonsAskTheNamePickerAndKeepTheirIndexWithoutAnAnswer) {
    OpenRecord({0, 0, 1, 0, 0, 0});
    // Another test in this process may already have registered the name, and then opening it can't
    // fail. The log check is made just when the name is still unknown.
    if (!State1_0::UState::FindType("ValueUIController")) {
        eng::LogCapture log;
        Var()->m_valueBtn->FireClick(false);
        Step(2);
        EXPECT_TRUE(log.Contains("ValueUIController"));
    }
    RegisterNamePicker();
    Var()->m_valueBtn->FireClick(false);
    Step(2);
    NamePickerStandIn* picker = Picker(screen);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->gotInfo);
    EXPECT_EQ(picker->asked.kind, NamePickInfo::kVariables);
    EXPECT_EQ(picker->asked.title, "选择变量");
    EXPECT_EQ(picker->asked.index, 1);
    picker->Answer(std::any{});  // backed out of the list
    Step(2);
    EXPECT_EQ(Var()->m_valueBtn->title(), "步数");
    Var()->m_valueBtn->FireClick(false);
    Step(2);
    Picker(screen)->Answer(std::any(42));  // names no variable: ignored
    Step(2);
    // With eight variables the valid indices are 0 to 7, so 42 is dropped and the button still
    // holds 1 from the opened record.
    EXPECT_EQ(logicedit::Held(Var()->m_valueBtn), 1);
    Tab(1);
    P()->m_switchBtn->FireClick(false);
    Step(2);
    ASSERT_NE(Picker(screen), nullptr);
    EXPECT_EQ(Picker(screen)->asked.kind, NamePickInfo::kSwitches);
    // The record was of kind 0 and names no switch, so the request carries -1 instead of the
    // variable's index 1.
    EXPECT_EQ(Picker(screen)->asked.index, -1);
}

TEST_F(VariableScreenTest, TypedNumbersAreStoredAsShownAndNonNumbersChangeNothing) {
    OpenRecord({7, 0, 300, 0, 0, 0});
    EventEditor::UI_SliderInput* gold = P()->m_goldInput;
    struct Case {
        const char* typed;
        int stored;
    };
    // The cases form a chain, because each one reopens the record the previous one stored: "nan"
    // has to leave the 1234 before it. Numbers are trimmed, rounded and clamped: " 77 " gives 77,
    // "88.6" gives 89, "-5" rises to 1 and "123456" falls to 99999.
    const Case cases[] = {{"1234", 1234}, {"nan", 1234}, {"1e3", 1234}, {"0x20", 1234}, {"inf", 1234},
                          {"", 1234},     {" 77 ", 77},   {"88.6", 89},   {"-5", 1},      {"123456", 99999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gold->m_title->SetText(c.typed);
        gold->m_title->DispatchEvent(ui::Ev::FocusOut);  // the keyboard closes
        home->results.clear();
        ASSERT_TRUE(Confirm(screen));
        EXPECT_EQ(Answered<VariableModel>()->parm[2], c.stored);
        // The confirm closed the screen, so the next case needs a new one, and the input has to be
        // fetched again from its panel.
        OpenRecord(Answered<VariableModel>()->parm);
        gold = P()->m_goldInput;
    }
    // From 98999 a drag of 27 pixels to the right adds 2.7: the field shows
    // 99002, and the screen stores what it shows.
    gold->SetValue(98999);
    const float thr = static_cast<float>(ui::Config::DragThreshold());
    auto touch = [&](float x) {
        ui::EventContext e;
        e.x = x;
        e.y = 0;
        return e;
    };
    // The first move ends one pixel past the drag threshold, to start the drag. The second goes
    // from thr + 1 to thr + 28, which is the 27 pixels that count.
    auto begin = touch(100), start = touch(100 + thr + 1), moved = touch(100 + thr + 28), end = touch(100 + thr + 28);
    gold->TouchBegin(begin);
    gold->TouchMove(start);
    gold->TouchMove(moved);
    gold->TouchEnd(end);
    EXPECT_EQ(gold->text(), "99002");
    home->results.clear();
    ASSERT_TRUE(Confirm(screen));
    // 98999 + 2.7 is 99001.7. Storing the cut value would give 99001 and disagree with the rounded
    // text in the field.
    EXPECT_EQ(Answered<VariableModel>()->parm[2], 99002);
}

}  // namespace
