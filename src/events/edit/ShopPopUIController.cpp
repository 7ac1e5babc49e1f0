/*
 * Edits one goods row, held as kind, id and price in the three slots of ShopItemModel's para.
 * OnInit builds a list with one row per kind, each with its own combo of records, and OnEnter
 * loads the goods row into it. The selected list row decides the kind, so ClickComfirm reads only
 * that row's combo before it puts the finished record in data and closes.
 */
#include "events/edit/ShopPopUIController.h"

#include <string>

#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "ui/combobox.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_ShopPop.h"
#include "ui_bindings/editor/UI_SliderInput.h"

namespace {

// A goods row as the pop-up edits it: kind, id, price (-1 the item's own).
void Complete(ShopItemModel& m) {
    // Indexed by the current size, so each missing slot gets its own default: {2} becomes {2, 0,
    // -1}, and a full row is left alone.
    static const int kDefaults[3] = {0, 0, -1};
    while (m.para.size() < 3) m.para.push_back(kDefaults[m.para.size()]);
}

// The numbers match the list row index, dropstuffname and slot 0 of the record, so a change of
// order has to be made in all of them.
ComboFill KindFill(int kind) {
    switch (kind) {
        case 0: return SingleData::InitGoodsDropBox(false);
        case 1: return SingleData::InitWeaponDropBox(false, -1);
        default: return SingleData::InitArmorDropBox(-1, false, -1);
    }
}

}  // namespace

EventEditor::UI_ShopPop* ShopPopUIController::view() const {
    // The Pop kind wraps the panel: backdrop first, the panel second.
    ui::Component* w = mview.get();
    if (!w) return nullptr;
    // A view that is the panel itself is accepted too, so this works with or without the wrapping.
    if (auto* v = dynamic_cast<EventEditor::UI_ShopPop*>(w)) return v;
    return dynamic_cast<EventEditor::UI_ShopPop*>(w->GetChildAt(1));
}

EventEditor::UI_CanEquiIten* ShopPopUIController::kindRow(int i) const {
    EventEditor::UI_ShopPop* v = view();
    if (!v || !v->m_list || i < 0 || i >= 3) return nullptr;
    return dynamic_cast<EventEditor::UI_CanEquiIten*>(v->m_list->GetRowAt(i));
}

void ShopPopUIController::OnInit() {
    uiType = UIType::Pop;
    if (!mview) mview = EventEditor::UI_ShopPop::CreateInstance();
    BaseController::OnInit();
    EventEditor::UI_ShopPop* v = view();
    if (!v) {
        eng::Log::Error("the goods pop-up's panel cannot be built");
        return;
    }
    if (ui::List* l = v->m_list) {
        l->selectionMode = ui::ListSelection::Single;
        l->itemRenderer = [this](int index, ui::Object* row) { RenderList(index, row); };
        // The renderer has to be set by now, because it is what fills the rows asked for here.
        l->SetNumItems(3);
    }
    if (v->m_prince) {
        v->m_prince->Init(0, kMaxPrice, "#0");
        v->m_prince->SetValue(0);
    }
    if (v->m_confirm) {
        v->m_confirm->SetTitle("确定");
        BindClick(v->m_confirm, &BaseController::ClickComfirm);
    }
    if (v->m_princecheck) v->m_princecheck->SetTitle("指定价格");
}

void ShopPopUIController::RenderList(int index, ui::Object* row) {
    auto* r = dynamic_cast<EventEditor::UI_CanEquiIten*>(row);
    if (!r || index < 0 || index >= 3) return;
    // Rows show the kind's selection look through the radio mode.
    r->SetMode(ui::Button::Mode::Radio);
    if (r->m_title) r->m_title->SetText(dropstuffname[static_cast<size_t>(index)]);
    if (ui::ComboBox* c = r->m_weapondrop) {
        ComboFill fill = KindFill(index);
        c->SetItems(fill.texts);
        c->SetValues(fill.values);
        // Choosing an entry of a kind's list chooses that kind.
        ui::Handle<ui::List> list(view() ? view()->m_list : nullptr);
        // The index is captured per row, so using the weapon combo selects row 1 whatever was
        // selected before. The list is held by handle and checked, as the listener may outlive it.
        c->SetListener(ui::Ev::Changed, [list, index](ui::EventContext&) {
            if (ui::List* l = list.get()) l->SetSelectedIndex(index);
        });
    }
}

void ShopPopUIController::OnEnter() {
    if (auto rec = EditRecord::Take<ShopItemModel>(data)) model_ = rec;
    if (!model_) model_ = std::make_shared<ShopItemModel>(0, 0, -1);
    Complete(*model_);
    EventEditor::UI_ShopPop* v = view();
    if (v) {
        if (v->m_list) v->m_list->SetNumItems(3);  // the lists may have changed since
        // Rows are rebuilt first, since rendering refills the combos and the stored id has to be
        // set afterwards. {1, 4, 250} then selects the weapon row with id 4, turns the price check
        // on and shows 250; {1, 4, -1} leaves the check off and shows 0.
        SelectKind(model_->para[0]);
        if (EventEditor::UI_CanEquiIten* r = kindRow(model_->para[0]); r && r->m_weapondrop)
            r->m_weapondrop->SetValue(std::to_string(model_->para[1]));
        const bool own = model_->para[2] < 0;
        if (v->m_princecheck) v->m_princecheck->SetSelected(!own);
        if (v->m_prince) v->m_prince->SetValue(own ? 0.f : static_cast<float>(model_->para[2]));
    }
    BaseController::OnEnter();
}

void ShopPopUIController::SelectKind(int kind) {
    EventEditor::UI_ShopPop* v = view();
    if (!v || !v->m_list) return;
    // A kind outside 0 to 2 falls back to the first row.
    v->m_list->SetSelectedIndex(kind >= 0 && kind < 3 ? kind : 0);
}

void ShopPopUIController::ClickComfirm() {
    EventEditor::UI_ShopPop* v = view();
    if (!v || !v->m_list || !model_) {
        RemoveFromParent();
        return;
    }
    const int kind = v->m_list->selectedIndex();
    EventEditor::UI_CanEquiIten* r = kindRow(kind);
    ui::ComboBox* c = r ? r->m_weapondrop : nullptr;
    if (!c || c->values().empty()) {
        // Nothing of that kind exists: say so and close without a row.
        data.reset();
        DialogManager::ShowNormal(kEmptyKind);
        RemoveFromParent();
        return;
    }
    model_->para[0] = kind;
    // -1 stands for the item's own price, so a chosen price of 0 stays distinct from it. With the
    // check off the number in the field is ignored.
    model_->para[2] = v->m_princecheck && v->m_princecheck->selected() && v->m_prince
                          ? FieldRead::ClampToInt(v->m_prince->value, 0, kMaxPrice)
                          : -1;
    // An id naming a removed record stays as stored.
    if (auto id = FieldRead::ComboInt(c)) model_->para[1] = *id;
    data = EditRecord::Answer(model_);
    RemoveFromParent();
}
