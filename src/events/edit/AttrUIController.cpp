/*
 * Edits one command stored as a list of integers, parm, whose entry 0 is the kind and picks the
 * panel's page. OnInit takes the record from data, wires the widgets and has RefreshView show it;
 * ClickComfirm reads the chosen page back and puts the answer in data. Kinds 0 to 3 share one
 * layout, shown by signView and read by signModel, which must agree: entry 1 is the add or remove
 * check, 2 the value page, 3 the amount. The equipment kind uses entries 1 to 3 for role, slot and
 * item instead.
 */
#include "events/edit/AttrUIController.h"

#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/LogicCommandScreens.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_ASCV.h"
#include "ui_bindings/editor/UI_AttrPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_TRCheckBtn.h"
#include "ui_bindings/editor/UI_TextCheckBtn.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

using namespace logicedit;

namespace {

// A value group's amount: the number on page 0, the chosen variable on page 1.
Fields Amount(EventEditor::UI_ASCV* vv, int page) {
    // Both pages use entry 3, so its meaning depends on the page in entry 2.
    if (page == 1) return {Field::Name(vv->m_valueBtn, 3, false, false)};
    return {Field::Number(vv->m_valueInput, 3)};
}

}  // namespace

// Null when there is no view or it is of another type, so callers test it.
EventEditor::UI_AttrPanel* AttrUIController::view() const {
    return dynamic_cast<EventEditor::UI_AttrPanel*>(mview.get());
}

// The equipment kind and unknown kinds have no group and give null, which the methods taking a
// group accept.
EventEditor::UI_ASCV* AttrUIController::Group(int kind) const {
    EventEditor::UI_AttrPanel* v = view();
    if (!v) return nullptr;
    switch (kind) {
        case 0: return v->m_hp;
        case 1: return v->m_exp;
        case 2: return v->m_lv;
        case 3: return v->m_pow;
        default: return nullptr;
    }
}

void AttrUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_AttrPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    // Must come before RefreshView, which reads parm through model. The panel uses entries 0 to 4.
    model = RecordOf<AttrModel>(data, 5);
    EventEditor::UI_AttrPanel* v = view();
    if (!v) {
        eng::Log::Error("the attribute panel cannot be built");
        return;
    }
    // Binding resets the variable names, so it comes before RefreshView shows the stored ones.
    for (int k = 0; k < 4; ++k) BindGroup(Group(k));
    if (v->m_wdrop) v->m_wdrop->AddListener(ui::Ev::Changed, this, &AttrUIController::SlotChanged);
    RefreshView();
}

void AttrUIController::BindGroup(EventEditor::UI_ASCV* vv) {
    if (!vv) return;
    InitNumber(vv->m_valueInput, 1, kValueMax);
    ShowNoName(vv->m_valueBtn);
    // The listeners hold handles, not raw pointers, and test them on each click, so a click after
    // the panel or group is gone does nothing.
    ui::Handle<EventEditor::UI_ASCV> group(vv);
    eng::Handle<AttrUIController> self(this);
    if (vv->m_valueBtn)
        vv->m_valueBtn->SetListener(ui::Ev::Click, [self, group](ui::EventContext&) {
            if (AttrUIController* s = self.get())
                if (EventEditor::UI_ASCV* g = group.get()) ChooseName(s, g->m_valueBtn, false);
        });
    // The check beside the number switches the group to a variable.
    if (vv->m_n1)
        vv->m_n1->SetListener(ui::Ev::Click, [group](ui::EventContext&) {
            // The check's state serves directly as the page index: 1 is the variable page.
            if (EventEditor::UI_ASCV* g = group.get())
                if (g->m_c1) g->m_c1->SetSelectedIndex(CheckState(g->m_n1));
        });
    ShowGroupChecks(vv);
}

void AttrUIController::ShowGroupChecks(EventEditor::UI_ASCV* vv) {
    if (!vv) return;
    TitleByState(vv->m_addsub, kAdd, kRemove);
    // The reverse of the click listener: the check follows the page.
    SetCheck(vv->m_n1, PageOf(vv->m_c1) == 1);
    if (vv->m_n1) vv->m_n1->SetTitle(kUseVariable);
}

void AttrUIController::RefreshView() {
    EventEditor::UI_AttrPanel* v = view();
    if (!v) return;
    const std::vector<int>& p = model->parm;
    // Filled for every kind, because EquiChange needs a role to find a career, even if the user
    // only later turns to equipment.
    Fill(v->m_rdrop, SingleData::InitRoleDropBox(false));
    ShowCombo(v->m_rdrop, 0);
    if (v->m_c1) v->m_c1->SetSelectedIndexSilently(p[0]);
    // Opening a command of another kind never warns about a career the user
    // is not editing.
    const bool equip = p[0] == kEquipKind;
    switch (p[0]) {
        case 0:
        case 1:
        case 2:
            signView(Group(p[0]));
            break;
        case 3:
            signView(v->m_pow);
            ShowCombo(v->m_pdrop, p[4]);
            break;
        case kEquipKind:
            ShowCombo(v->m_rdrop, p[1]);
            ShowCombo(v->m_wdrop, p[2]);
            break;
        default:
            break;
    }
    // EquiChange reads the role and slot from their lists, so these are set before it. It also
    // refills the item list, so the stored item can be selected only afterwards.
    EquiChange(equip);
    if (equip) ShowCombo(v->m_nodrop, p[3]);
}

// With parm {1, 1, 0, 50}, the group for kind 1 opens on the number page with 50 and its check set
// from the 1.
void AttrUIController::signView(EventEditor::UI_ASCV* vv) {
    if (!vv) return;
    const std::vector<int>& p = model->parm;
    // Any stored value other than 1 falls back to the number page.
    const int page = p[2] == 1 ? 1 : 0;
    if (vv->m_c1) vv->m_c1->SetSelectedIndexSilently(page);
    Fields shown = Amount(vv, page);
    shown.push_back(Field::Check(vv->m_addsub, 1));
    ShowFields(shown, p);
    ShowGroupChecks(vv);
}

// False means the amount was refused; entries 1 and 2 are already written by then. A missing group
// counts as success and leaves parm alone.
bool AttrUIController::signModel(EventEditor::UI_ASCV* vv) {
    if (!vv) return true;
    std::vector<int>& p = model->parm;
    p[1] = CheckState(vv->m_addsub);
    // Stored before the amount is read, because it decides which widget Amount reads.
    p[2] = PageOf(vv->m_c1);
    return ReadFields(Amount(vv, p[2]), p);
}

void AttrUIController::SlotChanged() { EquiChange(true); }

// Goes from the chosen role to its career, then lists the items for that career and slot. With no
// role or career the old list stays, and toast decides whether the user is told.
void AttrUIController::EquiChange(bool toast) {
    EventEditor::UI_AttrPanel* v = view();
    if (!v) return;
    const RoleModel* role = nullptr;
    if (auto id = FieldRead::ComboInt(v->m_rdrop)) role = SingleData::GetRole(*id);
    const CareerModel* career = role ? SingleData::GetCareer(role->careerid) : nullptr;
    if (!career) {
        if (toast) PopupManager::ShowMessage(kNoCareer);
        return;
    }
    // Slot 0, or no selection, lists weapons; another slot, say 2, lists the armour for slot 2.
    const int slot = FieldRead::ComboInt(v->m_wdrop).value_or(0);
    if (slot == 0)
        Fill(v->m_nodrop, SingleData::InitWeaponDropBox(true, career->id));
    else
        Fill(v->m_nodrop, SingleData::InitArmorDropBox(slot, true, career->id));
}

void AttrUIController::ClickComfirm() {
    EventEditor::UI_AttrPanel* v = view();
    if (!v) return;
    std::vector<int>& p = model->parm;
    p[0] = PageOf(v->m_c1);
    switch (p[0]) {
        case 0:
        case 1:
        case 2:
        case 3:
            // A refused amount keeps the panel open and data unchanged, though model already holds
            // the new kind.
            if (!signModel(Group(p[0]))) return;
            if (p[0] == 3) ReadCombo(v->m_pdrop, p[4]);
            break;
        case kEquipKind:
            ReadFields({Field::Combo(v->m_rdrop, 1), Field::Combo(v->m_wdrop, 2), Field::Combo(v->m_nodrop, 3)}, p);
            break;
        default:
            break;
    }
    // An unknown kind also gets here, with only entry 0 rewritten.
    data = EditRecord::Answer(model);
    UState::RemoveFromParent();
}
