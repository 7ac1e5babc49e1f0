/*
 * Shows one career at a time and writes each confirmed pop-up answer into the shared career list.
 * lastIndex names the career shown, and handlers fetch it again through currentModel instead of
 * keeping a pointer. Pop-ups receive the present values and answer through a callback that checks
 * the screen still exists and still shows the same career. The handler then changes the model and
 * updates the widget concerned, while RefreshView redraws everything after a change of career.
 * Changes stay in memory until Save, which runs on pause and on disposal.
 */
#include "database_editor/careers/CareerUIController.h"

#include <cstdio>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "database_editor/careers/AttrPopUIController.h"
#include "database_editor/careers/DrawData.h"
#include "database_editor/roles/ShownRecordCalls.h"
#include "engine/log.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CareerPanel.h"
#include "ui_bindings/editor/UI_EquipmentItem.h"
#include "ui_bindings/editor/UI_GraphicBtn.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_SkillEditPop.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "ui_bindings/editor/UI_textBtn.h"

namespace {

// The row index of a list click.
int RowOf(ui::List* list, ui::EventContext& e) {
    // The click event carries the row object itself. When it is missing the result is -1, which
    // both click handlers reject.
    auto* row = e.DataAs<ui::Object*>();
    return list && row ? list->RowIndexOf(*row) : -1;
}

}  // namespace

// Defined here because the header only forward-declares DrawData, which the array of unique_ptr
// must be able to destroy.
CareerUIController::CareerUIController() = default;
CareerUIController::~CareerUIController() = default;

// Returns null for an empty list or an index out of range. The pointer goes into the vector, so it
// must not be kept while careers can be added or removed.
CareerModel* CareerUIController::currentModel() const {
    if (!careerdata || lastIndex < 0 || lastIndex >= static_cast<int>(careerdata->size())) return nullptr;
    return &(*careerdata)[static_cast<size_t>(lastIndex)];
}

// Joins at most the first three values: {30, 20, 10, 5} gives "30,20,10", and an empty list gives
// an empty text.
std::string CareerUIController::ExpText(const std::vector<int>& exps) {
    std::string s;
    for (size_t i = 0; i < exps.size() && i < 3; ++i) s += (i ? "," : "") + std::to_string(exps[i]);
    return s;
}

// Puts a two-digit row number, counted from 1, before the slot name: index 4 gives "05" and the
// name. A type outside equiname leaves just the number.
std::string CareerUIController::EquiTypeText(int index, int type) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", index + 1);
    const bool known = type >= 0 && type < static_cast<int>(EventConst::equiname.size());
    return buf + (known ? std::string(EventConst::equiname[static_cast<size_t>(type)]) : std::string());
}

// Captures the career index when the pop-up opens. If it opened on career 2 and career 3 is shown
// when the answer comes, the answer is dropped instead of overwriting the wrong career. The handle
// covers a screen that has gone in the meantime.
std::function<void(const std::any&)> CareerUIController::ForShown(void (CareerUIController::*m)(const std::any&)) {
    eng::Handle<CareerUIController> self(this);
    const int career = lastIndex;
    return [self, career, m](const std::any& r) {
        CareerUIController* s = self.get();
        if (s && s->lastIndex == career) (s->*m)(r);
    };
}

void CareerUIController::OnInit() {
    uiType = UIType::Normal;
    if (!view) {
        view = EventEditor::UI_CareerPanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    // Shares the list instead of copying it, so the edits made here are at once visible to
    // everyone holding SingleData::careers.
    careerdata = SingleData::careers;
    if (!view) {
        eng::Log::Error("the career panel cannot be built");
        return;
    }
    more_ = std::make_unique<MoreListController>(view->m_top ? view->m_top->m_moreList : nullptr, kSection);
    SetTitle(more_->ToString());
    list_ = std::make_unique<ListOperate<CareerModel>>(view->m_list, view->m_addbtn, view->m_subbtn,
                                                       view->m_name ? view->m_name->m_title : nullptr, careerdata,
                                                       ShownRecordCalls(this));
    if (ui::List* a = view->m_attrlist) {
        a->itemRenderer = [this](int i, ui::Object* row) { RendererAttribute(i, row); };
        // The rows only open the pop-up, so none stays selected; the index comes from the click
        // event.
        a->selectionMode = ui::ListSelection::None;
        a->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "attr"), [this](ui::EventContext& e) {
            if (view) ClickAttrItem(RowOf(view->m_attrlist, e));
        });
    }
    if (view->m_expBtn) view->m_expBtn->AddListener(ui::Ev::Click, this, &CareerUIController::ClickExp);
    if (ui::List* s = view->m_skilllist) {
        s->itemRenderer = [this](int i, ui::Object* row) { EquiRender(i, row); };
        // Rows of a virtual list are reused for other entries, so EquiRender has to set everything
        // a row shows each time.
        s->SetVirtual();
        s->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "equi"), [this](ui::EventContext& e) {
            if (view) ClickEqui(RowOf(view->m_skilllist, e));
        });
    }
    if (view->m_addskill) view->m_addskill->AddListener(ui::Ev::Click, this, &CareerUIController::ClickAddSkill);
    if (view->m_edit) {
        view->m_edit->SetVisible(false);
        if (ui::List* menu = view->m_edit->m_optionPop) {
            menu->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "menu"), [this](ui::EventContext& e) {
                auto* row = e.DataAs<ui::Object*>();
                // The menu entry is recognised by its displayed text, so the labels must equal
                // kEdit and kDelete exactly.
                if (row && *row) EditClick((*row)->text());
            });
        }
    }
    // Index 0 is fine for an empty list too: currentModel then returns null and RefreshView clears
    // the lists.
    lastIndex = 0;
    RefreshView();
}

void CareerUIController::ClickItem() {
    if (!view || !view->m_list) return;
    const int sel = view->m_list->selectedIndex();
    // Selecting the career already shown, or nothing, causes no redraw.
    if (sel < 0 || sel == lastIndex) return;
    // Every field but the name is written by its pop-up: nothing to store.
    lastIndex = sel;
    RefreshView();
}

void CareerUIController::RefreshView() {
    if (!view) return;
    CareerModel* c = currentModel();
    if (!c) {
        if (view->m_name) view->m_name->SetText("");
        if (view->m_list) view->m_list->SetNumItems(0);
        if (view->m_attrlist) view->m_attrlist->SetNumItems(0);
        if (view->m_skilllist) view->m_skilllist->SetNumItems(0);
        return;
    }
    // Runs before the curves, permissions and experience values are read, so the row counts below
    // come from the data it leaves behind.
    c->CheckData();
    if (view->m_attrlist) {
        view->m_attrlist->SetNumItems(static_cast<int>(c->param.size()));
        // Rows that stay are drawn again with the new career's curves.
        view->m_attrlist->RefreshVirtualList();
    }
    if (view->m_skilllist) view->m_skilllist->SetNumItems(static_cast<int>(c->equis.size()));
    if (view->m_name) view->m_name->SetText(c->name);
    if (view->m_expBtn) view->m_expBtn->SetTitle(ExpText(c->exps));
}

void CareerUIController::RendererAttribute(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_GraphicBtn*>(row);
    CareerModel* c = currentModel();
    if (!item || !c || index < 0 || index >= kAttrCount || index >= static_cast<int>(c->param.size())) return;
    // One drawing per attribute, made the first time its row is rendered and sized to that row's
    // graphic. The texture is attached only then, so attribute i has to stay in the same row
    // object; later calls just give the drawing new data.
    std::unique_ptr<DrawData>& d = drawdata[static_cast<size_t>(index)];
    if (!d && item->m_Graphic) {
        d = std::make_unique<DrawData>(static_cast<int>(item->m_Graphic->width()), static_cast<int>(item->m_Graphic->height()));
        item->m_Graphic->SetTexture(d->texture());
    }
    if (item->m_title) item->m_title->SetText(std::string(EventConst::attrname[static_cast<size_t>(index)]));
    item->SetData(index);
    // Points the thumbnail at the curve of the career shown now. The scale follows the attribute,
    // 9999 for index 0 and 999 for the rest, as in the pop-up, so both draw the same shape.
    if (d)
        d->Init(kLevels, index == 0 ? AttrPopUIController::kLifeMax : AttrPopUIController::kOtherMax,
                &c->param[static_cast<size_t>(index)], Config::attrColor[static_cast<size_t>(index)]);
}

void CareerUIController::ClickAttrItem(int index) {
    const CareerModel* c = currentModel();
    // Also guarantees that the pop-up gets at least one curve, which its OnEnter needs to clamp
    // the selected page to 0 .. size - 1.
    if (!c || index < 0 || index >= static_cast<int>(c->param.size())) return;
    AttrPopUIController::Info info;
    info.select = index;
    info.data = c->param;  // a copy: the career changes only on confirm
    AddChildScreen(kAttrPop, info, ForShown(&CareerUIController::OnAttrResult));
}

void CareerUIController::OnAttrResult(const std::any& result) {
    // The pointer form of any_cast gives null for an empty or differently typed answer, so a
    // pop-up that returned no curves changes nothing.
    const auto* p = std::any_cast<std::vector<std::vector<int>>>(&result);
    CareerModel* c = currentModel();
    if (!p || !c) return;
    c->param = *p;
    // The assignment may have moved the curves in memory. Rendering the rows again hands each
    // DrawData the current address as well as the new picture.
    if (view && view->m_attrlist) view->m_attrlist->RefreshVirtualList();
}

void CareerUIController::ClickExp() {
    const CareerModel* c = currentModel();
    if (!c) return;
    AddChildScreen(kExpPop, c->exps, ForShown(&CareerUIController::OnExpResult));
}

void CareerUIController::OnExpResult(const std::any& result) {
    const auto* e = std::any_cast<std::vector<int>>(&result);
    CareerModel* c = currentModel();
    if (!e || !c) return;
    c->exps = *e;
    if (view && view->m_expBtn) view->m_expBtn->SetTitle(ExpText(c->exps));
}

void CareerUIController::EquiRender(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_EquipmentItem*>(row);
    const CareerModel* c = currentModel();
    if (!item || !c || index < 0 || index >= static_cast<int>(c->equis.size())) return;
    const CanEqui& e = c->equis[static_cast<size_t>(index)];
    if (item->m_type) item->m_type->SetText(EquiTypeText(index, e.type));
    // The type decides which table the id belongs to, so the same id names a weapon for type 0 and
    // an armor for any other type.
    if (item->m_name) item->m_name->SetText(e.type == 0 ? SingleData::GetWeaponName(e.id) : SingleData::GetArmorName(e.id));
    item->SetData(index);
}

void CareerUIController::ClickEqui(int index) {
    if (!view || !view->m_edit || index < 0) return;
    // Remembered for EditClick, which learns only the menu entry and not the row it was opened on.
    lastselect = index;
    ui::Root* root = ui::Root::Get();
    // A tap on a row while the menu is open closes it, whichever row was tapped; another tap opens
    // it again.
    if (root->IsPopup(view->m_edit)) {
        HideEdit();
        return;
    }
    view->m_edit->SetVisible(true);
    // A row scrolled out of a virtual list may have no object, in which case the menu is placed by
    // the list itself.
    ui::Object* target = view->m_skilllist ? view->m_skilllist->GetRowAt(index) : nullptr;
    root->ShowPopup(view->m_edit, target ? target : view->m_skilllist, false);
}

// Can be called when the menu is not open, as OnDispose does.
void CareerUIController::HideEdit() {
    if (!view || !view->m_edit) return;
    ui::Root::Get()->HidePopup(view->m_edit);
    view->m_edit->SetVisible(false);
    // Back under the view, which owns it.
    if (!view->m_edit->parent()) view->AddChild(view->m_edit);
}

void CareerUIController::EditClick(const std::string& entry) {
    HideEdit();
    CareerModel* c = currentModel();
    if (!c || lastselect < 0 || lastselect >= static_cast<int>(c->equis.size())) return;
    if (entry == kEdit) {
        eng::Handle<CareerUIController> self(this);
        // Copied now because lastselect changes with the next tap. ForShown does not fit here,
        // since OnEquiResult also needs the row.
        const int career = lastIndex, index = lastselect;
        AddChildScreen(kCanEquiPop, c->equis[static_cast<size_t>(lastselect)], [self, career, index](const std::any& r) {
            CareerUIController* s = self.get();
            if (s && s->lastIndex == career) s->OnEquiResult(index, r);
        });
    } else if (entry == kDelete) {
        // With three permissions and lastselect 1, the third moves to index 1. The range check
        // above keeps a leftover index from reaching past the shortened list.
        c->equis.erase(c->equis.begin() + lastselect);
        if (view && view->m_skilllist) view->m_skilllist->SetNumItems(static_cast<int>(c->equis.size()));
    }
}

void CareerUIController::OnEquiResult(int index, const std::any& result) {
    const auto* e = std::any_cast<CanEqui>(&result);
    CareerModel* c = currentModel();
    // The index dates from when the pop-up opened, so it is checked again against the present
    // length.
    if (!e || !c || index < 0 || index >= static_cast<int>(c->equis.size())) return;
    c->equis[static_cast<size_t>(index)] = *e;
    if (view && view->m_skilllist) view->m_skilllist->RefreshVirtualList();
}

void CareerUIController::ClickAddSkill() {
    if (!currentModel()) return;
    // The pop-up starts from type 0, the weapon row. Nothing is added to the career until an
    // answer arrives.
    AddChildScreen(kCanEquiPop, CanEqui{0, 0}, ForShown(&CareerUIController::OnAddResult));
}

void CareerUIController::OnAddResult(const std::any& result) {
    const auto* e = std::any_cast<CanEqui>(&result);
    CareerModel* c = currentModel();
    if (!e || !c) return;
    // Appended without looking for an equal permission, so the same item can be listed twice.
    c->equis.push_back(*e);
    if (ui::List* s = view ? view->m_skilllist : nullptr) {
        const int last = static_cast<int>(c->equis.size()) - 1;
        // The count grows first, because the new row must exist before it can be selected and
        // scrolled to. Going from 4 to 5 permissions, last is 4.
        s->SetNumItems(last + 1);
        s->SetSelectedIndex(last);
        s->ScrollToView(last);
    }
}

// A failure is logged and shown to the user, and the edits remain in careerdata, so a later call
// can try again.
bool CareerUIController::Save() {
    if (DataManager::Inst().Save<CareerDataServer>()) return true;
    eng::Log::Error("the career list was not saved");
    PopupManager::ShowMessage(kSaveFailed);
    return false;
}

void CareerUIController::OnPause(bool paused) {
    // The phone may end a paused application without a release.
    if (paused) Save();
}

void CareerUIController::OnDispose() {
    // Takes the menu off the root and back under the view while the view still exists, so it is
    // disposed of together with its owner.
    HideEdit();
    for (auto& d : drawdata)
        if (d) d->Dispose();
    Save();
    // Both helpers were built on widgets of the view, so they are released before the base
    // disposes of the screen.
    list_.reset();
    more_.reset();
    BaseController::OnDispose();
}
