// The attribute command's edit screen: stored records round-trip, the value
// groups (number or variable, add or subtract), the equipment kind's
// cascade of role, slot and item list, the career warning only where the
// user edits equipment, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/edit/AttrUIController.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_ASCV.h"
#include "ui_bindings/editor/UI_AttrPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TRCheckBtn.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "variable_decide_attr_fixture.h"

namespace {

using namespace logictest;
using A = AttrUIController;

class AttrScreenTest : public OneScreenTest<A, AttrModel, EventEditor::UI_AttrPanel> {
public:
    int ToastCount(const std::string& text) const {
        int n = 0;
        for (const auto& t : toasts->texts()) n += t == text;
        return n;
    }
};

TEST_F(AttrScreenTest, AStoredRecordConfirmedUnchangedComesBackEqual) {
    const std::vector<std::vector<int>> cases = {
        {0, 0, 0, 50, 0},   // HP + 50
        {1, 1, 1, 3, 0},    // experience - variable 3
        {2, 0, 0, 2, 0},    // level + 2
        {3, 1, 0, 7, 2},    // defence - 7
        {3, 0, 1, 1, 4},    // luck + variable 1
        {4, 1, 0, 1, 0},    // the hero takes the iron sword
        {4, 1, 2, 4, 0},    // the hero puts on the mail
        {4, 1, 1, -1, 0},   // the hero takes off the helmet
        {4, 1, 0, 0, 0},    // a weapon the career may not wear stays
        {4, 7, 1, 2, 0},    // a removed role's id stays
        {5, 0, 0, 0, 0},    // full recovery
    };
    ExpectRoundTrips<A, AttrModel>(cases);
}

TEST_F(AttrScreenTest, AReopenedEquipmentChangeShowsTheStoredItemInTheCareersSlotList) {
    OpenRecord({4, 1, 2, 4, 0});
    EXPECT_EQ(screen->title(), A::kTitle);
    EXPECT_EQ(P()->m_rdrop->title(), "勇者");
    EXPECT_EQ(P()->m_wdrop->title(), "身体");
    // "无", then the body armors the fighter may wear.
    EXPECT_EQ(P()->m_nodrop->items(), (std::vector<std::string>{"无", "锁甲"}));
    EXPECT_EQ(P()->m_nodrop->title(), "锁甲");
    EXPECT_EQ(P()->m_nodrop->selectedIndex(), 1);
    EXPECT_TRUE(toasts->texts().empty());
}

TEST_F(AttrScreenTest, ASlotChangeRefillsTheItemListAndARoleChangeDoesNot) {
    OpenRecord({4, 1, 0, 1, 0});
    EXPECT_EQ(P()->m_nodrop->items(), (std::vector<std::string>{"无", "铁剑", "长枪"}));
    Choose(P()->m_wdrop, "头部");
    EXPECT_EQ(P()->m_nodrop->items(), (std::vector<std::string>{"无", "铁盔"}));
    // The villager has no career: choosing him keeps the list; the next slot
    // change says why the list stays.
    Choose(P()->m_rdrop, "村民");
    EXPECT_EQ(P()->m_nodrop->items(), (std::vector<std::string>{"无", "铁盔"}));
    EXPECT_EQ(ToastCount(A::kNoCareer), 0);
    Choose(P()->m_wdrop, "武器");
    EXPECT_EQ(ToastCount(A::kNoCareer), 1);
    EXPECT_EQ(P()->m_nodrop->items(), (std::vector<std::string>{"无", "铁盔"}));
    Choose(P()->m_nodrop, "铁盔");
    ASSERT_TRUE(Confirm(screen));
    EXPECT_EQ(Answered<AttrModel>()->parm, (std::vector<int>{4, 0, 0, 1, 0}));
}

TEST_F(AttrScreenTest, TheCareerWarningComesOnEntryOnlyForAnEquipmentChange) {
    // The role combo opens on the villager, who has no career.
    struct Case {
        std::vector<int> stored;
        int toasts;
    };
    const Case cases[] = {
        {{0, 0, 0, 10, 0}, 0}, {{1, 0, 0, 10, 0}, 0}, {{2, 0, 0, 1, 0}, 0},
        {{3, 0, 0, 1, 1}, 0},  {{5, 0, 0, 0, 0}, 0},  {{4, 0, 0, -1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        int before = ToastCount(A::kNoCareer);
        OpenRecord(c.stored);
        EXPECT_EQ(ToastCount(A::kNoCareer) - before, c.toasts);
        screen->ClickReturn();
        Step(8);
    }
}

TEST_F(AttrScreenTest, EachKindWritesWhatTheUserSet) {
    RegisterNamePicker();
    const std::vector<Edit> cases = {
        {"a new record: HP + the field's minimum", [] {}, {0, 0, 0, 1, 0}},
        {"HP - 30", [&] { P()->m_hp->m_addsub->FireClick(false); P()->m_hp->m_valueInput->SetValue(30); },
         {0, 1, 0, 30, 0}},
        {"experience + variable 6", [&] {
             P()->m_c1->SetSelectedIndex(1);
             P()->m_exp->m_n1->FireClick(false);
             P()->m_exp->m_valueBtn->FireClick(false);
             Step(2);
             Picker(screen)->Answer(std::any(6));
             Step(2);
         },
         {1, 0, 1, 6, 0}},
        {"level + 99999 is clamped", [&] {
             P()->m_c1->SetSelectedIndex(2);
             P()->m_lv->m_valueInput->SetValue(99999);
         },
         {2, 0, 0, 9999, 0}},
        {"agility + 4", [&] {
             P()->m_c1->SetSelectedIndex(3);
             Choose(P()->m_pdrop, "敏捷");
             P()->m_pow->m_valueInput->SetValue(4);
         },
         {3, 0, 0, 4, 3}},
        {"the hero's long spear", [&] {
             P()->m_c1->SetSelectedIndex(4);
             Choose(P()->m_rdrop, "勇者");
             Choose(P()->m_wdrop, "身体");
             Choose(P()->m_wdrop, "武器");
             Choose(P()->m_nodrop, "长枪");
         },
         {4, 1, 0, 2, 0}},
        {"full recovery", [&] { P()->m_c1->SetSelectedIndex(5); }, {5, 0, 0, 0, 0}},
    };
    ExpectWrites(cases, {0, 0, 0, 0, 0});
}

TEST_F(AttrScreenTest, AValueGroupOnAVariableNeedsAChosenVariable) {
    struct Case {
        std::vector<int> stored;
        std::function<void()> edit;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1, 99, 0}, [] {}},                                               // stored outside the list
        {{3, 0, 0, 5, 1}, [&] { P()->m_pow->m_n1->FireClick(false); }},          // switched, none chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        home->results.clear();
        OpenRecord(c.stored);
        c.edit();
        EXPECT_FALSE(Confirm(screen));
        EXPECT_TRUE(toasts->Shown(logicedit::kChooseVariable));
        EXPECT_EQ(Answered<AttrModel>(), nullptr);
        screen->ClickReturn();
        Step(8);
    }
}

}  // namespace
