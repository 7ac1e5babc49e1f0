/*
 * Edits the shared role list in place, one role at a time, with `lastIndex` naming the role whose
 * values are in the panel. RefreshView copies that role into the fields and RefreshData copies the
 * description and levels back, so RefreshData has to run before `lastIndex` moves. Career changes
 * and the results of the two child screens go straight into the record. Pausing and disposing both
 * collect the fields first and then save.
 */
#include "database_editor/roles/RoleUIController.h"

#include <algorithm>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "database_editor/roles/SEquiUIController.h"
#include "database_editor/roles/ShownRecordCalls.h"
#include "engine/log.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_RolePanel.h"
#include "ui_bindings/editor/UI_SEquiItem.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "world/payloads/SelectCharInfo.h"

RoleUIController::RoleUIController() = default;
RoleUIController::~RoleUIController() = default;

// The pointer goes into the vector's own storage, so adding or removing a role can invalidate it.
// Each handler fetches it again instead of keeping it, including those run when a child screen
// returns.
RoleModel* RoleUIController::currentModel() const {
    if (!roledata || lastIndex < 0 || lastIndex >= static_cast<int>(roledata->size())) return nullptr;
    return &(*roledata)[static_cast<size_t>(lastIndex)];
}

std::string RoleUIController::LoaderURL(const std::string& path) {
    // Four bracketed parts: the scheme, the sheet file, the placeholder and the cell number.
    // Folder and path are joined without a separator, so one of them has to supply it.
    return "[cutqtr://][file:///" + Config::CharacterLibFolder() + path + "][" + kPlaceholder + "][0]";
}

void RoleUIController::OnInit() {
    uiType = UIType::Normal;
    if (!view) {
        view = EventEditor::UI_RolePanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    // This shares the vector with SingleData instead of copying it, so an edit here is at once
    // visible to other users of that list.
    roledata = SingleData::roles;
    if (!view) {
        eng::Log::Error("the role panel cannot be built");
        return;
    }
    more_ = std::make_unique<MoreListController>(view->m_top ? view->m_top->m_moreList : nullptr, kSection);
    SetTitle(more_->ToString());
    if (view->m_loader) view->m_loader->AddListener(ui::Ev::Click, this, &RoleUIController::ClickLoader);
    // Ranges and the career choices are set up before RefreshView at the end, which assigns values
    // to these controls.
    for (EventEditor::UI_SliderInput* s : {view->m_startLevel, view->m_maxLevel})
        if (s) s->Init(kMinLevel, kMaxLevel, "#0");
    if (EventEditor::UI_DropdownList* c = view->m_career) {
        const ComboFill fill = SingleData::InitCareerDropBox();
        c->SetItems(fill.texts);
        c->SetValues(fill.values);
    }
    // The name input is handed over here together with the list and its buttons; RefreshData
    // writes no name.
    list_ = std::make_unique<ListOperate<RoleModel>>(view->m_list, view->m_addbtn, view->m_subbtn,
                                                     view->m_name ? view->m_name->m_title : nullptr, roledata,
                                                     ShownRecordCalls(this));
    if (ui::List* e = view->m_equilist) {
        // The renderer has to be in place before RefreshView sets the row count. Selection is off
        // because a tap on a slot opens a pop-up instead of marking the row.
        e->itemRenderer = [this](int i, ui::Object* row) { EquiRender(i, row); };
        e->selectionMode = ui::ListSelection::None;
        e->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "equi"), [this](ui::EventContext& ctx) {
            auto* row = ctx.DataAs<ui::Object*>();
            if (row && view && view->m_equilist) EquiClick(view->m_equilist->RowIndexOf(*row));
        });
    }
    if (view->m_career) view->m_career->AddListener(ui::Ev::Changed, this, &RoleUIController::CareerChange);
    lastIndex = 0;
    RefreshView();
}

void RoleUIController::ClickItem() {
    if (!view || !view->m_list) return;
    const int sel = view->m_list->selectedIndex();
    if (sel < 0 || sel == lastIndex) return;
    // The order matters: the fields still show the old role, so they are stored under the old
    // `lastIndex`. Moving the index first would write the old description and levels into the
    // newly selected role.
    RefreshData();
    lastIndex = sel;
    RefreshView();
}

void RoleUIController::RefreshView() {
    if (!view) return;
    RoleModel* r = currentModel();
    if (!r) {
        if (view->m_name) view->m_name->SetText("");
        if (view->m_descript) view->m_descript->SetText("");
        if (view->m_list) view->m_list->SetNumItems(0);
        if (view->m_equilist) view->m_equilist->SetNumItems(0);
        return;
    }
    // Runs before the record is read, so anything it adjusts is what the fields and the slot count
    // show.
    r->CheckData();
    if (view->m_loader) view->m_loader->SetURL(LoaderURL(r->path));
    if (view->m_name) view->m_name->SetText(r->name);
    if (view->m_descript) view->m_descript->SetText(r->descript);
    if (view->m_list) view->m_list->SetNumItems(static_cast<int>(roledata->size()));
    if (view->m_equilist) view->m_equilist->SetNumItems(static_cast<int>(r->equips.size()));
    if (view->m_career) view->m_career->SetValue(std::to_string(r->careerid));
    // Levels are stored from 0 and shown from 1: a stored 4 appears as 5.
    if (view->m_startLevel) view->m_startLevel->SetValue(static_cast<float>(r->slevel + 1));
    if (view->m_maxLevel) view->m_maxLevel->SetValue(static_cast<float>(r->elevel + 1));
}

void RoleUIController::RefreshData() {
    RoleModel* r = currentModel();
    if (!view || !r) return;
    if (view->m_descript) r->descript = view->m_descript->text();
    // The slider value is limited to 1 to 99 before the shift, so the record holds 0 to 98.
    if (view->m_startLevel) r->slevel = FieldRead::ClampToInt(view->m_startLevel->value, kMinLevel, kMaxLevel) - 1;
    if (view->m_maxLevel) r->elevel = FieldRead::ClampToInt(view->m_maxLevel->value, kMinLevel, kMaxLevel) - 1;
    // A start level above the top level is pulled down to it: entering 50 and 30 stores 29 for
    // both, and both show as 30 on the next refresh.
    if (r->elevel < r->slevel) r->slevel = r->elevel;
}

void RoleUIController::CareerChange() {
    RoleModel* r = currentModel();
    if (!view || !r || !view->m_career) return;
    // When the combo yields no number, the role keeps its career.
    if (auto id = FieldRead::ComboInt(view->m_career)) r->careerid = *id;
    // The slot names follow the new career's permissions; the ids stay.
    if (view->m_equilist) view->m_equilist->SetNumItems(static_cast<int>(r->equips.size()));
}

void RoleUIController::EquiRender(int index, ui::Object* row) {
    const RoleModel* r = currentModel();
    auto* item = dynamic_cast<EventEditor::UI_SEquiItem*>(row);
    if (!r || !item || index < 0 || index >= static_cast<int>(r->equips.size())) return;
    const SEquiModel& e = r->equips[static_cast<size_t>(index)];
    if (item->m_type && index < static_cast<int>(EventConst::equiname.size()))
        item->m_type->SetText(std::string(EventConst::equiname[static_cast<size_t>(index)]));
    if (item->m_lock) item->m_lock->SetVisible(e.freeze == 1);
    std::string name = kNone;
    // Equipment the career may not use in this slot is shown as kNone while its id stays in the
    // record, so changing back to a permitted career brings the name back. Slot 0 is looked up
    // among the weapons, the others among the armor.
    if (SingleData::IsCanEqui(r->careerid, e.id, index))
        name = index == 0 ? SingleData::GetWeaponName(e.id) : SingleData::GetArmorName(e.id);
    if (item->m_name) item->m_name->SetText(name);
    item->SetData(index);
}

void RoleUIController::EquiClick(int slot) {
    const RoleModel* r = currentModel();
    if (!r || slot < 0 || slot >= static_cast<int>(r->equips.size())) return;
    selectindex = slot;
    SEquiUIController::Info info;
    info.careerid = r->careerid;
    info.id = slot;
    info.freeze = r->equips[static_cast<size_t>(slot)].freeze;
    // The callback may run after this screen has gone or after another role is shown. It therefore
    // captures a handle and the role's index instead of a record pointer, and drops the result
    // unless both still fit.
    eng::Handle<RoleUIController> self(this);
    const int role = lastIndex;
    AddChildScreen(kEquiPop, info, [self, slot, role](const std::any& result) {
        RoleUIController* s = self.get();
        if (s && s->lastIndex == role) s->OnEquiChosen(slot, result);
    });
}

void RoleUIController::OnEquiChosen(int slot, const std::any& result) {
    // A result that is empty or of another type gives null here, and the slot stays as it was.
    const auto* chosen = std::any_cast<SEquiModel>(&result);
    RoleModel* r = currentModel();
    if (!chosen || !r || slot < 0 || slot >= static_cast<int>(r->equips.size())) return;
    r->equips[static_cast<size_t>(slot)].freeze = chosen->freeze;
    r->equips[static_cast<size_t>(slot)].id = chosen->id;
    if (view && view->m_equilist) view->m_equilist->RefreshVirtualList();
}

void RoleUIController::ClickLoader() {
    const RoleModel* r = currentModel();
    if (!r) return;
    eng::Handle<RoleUIController> self(this);
    const int role = lastIndex;
    // The request names the current sheet with cell 0 and sheets only. The callback is guarded by
    // handle and role index as in EquiClick.
    PushScreen(kCharPicker, SelectCharInfo(Config::CharacterLibFolder(), r->path, 0, SelectCharInfo::kSheetsOnly),
               [self, role](const std::any& result) {
                   RoleUIController* s = self.get();
                   if (s && s->lastIndex == role) s->OnCharChosen(result);
               });
}

void RoleUIController::OnCharChosen(const std::any& result) {
    const auto* chosen = std::any_cast<SelectCharInfo>(&result);
    RoleModel* r = currentModel();
    if (!chosen || !r) return;
    // Only the path is taken; the returned cell index is ignored because LoaderURL is fixed to
    // cell 0.
    r->path = chosen->selectpath;
    if (view && view->m_loader) view->m_loader->SetURL(LoaderURL(r->path));
}

// Does not collect the fields itself, so callers run RefreshData first or the latest description
// and levels are left out. A failure is logged, shown to the user and returned as false.
bool RoleUIController::Save() {
    if (DataManager::Inst().Save<RoleDataServer>()) return true;
    eng::Log::Error("the role list was not saved");
    PopupManager::ShowMessage(kSaveFailed);
    return false;
}

void RoleUIController::OnPause(bool paused) {
    // The phone may end a paused application without a release.
    if (!paused) return;
    RefreshData();
    Save();
}

void RoleUIController::OnDispose() {
    // Reads the panel's fields, so it comes before the base class disposes the screen. The list
    // helpers were built on the panel's widgets and are released before that too.
    RefreshData();
    Save();
    list_.reset();
    more_.reset();
    BaseController::OnDispose();
}
