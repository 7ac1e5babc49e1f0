/*
 * Maps the six slots of a variable command to widgets and back. KindFields and OperandFields list
 * which widget belongs to which slot, and the same lists serve showing and reading, so a change to
 * a slot is made in one place. Slot 0 is the kind; for kind 0, slots 1 and 2 are operation and
 * target, slot 3 the operand page, slots 4 and 5 its values. Lists must be filled before stored
 * values are chosen in them, which is why RefreshView calls VarTypeInit before SetTypeData.
 */
#include "events/edit/VariableUIController.h"

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "shell/ui/FieldRead.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_Component1.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_NormalSwitch.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_VariablePanel.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

using namespace logicedit;

namespace {

// Operand kinds: the pages of m_var.m_c1.
enum Operand { kConstant = 0, kVariable, kRandom, kItemCount, kEventValue, kGameValue, kRoleValue, kOperands };

// The map lookups of a constant or variable operand; the first, "the value
// itself", has an empty name in the list texts and a visible one here.
void FillMapLookups(ui::ComboBox* combo) {
    FillTable(combo, EventConst::VarMapString);
    // An empty list has no first entry to rename, and texts[0] would be out of range.
    if (!combo || combo->items().empty()) return;
    std::vector<std::string> texts = combo->items();
    texts[0] = VariableUIController::kValueItself;
    combo->SetItems(std::move(texts));
}

}  // namespace

EventEditor::UI_VariablePanel* VariableUIController::view() const {
    return dynamic_cast<EventEditor::UI_VariablePanel*>(mview.get());
}

void VariableUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_VariablePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    // The fields below use slots 0 to 5, hence the 6. The model has to be set before RefreshView,
    // which reads it unchecked.
    model = RecordOf<VariableModel>(data, 6);
    EventEditor::UI_VariablePanel* v = view();
    if (!v) {
        eng::Log::Error("the variable panel cannot be built");
        return;
    }
    if (auto* var = v->m_var) {
        if (var->m_valueBtn) var->m_valueBtn->AddListener(ui::Ev::Click, this, &VariableUIController::ChooseTarget);
        if (var->m_valueBtn2)
            var->m_valueBtn2->AddListener(ui::Ev::Click, this, &VariableUIController::ChooseOperand);
        if (var->m_typeDrop) var->m_typeDrop->AddListener(ui::Ev::Changed, this, &VariableUIController::VarTypeInit);
        InitNumber(var->m_valueInput1, kOperandMin, kOperandMax);
        InitNumber(var->m_valueInput2, kOperandMin, kOperandMax);
    }
    if (v->m_switchBtn) v->m_switchBtn->AddListener(ui::Ev::Click, this, &VariableUIController::ChooseSwitch);
    InitNumber(v->m_timeInput, 1, kCountMax);
    InitNumber(v->m_goodInput, 1, kCountMax);
    InitNumber(v->m_weaponInput, 1, kCountMax);
    InitNumber(v->m_armorInput, 1, kCountMax);
    InitNumber(v->m_goldInput, 1, kGoldMax);
    // RefreshView touches this button only for kind 1, so for other kinds its unchosen state has
    // to be set here.
    ShowNoName(v->m_switchBtn);
    RefreshView();
}

// Kind 0 and unknown kinds give an empty list, so showing or reading them touches no slot. The
// slots shift between kinds: the number is slot 3 for items but slot 2 for gold, which has no list
// to choose from.
Fields VariableUIController::KindFields(int kind) const {
    EventEditor::UI_VariablePanel* v = view();
    if (!v) return {};
    switch (kind) {
        case 1:
            return {Field::Check(v->m_switchCheck, 1), Field::Name(v->m_switchBtn, 2, true, true)};
        case 2:
            return {Field::Check(v->m_singleCheck, 1), Field::Combo(v->m_SingleDrop, 2)};
        case 3:
            return {Field::Check(v->m_timerCheck, 1), Field::Number(v->m_timeInput, 2)};
        case 4:
            return {Field::Check(v->m_goodODrop, 1), Field::Combo(v->m_goodDrop, 2), Field::Number(v->m_goodInput, 3)};
        case 5:
            return {Field::Check(v->m_weaponODrop, 1), Field::Combo(v->m_weaponDrop, 2),
                    Field::Number(v->m_weaponInput, 3)};
        case 6:
            return {Field::Check(v->m_armorODrop, 1), Field::Combo(v->m_armorDrop, 2),
                    Field::Number(v->m_armorInput, 3)};
        case 7:
            return {Field::Check(v->m_goldODrop, 1), Field::Number(v->m_goldInput, 2)};
        case 8:
            return {Field::Combo(v->m_roleSelect, 1)};
        default:
            return {};
    }
}

// Several pages share widgets, and m_valueDrop1 holds goods, events, roles or game values
// depending on the page. VarTypeInit must therefore have filled it for this page before a stored
// value is shown.
Fields VariableUIController::OperandFields(int page) const {
    EventEditor::UI_VariablePanel* v = view();
    EventEditor::UI_Component1* var = v ? v->m_var : nullptr;
    if (!var) return {};
    switch (page) {
        case kConstant:
            return {Field::Number(var->m_valueInput1, 4), Field::Combo(var->m_valueDrop2, 5)};
        case kVariable:
            // An operand outside the list is shown as the first variable.
            return {Field::Name(var->m_valueBtn2, 4, false, true), Field::Combo(var->m_valueDrop2, 5)};
        case kRandom:
            // A random operand from 1 to 6 is stored as slot 3 = 2, slot 4 = 1 and slot 5 = 6.
            return {Field::Number(var->m_valueInput1, 4), Field::Number(var->m_valueInput2, 5)};
        case kItemCount:
        case kGameValue:
            return {Field::Combo(var->m_valueDrop1, 4)};
        case kEventValue:
        case kRoleValue:
            return {Field::Combo(var->m_valueDrop1, 4), Field::Combo(var->m_valueDrop2, 5)};
        default:
            return {};
    }
}

void VariableUIController::RefreshView() {
    EventEditor::UI_VariablePanel* v = view();
    if (!v) return;
    const std::vector<int>& p = model->parm;
    Fill(v->m_roleSelect, SingleData::InitRoleDropBox(true));
    Fill(v->m_goodDrop, SingleData::InitGoodsDropBox(false));
    Fill(v->m_weaponDrop, SingleData::InitWeaponDropBox(false, -1));
    Fill(v->m_armorDrop, SingleData::InitArmorDropBox(-1, false, -1));
    if (v->m_c1) v->m_c1->SetSelectedIndexSilently(p[0]);
    if (EventEditor::UI_Component1* var = v->m_var) {
        // The variable group shows the stored operation for kind 0, and that
        // of a new record otherwise: the first variable set to the constant 0.
        static const std::vector<int> fresh(6, 0);
        // For other kinds the slots mean something else. In {4, 0, 12, 3, 0, 0} the 12 is an item
        // choice, and reading it as the target would show variable 12.
        const std::vector<int>& shown = p[0] == 0 ? p : fresh;
        // A target outside the list is shown as the first variable.
        ShowFields({Field::Combo(var->m_OperateDrop, 1), Field::Name(var->m_valueBtn, 2, false, true),
                    Field::Combo(var->m_typeDrop, 3)},
                   shown);
        if (p[0] == 0) {
            // VarTypeInit takes the operand kind from m_typeDrop, which was just set from slot 3,
            // then switches the page and fills its lists. SetTypeData can then choose the stored
            // entries in them.
            VarTypeInit();
            SetTypeData();
        } else {
            // VarTypeInit shows the model's own slots, which belong to another kind here, so the
            // constant page is set up by hand from the zeros.
            if (var->m_c1) var->m_c1->SetSelectedIndexSilently(kConstant);
            FillMapLookups(var->m_valueDrop2);
            ShowFields(OperandFields(kConstant), fresh);
        }
    }
    // For kind 0 the field list is empty and this shows nothing more.
    ShowFields(KindFields(p[0]), p);
    // The titles depend on the button states that the fields have just set.
    ShowChecks();
}

void VariableUIController::ShowChecks() {
    EventEditor::UI_VariablePanel* v = view();
    if (!v) return;
    for (ui::Button* b : {v->m_goodODrop, v->m_weaponODrop, v->m_armorODrop, v->m_goldODrop})
        TitleByState(b, kAdd, kRemove);
}

// Runs when the user picks another operand kind and also from RefreshView. A choice that is no
// number or names no page leaves the current page untouched.
void VariableUIController::VarTypeInit() {
    EventEditor::UI_VariablePanel* v = view();
    EventEditor::UI_Component1* var = v ? v->m_var : nullptr;
    if (!var) return;
    auto kind = FieldRead::ComboInt(var->m_typeDrop);
    if (!kind || *kind < 0 || *kind >= kOperands) return;
    if (var->m_c1) var->m_c1->SetSelectedIndexSilently(*kind);
    // The operand's number fields and choose button show what is stored;
    // its lists are filled here and chosen by SetTypeData.
    ShowFields(OperandFields(*kind), model->parm, true);
    // The random page has two number fields and no list, so it ends in the default branch.
    switch (*kind) {
        case kConstant:
        case kVariable:
            FillMapLookups(var->m_valueDrop2);
            break;
        case kItemCount:
            Fill(var->m_valueDrop1, SingleData::InitGoodsDropBox(false));
            break;
        case kEventValue:
            Fill(var->m_valueDrop1, SingleData::InitEventDropBox(true));
            FillTable(var->m_valueDrop2, EventConst::VarRoleString);
            break;
        case kGameValue:
            FillTable(var->m_valueDrop1, EventConst::VarOtherString);
            break;
        case kRoleValue:
            Fill(var->m_valueDrop1, SingleData::InitPRoleDropBox());
            FillTable(var->m_valueDrop2, EventConst::VarAttrString);
            break;
        default:
            break;
    }
}

// Goes by the page m_c1 shows rather than by m_typeDrop, so the page must already be switched.
void VariableUIController::SetTypeData() {
    EventEditor::UI_VariablePanel* v = view();
    if (!v || !v->m_var) return;
    ShowFields(OperandFields(PageOf(v->m_var->m_c1)), model->parm);
}

bool VariableUIController::SetVariableData() {
    EventEditor::UI_VariablePanel* v = view();
    // Without the variable group there is no operand to refuse, so this counts as success.
    if (!v || !v->m_var) return true;
    return ReadFields(OperandFields(PageOf(v->m_var->m_c1)), model->parm);
}

void VariableUIController::ClickComfirm() {
    EventEditor::UI_VariablePanel* v = view();
    if (!v) return;
    // This is the model's own vector, so slots change as they are read; data receives the answer
    // only after the reads below have succeeded.
    std::vector<int>& p = model->parm;
    p[0] = PageOf(v->m_c1);
    if (p[0] == 0) {
        EventEditor::UI_Component1* var = v->m_var;
        if (!var) return;
        // m_typeDrop is left out on purpose of slot 3: the next step takes that slot from the
        // page, the same source SetVariableData uses, so slot 3 agrees with slots 4 and 5.
        if (!ReadFields({Field::Combo(var->m_OperateDrop, 1), Field::Name(var->m_valueBtn, 2, false, true)}, p))
            return;
        p[3] = PageOf(var->m_c1);
        if (!SetVariableData()) return;
    } else if (!ReadFields(KindFields(p[0]), p)) {
        return;
    }
    data = EditRecord::Answer(model);
    UState::RemoveFromParent();
}

void VariableUIController::ChooseTarget() {
    if (EventEditor::UI_VariablePanel* v = view(); v && v->m_var) ChooseName(this, v->m_var->m_valueBtn, false);
}

void VariableUIController::ChooseOperand() {
    if (EventEditor::UI_VariablePanel* v = view(); v && v->m_var) ChooseName(this, v->m_var->m_valueBtn2, false);
}

// The last argument is true for the switch button and false for the two variable buttons.
void VariableUIController::ChooseSwitch() {
    if (EventEditor::UI_VariablePanel* v = view()) ChooseName(this, v->m_switchBtn, true);
}
