#include "events/edit/VariableUIController.h"

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/LogicCommandScreens.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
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

int PageOf(const ui::Controller* c) { return c ? c->selectedIndex() : 0; }

// The map lookups of a constant or variable operand; the first, "the value
// itself", has an empty name in the list texts and a visible one here.
void FillMapLookups(ui::ComboBox* combo) {
    FillTable(combo, EventConst::VarMapString);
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
    model = EditRecord::Take<VariableModel>(data);
    if (!model) model = std::make_shared<VariableModel>();
    Pad(model->parm, 6);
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
    ShowNoName(v->m_switchBtn);
    RefreshView();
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
    EventEditor::UI_Component1* var = v->m_var;
    // The variable group shows the stored operation for kind 0, and that of a
    // new record otherwise: the first variable set to the constant 0.
    const bool isVar = p[0] == 0;
    if (var) {
        ShowCombo(var->m_OperateDrop, isVar ? p[1] : 0);
        // A target outside the list is shown as the first variable.
        int target = isVar ? p[2] : 0;
        if (!FieldRead::NameAt(*SingleData::variables, target)) target = 0;
        ShowName(var->m_valueBtn, target, false);
        ShowCombo(var->m_typeDrop, isVar ? p[3] : kConstant);
        if (isVar) {
            VarTypeInit();
            SetTypeData();
        } else {
            if (var->m_c1) var->m_c1->SetSelectedIndexSilently(kConstant);
            ShowNumber(var->m_valueInput1, 0);
            FillMapLookups(var->m_valueDrop2);
            ShowCombo(var->m_valueDrop2, 0);
        }
    }
    switch (p[0]) {
        case 1: {
            SetCheck(v->m_switchCheck, p[1] == 1);
            int sw = p[2];
            if (!FieldRead::NameAt(*SingleData::switches, sw)) sw = 0;
            ShowName(v->m_switchBtn, sw, true);
            break;
        }
        case 2:
            SetCheck(v->m_singleCheck, p[1] == 1);
            ShowCombo(v->m_SingleDrop, p[2]);
            break;
        case 3:
            SetCheck(v->m_timerCheck, p[1] == 1);
            ShowNumber(v->m_timeInput, p[2]);
            break;
        case 4:
            SetCheck(v->m_goodODrop, p[1] == 1);
            ShowCombo(v->m_goodDrop, p[2]);
            ShowNumber(v->m_goodInput, p[3]);
            break;
        case 5:
            SetCheck(v->m_weaponODrop, p[1] == 1);
            ShowCombo(v->m_weaponDrop, p[2]);
            ShowNumber(v->m_weaponInput, p[3]);
            break;
        case 6:
            SetCheck(v->m_armorODrop, p[1] == 1);
            ShowCombo(v->m_armorDrop, p[2]);
            ShowNumber(v->m_armorInput, p[3]);
            break;
        case 7:
            SetCheck(v->m_goldODrop, p[1] == 1);
            ShowNumber(v->m_goldInput, p[2]);
            break;
        case 8:
            ShowCombo(v->m_roleSelect, p[1]);
            break;
        default:
            break;
    }
    ShowChecks();
}

void VariableUIController::ShowChecks() {
    EventEditor::UI_VariablePanel* v = view();
    if (!v) return;
    for (ui::Button* b : {v->m_goodODrop, v->m_weaponODrop, v->m_armorODrop, v->m_goldODrop})
        TitleByState(b, kAdd, kRemove);
}

void VariableUIController::VarTypeInit() {
    EventEditor::UI_VariablePanel* v = view();
    EventEditor::UI_Component1* var = v ? v->m_var : nullptr;
    if (!var) return;
    const std::vector<int>& p = model->parm;
    auto kind = FieldRead::ComboInt(var->m_typeDrop);
    if (!kind || *kind < 0 || *kind >= kOperands) return;
    if (var->m_c1) var->m_c1->SetSelectedIndexSilently(*kind);
    switch (*kind) {
        case kConstant:
            ShowNumber(var->m_valueInput1, p[4]);
            FillMapLookups(var->m_valueDrop2);
            break;
        case kVariable: {
            int operand = p[4];
            if (!FieldRead::NameAt(*SingleData::variables, operand)) operand = 0;
            ShowName(var->m_valueBtn2, operand, false);
            FillMapLookups(var->m_valueDrop2);
            break;
        }
        case kRandom:
            ShowNumber(var->m_valueInput1, p[4]);
            ShowNumber(var->m_valueInput2, p[5]);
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

void VariableUIController::SetTypeData() {
    EventEditor::UI_VariablePanel* v = view();
    EventEditor::UI_Component1* var = v ? v->m_var : nullptr;
    if (!var) return;
    const std::vector<int>& p = model->parm;
    switch (PageOf(var->m_c1)) {
        case kConstant:
            ShowNumber(var->m_valueInput1, p[4]);
            ShowCombo(var->m_valueDrop2, p[5]);
            break;
        case kVariable:
            ShowCombo(var->m_valueDrop2, p[5]);
            break;
        case kRandom:
            ShowNumber(var->m_valueInput1, p[4]);
            ShowNumber(var->m_valueInput2, p[5]);
            break;
        case kItemCount:
        case kGameValue:
            ShowCombo(var->m_valueDrop1, p[4]);
            break;
        case kEventValue:
        case kRoleValue:
            ShowCombo(var->m_valueDrop1, p[4]);
            ShowCombo(var->m_valueDrop2, p[5]);
            break;
        default:
            break;
    }
}

bool VariableUIController::SetVariableData() {
    EventEditor::UI_VariablePanel* v = view();
    EventEditor::UI_Component1* var = v ? v->m_var : nullptr;
    if (!var) return true;
    std::vector<int>& p = model->parm;
    switch (PageOf(var->m_c1)) {
        case kConstant:
            p[4] = ReadNumber(var->m_valueInput1);
            ReadCombo(var->m_valueDrop2, p[5]);
            break;
        case kVariable: {
            auto operand = Held(var->m_valueBtn2);
            if (!operand) return false;
            p[4] = *operand;
            ReadCombo(var->m_valueDrop2, p[5]);
            break;
        }
        case kRandom:
            p[4] = ReadNumber(var->m_valueInput1);
            p[5] = ReadNumber(var->m_valueInput2);
            break;
        case kItemCount:
        case kGameValue:
            ReadCombo(var->m_valueDrop1, p[4]);
            break;
        case kEventValue:
        case kRoleValue:
            ReadCombo(var->m_valueDrop1, p[4]);
            ReadCombo(var->m_valueDrop2, p[5]);
            break;
        default:
            break;
    }
    return true;
}

void VariableUIController::ClickComfirm() {
    EventEditor::UI_VariablePanel* v = view();
    if (!v) return;
    std::vector<int>& p = model->parm;
    p[0] = PageOf(v->m_c1);
    switch (p[0]) {
        case 0: {
            EventEditor::UI_Component1* var = v->m_var;
            if (!var) return;
            ReadCombo(var->m_OperateDrop, p[1]);
            auto target = Held(var->m_valueBtn);
            if (!target) {
                PopupManager::ShowMessage(kChooseVariable);
                return;
            }
            p[2] = *target;
            p[3] = PageOf(var->m_c1);
            if (!SetVariableData()) {
                PopupManager::ShowMessage(kChooseVariable);
                return;
            }
            break;
        }
        case 1: {
            p[1] = CheckState(v->m_switchCheck);
            auto sw = Held(v->m_switchBtn);
            if (!sw) {
                PopupManager::ShowMessage(kChooseSwitch);
                return;
            }
            p[2] = *sw;
            break;
        }
        case 2:
            p[1] = CheckState(v->m_singleCheck);
            ReadCombo(v->m_SingleDrop, p[2]);
            break;
        case 3:
            p[1] = CheckState(v->m_timerCheck);
            p[2] = ReadNumber(v->m_timeInput);
            break;
        case 4:
            p[1] = CheckState(v->m_goodODrop);
            ReadCombo(v->m_goodDrop, p[2]);
            p[3] = ReadNumber(v->m_goodInput);
            break;
        case 5:
            p[1] = CheckState(v->m_weaponODrop);
            ReadCombo(v->m_weaponDrop, p[2]);
            p[3] = ReadNumber(v->m_weaponInput);
            break;
        case 6:
            p[1] = CheckState(v->m_armorODrop);
            ReadCombo(v->m_armorDrop, p[2]);
            p[3] = ReadNumber(v->m_armorInput);
            break;
        case 7:
            p[1] = CheckState(v->m_goldODrop);
            p[2] = ReadNumber(v->m_goldInput);
            break;
        case 8:
            ReadCombo(v->m_roleSelect, p[1]);
            break;
        default:
            break;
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

void VariableUIController::ChooseSwitch() {
    if (EventEditor::UI_VariablePanel* v = view()) ChooseName(this, v->m_switchBtn, true);
}
