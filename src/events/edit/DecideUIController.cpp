/*
 * Edits a condition kept as six numbers in parm: slot 0 is the kind, slots 1 to 3 its operands,
 * slot 4 the number-or-variable choice and slot 5 the else branch. KindFields is the one table
 * that ties widgets to slots; Show hands its fields to ShowFields and ClickComfirm hands them to
 * ReadFields, so showing and storing use the same layout. OnInit fetches the record and sets the
 * number ranges before Show fills the panel. The name buttons open a picker through ChooseName.
 */
#include "events/edit/DecideUIController.h"

#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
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

using namespace logicedit;

EventEditor::UI_DecidePanel* DecideUIController::view() const {
    return dynamic_cast<EventEditor::UI_DecidePanel*>(mview.get());
}

void DecideUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_DecidePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    // The 6 covers the highest slot used in this class, parm[5]; the slots are indexed below
    // without a size check.
    model = RecordOf<DecideModel>(data, 6);
    EventEditor::UI_DecidePanel* v = view();
    if (!v) {
        eng::Log::Error("the condition panel cannot be built");
        return;
    }
    if (auto* var = v->m_var) {
        if (var->m_btn1) var->m_btn1->AddListener(ui::Ev::Click, this, &DecideUIController::ChooseFirst);
        if (var->m_btn2) var->m_btn2->AddListener(ui::Ev::Click, this, &DecideUIController::ChooseSecond);
        if (var->m_n82) var->m_n82->AddListener(ui::Ev::Click, this, &DecideUIController::CompareModeClick);
        // Ranges are set during wiring, before Show puts the stored values into the inputs.
        InitNumber(var->m_input, kNumberMin, kNumberMax);
        ShowNoName(var->m_btn1);
        ShowNoName(var->m_btn2);
    }
    if (v->m_switchBtn) v->m_switchBtn->AddListener(ui::Ev::Click, this, &DecideUIController::ChooseSwitch);
    ShowNoName(v->m_switchBtn);
    InitNumber(v->m_timerInput, 0, kCountMax);
    for (EventEditor::UI_Component4* g : {v->m_goods, v->m_weapon, v->m_armor})
        if (g) InitNumber(g->m_input, 0, kCountMax);
    InitNumber(v->m_goldInput, 0, kGoldMax);
    if (v->m_elseBtn) v->m_elseBtn->SetTitle(kElse);
    Show();
}

// The number given to each field is its parm slot. Kinds 3 and 7 have nothing to choose and skip
// slot 1, so their comparison stays in slot 2 and their amount in slot 3, as for the item kinds.
// An unknown kind or a missing panel gives an empty list. A new kind needs its case here to be
// both shown and stored.
Fields DecideUIController::KindFields(int kind, int comparePage) const {
    EventEditor::UI_DecidePanel* v = view();
    if (!v) return {};
    // Stored indices outside the lists show no choice here.
    switch (kind) {
        case 0: {
            EventEditor::UI_Component2* var = v->m_var;
            if (!var) return {};
            Fields f{Field::Name(var->m_btn1, 1, false, false), Field::Combo(var->m_odrop, 2)};
            // Slot 3 has two meanings: a variable picked on m_btn2 on page 1, or a plain number on
            // page 0. Slot 4 records which one applies.
            f.push_back(comparePage == 1 ? Field::Name(var->m_btn2, 3, false, false) : Field::Number(var->m_input, 3));
            return f;
        }
        case 1:
            return {Field::Name(v->m_switchBtn, 1, true, false), Field::Check(v->m_switchCheck, 2)};
        case 2:
            return {Field::Combo(v->m_singleDrop, 1), Field::Check(v->m_singlesCheck, 2)};
        case 3:
            return {Field::Check(v->m_timerODrop, 2), Field::Number(v->m_timerInput, 3)};
        case 4:
        case 5:
        case 6: {
            // The three item kinds share one layout; kind 5, for example, takes slot 1 from the
            // weapon list, slot 2 from its check and slot 3 from its amount.
            EventEditor::UI_Component4* g = kind == 4 ? v->m_goods : kind == 5 ? v->m_weapon : v->m_armor;
            if (!g) return {};
            return {Field::Combo(g->m_drop, 1), Field::Check(g->m_odrop, 2), Field::Number(g->m_input, 3)};
        }
        case 7:
            return {Field::Check(v->m_goldODrop, 2), Field::Number(v->m_goldInput, 3)};
        case 8:
            return {Field::Combo(v->m_roleSelect, 1)};
        default:
            return {};
    }
}

// The item and role lists are filled whatever the stored kind, so that the user can change tabs
// without a refill. This comes before ShowFields, which needs the entries in place to select the
// stored one.
void DecideUIController::Show() {
    EventEditor::UI_DecidePanel* v = view();
    if (!v) return;
    const std::vector<int>& p = model->parm;
    if (v->m_goods) Fill(v->m_goods->m_drop, SingleData::InitGoodsDropBox(false));
    if (v->m_weapon) Fill(v->m_weapon->m_drop, SingleData::InitWeaponDropBox(false, -1));
    if (v->m_armor) Fill(v->m_armor->m_drop, SingleData::InitArmorDropBox(-1, false, -1));
    Fill(v->m_roleSelect, SingleData::InitRoleDropBox(true));
    EventEditor::UI_Component2* var = v->m_var;
    if (var) ShowNumber(var->m_input, 0);
    if (v->m_c1) v->m_c1->SetSelectedIndexSilently(p[0]);
    if (p[0] == 0 && var) {
        // The number shows parm[3] either way; the second button only names
        // the compared variable.
        ShowFields(KindFields(0, 0), p);
        // With parm {0, 5, 0, 12, 1, 0} the first pass shows variable 5 and the number 12, and
        // this second pass names variable 12 on m_btn2.
        if (p[4] == 1) ShowFields(KindFields(0, 1), p);
        if (var->m_c1) var->m_c1->SetSelectedIndexSilently(p[4] == 1 ? 1 : 0);
    } else {
        ShowFields(KindFields(p[0], 0), p);
    }
    SetCheck(v->m_elseBtn, p[5] == 1);
    // Comes last because the captions and the compare check follow the check states and the page
    // set above.
    ShowChecks();
}

void DecideUIController::ShowChecks() {
    EventEditor::UI_DecidePanel* v = view();
    if (!v) return;
    for (ui::Button* b : {static_cast<ui::Button*>(v->m_timerODrop), static_cast<ui::Button*>(v->m_goldODrop)})
        TitleByState(b, kMore, kLess);
    for (EventEditor::UI_Component4* g : {v->m_goods, v->m_weapon, v->m_armor})
        if (g) TitleByState(g->m_odrop, kMore, kLess);
    if (EventEditor::UI_Component2* var = v->m_var) {
        // The check mirrors the page here; in CompareModeClick the page follows the check.
        SetCheck(var->m_n82, PageOf(var->m_c1) == 1);
        if (var->m_n82) var->m_n82->SetTitle(kCompareWithVariable);
    }
}

void DecideUIController::CompareModeClick() {
    EventEditor::UI_DecidePanel* v = view();
    EventEditor::UI_Component2* var = v ? v->m_var : nullptr;
    if (!var || !var->m_c1) return;
    // The check state, 0 or 1, serves directly as the page number. ClickComfirm reads that page to
    // decide whether the number or the second variable is stored.
    var->m_c1->SetSelectedIndex(CheckState(var->m_n82));
}

void DecideUIController::ClickComfirm() {
    EventEditor::UI_DecidePanel* v = view();
    if (!v) return;
    std::vector<int>& p = model->parm;
    p[0] = PageOf(v->m_c1);
    // Read before the fields, since it decides which widget KindFields offers for slot 3.
    const int comparePage = v->m_var ? PageOf(v->m_var->m_c1) : 0;
    if (p[0] == 0) {
        if (!v->m_var) return;
        // Slot 4 is written for kind 0 only; other kinds leave it as it was.
        p[4] = comparePage;
    }
    // When a field cannot be read the screen stays open and no answer is set.
    if (!ReadFields(KindFields(p[0], comparePage), p)) return;
    p[5] = CheckState(v->m_elseBtn);
    data = EditRecord::Answer(model);
    UState::RemoveFromParent();
}

void DecideUIController::ChooseFirst() {
    if (EventEditor::UI_DecidePanel* v = view(); v && v->m_var) ChooseName(this, v->m_var->m_btn1, false);
}

void DecideUIController::ChooseSecond() {
    if (EventEditor::UI_DecidePanel* v = view(); v && v->m_var) ChooseName(this, v->m_var->m_btn2, false);
}

// The last argument is true for switches and false for variables, matching the flag KindFields
// gives to Field::Name for the same buttons.
void DecideUIController::ChooseSwitch() {
    if (EventEditor::UI_DecidePanel* v = view()) ChooseName(this, v->m_switchBtn, true);
}
