#include "events/edit/DecideUIController.h"

#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/LogicCommandScreens.h"
#include "shell/ui/PopupManager.h"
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

namespace {

int PageOf(const ui::Controller* c) { return c ? c->selectedIndex() : 0; }

// The count group of kinds 4 to 6.
EventEditor::UI_Component4* CountGroup(EventEditor::UI_DecidePanel* v, int kind) {
    switch (kind) {
        case 4: return v->m_goods;
        case 5: return v->m_weapon;
        case 6: return v->m_armor;
        default: return nullptr;
    }
}

}  // namespace

EventEditor::UI_DecidePanel* DecideUIController::view() const {
    return dynamic_cast<EventEditor::UI_DecidePanel*>(mview.get());
}

void DecideUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_DecidePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    model = EditRecord::Take<DecideModel>(data);
    if (!model) model = std::make_shared<DecideModel>();
    Pad(model->parm, 6);
    EventEditor::UI_DecidePanel* v = view();
    if (!v) {
        eng::Log::Error("the condition panel cannot be built");
        return;
    }
    if (auto* var = v->m_var) {
        if (var->m_btn1) var->m_btn1->AddListener(ui::Ev::Click, this, &DecideUIController::ChooseFirst);
        if (var->m_btn2) var->m_btn2->AddListener(ui::Ev::Click, this, &DecideUIController::ChooseSecond);
        if (var->m_n82) var->m_n82->AddListener(ui::Ev::Click, this, &DecideUIController::CompareModeClick);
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
    switch (p[0]) {
        case 0:
            if (!var) break;
            ShowName(var->m_btn1, p[1], false);
            ShowCombo(var->m_odrop, p[2]);
            ShowNumber(var->m_input, p[3]);
            if (p[4] == 1) ShowName(var->m_btn2, p[3], false);
            if (var->m_c1) var->m_c1->SetSelectedIndexSilently(p[4] == 1 ? 1 : 0);
            break;
        case 1:
            ShowName(v->m_switchBtn, p[1], true);
            SetCheck(v->m_switchCheck, p[2] == 1);
            break;
        case 2:
            ShowCombo(v->m_singleDrop, p[1]);
            SetCheck(v->m_singlesCheck, p[2] == 1);
            break;
        case 3:
            SetCheck(v->m_timerODrop, p[2] == 1);
            ShowNumber(v->m_timerInput, p[3]);
            break;
        case 4:
        case 5:
        case 6:
            if (EventEditor::UI_Component4* g = CountGroup(v, p[0])) {
                ShowCombo(g->m_drop, p[1]);
                SetCheck(g->m_odrop, p[2] == 1);
                ShowNumber(g->m_input, p[3]);
            }
            break;
        case 7:
            SetCheck(v->m_goldODrop, p[2] == 1);
            ShowNumber(v->m_goldInput, p[3]);
            break;
        case 8:
            ShowCombo(v->m_roleSelect, p[1]);
            break;
        default:
            break;
    }
    SetCheck(v->m_elseBtn, p[5] == 1);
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
        SetCheck(var->m_n82, PageOf(var->m_c1) == 1);
        if (var->m_n82) var->m_n82->SetTitle(kCompareWithVariable);
    }
}

void DecideUIController::CompareModeClick() {
    EventEditor::UI_DecidePanel* v = view();
    EventEditor::UI_Component2* var = v ? v->m_var : nullptr;
    if (!var || !var->m_c1) return;
    var->m_c1->SetSelectedIndex(CheckState(var->m_n82));
}

void DecideUIController::ClickComfirm() {
    EventEditor::UI_DecidePanel* v = view();
    if (!v) return;
    std::vector<int>& p = model->parm;
    p[0] = PageOf(v->m_c1);
    switch (p[0]) {
        case 0: {
            EventEditor::UI_Component2* var = v->m_var;
            if (!var) return;
            auto first = Held(var->m_btn1);
            if (!first) {
                PopupManager::ShowMessage(kChooseVariable);
                return;
            }
            p[1] = *first;
            ReadCombo(var->m_odrop, p[2]);
            p[4] = PageOf(var->m_c1);
            if (p[4] == 1) {
                auto second = Held(var->m_btn2);
                if (!second) {
                    PopupManager::ShowMessage(kChooseVariable);
                    return;
                }
                p[3] = *second;
            } else {
                p[3] = ReadNumber(var->m_input);
            }
            break;
        }
        case 1: {
            auto sw = Held(v->m_switchBtn);
            if (!sw) {
                PopupManager::ShowMessage(kChooseSwitch);
                return;
            }
            p[1] = *sw;
            p[2] = CheckState(v->m_switchCheck);
            break;
        }
        case 2:
            ReadCombo(v->m_singleDrop, p[1]);
            p[2] = CheckState(v->m_singlesCheck);
            break;
        case 3:
            p[2] = CheckState(v->m_timerODrop);
            p[3] = ReadNumber(v->m_timerInput);
            break;
        case 4:
        case 5:
        case 6:
            if (EventEditor::UI_Component4* g = CountGroup(v, p[0])) {
                ReadCombo(g->m_drop, p[1]);
                p[2] = CheckState(g->m_odrop);
                p[3] = ReadNumber(g->m_input);
            }
            break;
        case 7:
            p[2] = CheckState(v->m_goldODrop);
            p[3] = ReadNumber(v->m_goldInput);
            break;
        case 8:
            ReadCombo(v->m_roleSelect, p[1]);
            break;
        default:
            break;
    }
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

void DecideUIController::ChooseSwitch() {
    if (EventEditor::UI_DecidePanel* v = view()) ChooseName(this, v->m_switchBtn, true);
}
