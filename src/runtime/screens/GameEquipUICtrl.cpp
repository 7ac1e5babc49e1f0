/*
 * Fills the slot list and the bag list from the equipment rules and turns drops between them into
 * equipping or unequipping. Each rendered row stores a DragItem, and taps and drags read it back
 * instead of looking at the list position. The rules change the saved data; this code then redraws
 * both lists and the attributes from it. The preview column is filled by a tap on a bag row and
 * emptied by a tap on a slot or by ShowAttributes.
 */
#include "runtime/screens/GameEquipUICtrl.h"

#include <array>
#include <string>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/PopupManager.h"
#include "ui/controller.h"
#include "ui/dragdrop.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui_bindings/game/UI_EquiItem.h"
#include "ui_bindings/game/UI_EquiPanel.h"
#include "ui_bindings/game/UI_StuffItem.h"

namespace {

constexpr const char* kCannotEquip = "不能装备";
constexpr const char* kEmptyHint = "n7";
constexpr float kGreyAlpha = 0.45f;
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kHigher{0x3D / 255.0f, 0xBE / 255.0f, 0x7A / 255.0f, 1};
constexpr eng::Color kLower{0xE5 / 255.0f, 0x48 / 255.0f, 0x4D / 255.0f, 1};

void SetText(ui::TextField* t, const std::string& s) {
    if (t) t->SetText(s);
}

// Points into the row's own data, so the result is good only until the row is rendered again. Null
// for a null row or one that holds another type.
const GameEquiUICtrl::DragItem* Carried(const ui::Object* row) {
    return row ? std::any_cast<GameEquiUICtrl::DragItem>(&row->data()) : nullptr;
}

ui::Object* RowOf(ui::EventContext& e) {
    if (auto* const* o = e.DataAs<ui::Object*>()) return *o;
    return nullptr;
}

}  // namespace

// The callback supplies what the drag shows: it reads the row's DragItem and looks up the icon,
// passing -1 when the item is unknown. A row without a DragItem starts no drag.
GameEquiUICtrl::GameEquiUICtrl()
    : drag_(items::kBagSideways, [](ui::Object* row, int touch) {
          const DragItem* d = Carried(row);
          if (!d) return;
          const ItemModel* item = SingleData::GetItemInfo(d->kind, d->id);
          StartItemDrag(row, *d, item ? item->icon : -1, touch);
      }) {}

void GameEquiUICtrl::OnInit() {
    // A second OnInit keeps the view and its listeners; only the base part below runs again.
    if (!view) {
        view = RunUI::UI_EquiPanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
        if (view) {
            if (ui::List* l = view->m_equi) {
                // A virtual list reuses its row objects for other indexes, so the renderers must
                // set every property of a row again, including its alpha and its touch listener.
                l->SetVirtual();
                l->itemRenderer = [this](int i, ui::Object* row) { RenderSlot(i, row); };
                l->AddListener(ui::Ev::Drop, this, &GameEquiUICtrl::DropOnSlots);
                l->AddListener(ui::Ev::ClickItem, this, &GameEquiUICtrl::ClickSlot);
            }
            if (ui::List* l = view->m_stuff) {
                l->SetVirtual();
                l->itemRenderer = [this](int i, ui::Object* row) { RenderStuff(i, row); };
                l->AddListener(ui::Ev::Drop, this, &GameEquiUICtrl::DropOnStuff);
                l->AddListener(ui::Ev::ClickItem, this, &GameEquiUICtrl::ClickStuff);
            }
            if (view->m_c1) view->m_c1->AddListener(ui::Ev::Changed, this, &GameEquiUICtrl::TabChange);
        }
    }
    GameBaseUICtrl::OnInit();
}

// Redrawn on each entry, before the base puts the view on its layer, so changes made while the
// screen was away are shown from the start.
void GameEquiUICtrl::OnEnter() {
    ShowAttributes();
    RefreshLists();
    GameBaseUICtrl::OnEnter();
}

void GameEquiUICtrl::OnDispose() {
    // The drag works on rows of this view, so it is stopped before the base disposes them.
    drag_.Stop();
    GameBaseUICtrl::OnDispose();
}

void GameEquiUICtrl::MenuClick() {
    GameTittleUICtrl::PlayCancel();
    UState::RemoveFromParent();
}

int GameEquiUICtrl::tab() const { return view && view->m_c1 ? view->m_c1->selectedIndex() : 0; }

void GameEquiUICtrl::ShowAttributes() {
    if (!view) return;
    const RoleModel* role = SingleData::role();
    const bool known = role && SingleData::career();
    SetText(view->m_name, known ? role->name : std::string());
    // Entry 0 is not shown here; the labels take entries 1 to 4. With {9, 12, 8, 5, 3} they read
    // 12, 8, 5 and 3. Without a known hero and career the name is empty and all four read 0.
    const auto p = known ? SingleData::property() : std::array<int, 5>{};
    ui::TextField* now[4] = {view->m_att1, view->m_def1, view->m_agi1, view->m_luc1};
    for (size_t i = 0; i < 4; ++i) SetText(now[i], std::to_string(p[i + 1]));
    ClearPreview();
    SetText(view->m_descript, "");
}

void GameEquiUICtrl::ClearPreview() {
    if (!view) return;
    for (ui::TextField* t : {view->m_att2, view->m_def2, view->m_agi2, view->m_luc2}) {
        SetText(t, "");
        if (t) t->SetColor(kWhite);
    }
}

void GameEquiUICtrl::ShowPreview(int kind, int id) {
    if (!view) return;
    const items::Preview p = items::EquipRules::PreviewOf(kind, id);
    ui::TextField* after[4] = {view->m_att2, view->m_def2, view->m_agi2, view->m_luc2};
    for (size_t i = 0; i < 4; ++i) {
        SetText(after[i], std::to_string(p.after[i]));
        // SetText accepts a missing label, but the colour call does not, hence the check.
        if (!after[i]) continue;
        after[i]->SetColor(p.shade[i] == items::Shade::Higher  ? kHigher
                           : p.shade[i] == items::Shade::Lower ? kLower
                                                               : kWhite);
    }
}

void GameEquiUICtrl::RefreshLists() {
    if (!view) return;
    if (ui::List* l = view->m_equi) {
        l->SetNumItems(static_cast<int>(EventConst::equiname.size()));
        l->RefreshVirtualList();
    }
    // TabChange does the bag half: description, selection, row count and hint.
    TabChange();
}

void GameEquiUICtrl::TabChange() {
    if (!view) return;
    SetText(view->m_descript, "");
    // The bags shown here start at number 1: tab 0 asks for bag 1 and tab 1 for bag 2. The rules'
    // StuffRow takes the plain tab number instead.
    const int n = items::BagSize(tab() + 1);
    if (ui::List* l = view->m_stuff) {
        // Dropped before the count changes, since the old index would mark an unrelated item of
        // the new tab.
        l->SetSelectedIndex(-1);
        l->SetNumItems(n);
        l->RefreshVirtualList();
    }
    if (ui::Object* hint = view->GetChild(kEmptyHint)) hint->SetVisible(n == 0);
}

void GameEquiUICtrl::RenderSlot(int index, ui::Object* row) {
    auto* r = dynamic_cast<RunUI::UI_EquiItem*>(row);
    if (!r) return;
    const items::SlotRow s = items::EquipRules::Slot(index);
    SetText(r->m_part, s.part);
    SetText(r->m_name, s.item.name);
    IconSelect::SetIcon(r->m_icon, s.empty ? -1 : s.item.icon);
    r->SetAlpha(s.greyed ? kGreyAlpha : 1.0f);
    // An empty slot carries id -1, which ClickSlot takes as no item and answers with an empty
    // description.
    r->SetData(DragItem{true, index, s.item.kind, s.empty ? -1 : s.item.id});
    // The listener is removed as well as added, because a reused row may still have it from an
    // index that could be dragged.
    if (s.draggable)
        r->AddListener(ui::Ev::TouchBegin, this, &GameEquiUICtrl::RowTouchBegin);
    else
        r->RemoveListener(ui::Ev::TouchBegin, this, &GameEquiUICtrl::RowTouchBegin);
}

void GameEquiUICtrl::RenderStuff(int index, ui::Object* row) {
    auto* r = dynamic_cast<RunUI::UI_StuffItem*>(row);
    if (!r) return;
    const auto e = items::EquipRules::StuffRow(tab(), index);
    // Without an entry for this index the row keeps its former content.
    if (!e) return;
    SetText(r->m_title, e->name);
    SetText(r->m_count, std::to_string(e->count));
    IconSelect::SetIcon(r->m_icon, e->icon);
    r->SetAlpha(e->greyed ? kGreyAlpha : 1.0f);
    r->SetData(DragItem{false, index, e->kind, e->id});
    if (!e->greyed)
        r->AddListener(ui::Ev::TouchBegin, this, &GameEquiUICtrl::RowTouchBegin);
    else
        r->RemoveListener(ui::Ev::TouchBegin, this, &GameEquiUICtrl::RowTouchBegin);
}

void GameEquiUICtrl::ClickSlot(ui::EventContext& e) {
    const DragItem* d = Carried(RowOf(e));
    if (!view) return;
    const ItemModel* item = d && d->id >= 0 ? SingleData::GetItemInfo(d->kind, d->id) : nullptr;
    SetText(view->m_descript, item ? item->describe : std::string());
    // A slot row previews nothing and keeps no selection.
    if (view->m_equi) view->m_equi->SetSelectedIndex(-1);
    ClearPreview();
}

void GameEquiUICtrl::ClickStuff(ui::EventContext& e) {
    const DragItem* d = Carried(RowOf(e));
    if (!view) return;
    const ItemModel* item = d ? SingleData::GetItemInfo(d->kind, d->id) : nullptr;
    SetText(view->m_descript, item ? item->describe : std::string());
    // A row without a known item also clears the preview, so no numbers of an earlier tap stay
    // beside an empty description.
    if (!d || !item) {
        if (view->m_equi) view->m_equi->SetSelectedIndex(-1);
        ClearPreview();
        return;
    }
    ShowPreview(d->kind, d->id);
}

void GameEquiUICtrl::RowTouchBegin(ui::EventContext& e) { drag_.Begin(e.sender, e); }

void GameEquiUICtrl::DropOnSlots(ui::EventContext& e) {
    const DragItem* d = e.DataAs<DragItem>();
    // A slot row dropped on the slots changes nothing; only bag rows equip.
    if (!d || d->slot) return;
    switch (items::EquipRules::Equip(d->kind, d->id)) {
        case items::EquipRules::Result::CannotEquip: PopupManager::ShowMessage(kCannotEquip); return;
        case items::EquipRules::Result::Nothing: return;
        case items::EquipRules::Result::Done: break;
    }
    // Reached only after a successful change. ShowAttributes also empties the preview, whose
    // numbers were worked out against the former equipment.
    RefreshLists();
    ShowAttributes();
}

void GameEquiUICtrl::DropOnStuff(ui::EventContext& e) {
    const DragItem* d = e.DataAs<DragItem>();
    if (!d) return;
    // Only a slot row unequips, using the slot number it carries. A bag row dropped back on the
    // bag skips this and merely has the lists redrawn.
    if (d->slot && items::EquipRules::Unequip(d->index) != items::EquipRules::Result::Done) return;
    RefreshLists();
    if (d->slot) ShowAttributes();
}
