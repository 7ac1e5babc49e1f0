/*
 * Lets the user pick what an enemy drops and how often. OnEnter copies the argument into model_,
 * RenderList fills one row per kind with its own combo of records, and ClickComfirm reads the
 * selected row back into model_ and then into data. The row index is the drop kind throughout, so
 * the row order must match DropModel's numbering.
 */
#include "database_editor/items/DropStuffUIController.h"

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "database_editor/items/ItemFields.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_DropStuffPop.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"

EventEditor::UI_DropStuffPop* DropStuffUIController::view() const { return panel_.get(); }

std::string DropStuffUIController::GetDropName(const DropModel& mod) {
    // Returns before any lookup, because a drop of nothing has no record to name. For the other
    // kinds the chance follows the name: a weapon with denominator 50 ends in 1/50.
    if (mod.kind == 0) return std::string(EventConst::dropstuffname[0]);
    std::string name;
    if (mod.kind == 1)
        name = SingleData::GetGoodName(mod.id);
    else if (mod.kind == 2)
        name = SingleData::GetWeaponName(mod.id);
    else
        name = SingleData::GetArmorName(mod.id);
    return name + "1/" + std::to_string(mod.denominator);
}

void DropStuffUIController::OnInit() {
    uiType = UIType::Pop;
    if (!panel_) {
        panel_ = EventEditor::UI_DropStuffPop::CreateInstance();
        mview = panel_.get();
    }
    EventEditor::UI_DropStuffPop* v = view();
    BaseController::OnInit();
    if (!v) return;
    // The renderer has to be in place before OnEnter sets the number of rows.
    if (v->m_list) v->m_list->itemRenderer = [this](int i, ui::Object* row) { RenderList(i, row); };
    if (v->m_confirm) v->m_confirm->AddListener(ui::Ev::Click, this, &DropStuffUIController::ClickComfirm);
    itemfields::Bind(v->m_probability, kChanceMin, kChanceMax);
}

void DropStuffUIController::OnEnter() {
    if (const auto* d = std::any_cast<DropModel>(&data)) model_ = *d;
    EventEditor::UI_DropStuffPop* v = view();
    if (v) {
        itemfields::Show(v->m_probability, model_.denominator);
        if (v->m_list) {
            // The rows are made before one is selected, so the index refers to an existing row.
            v->m_list->SetNumItems(kKinds);
            v->m_list->SetSelectedIndex(model_.kind);
        }
    }
    BaseController::OnEnter();
}

void DropStuffUIController::RenderList(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_CanEquiIten*>(item);
    if (!row || index < 0 || index >= kKinds) return;
    // A row's data doubles as the mark that it has been set up: it is empty on the first render
    // and set at the end, so later renders do not refill the combo.
    if (!row->data().has_value()) {
        if (row->m_title) row->m_title->SetText(std::string(EventConst::dropstuffname[static_cast<size_t>(index)]));
        if (row->m_weapondrop) {
            if (index == 0) row->m_weapondrop->SetVisible(false);
            if (index == 1) itemfields::Fill(row->m_weapondrop, SingleData::InitGoodsDropBox(false));
            if (index == 2) itemfields::Fill(row->m_weapondrop, SingleData::InitWeaponDropBox(false, -1));
            if (index == 3) itemfields::Fill(row->m_weapondrop, SingleData::InitArmorDropBox(-1, false, -1));
        }
    }
    // The stored id belongs to one kind only, so the combos of the other rows are left alone; the
    // same number there would name an unrelated record.
    if (index == model_.kind) itemfields::Show(row->m_weapondrop, model_.id);
    row->SetData(index);
}

void DropStuffUIController::ClickComfirm() {
    EventEditor::UI_DropStuffPop* v = view();
    const int kind = v && v->m_list ? v->m_list->selectedIndex() : model_.kind;
    // No selection, reported as a negative index, counts as kind 0, nothing.
    model_.kind = kind < 0 ? 0 : kind;
    if (model_.kind != 0) {
        model_.denominator = itemfields::Read(v ? v->m_probability : nullptr, model_.denominator);
        auto* row = v && v->m_list ? dynamic_cast<EventEditor::UI_CanEquiIten*>(v->m_list->GetRowAt(model_.kind))
                                   : nullptr;
        // A row that cannot be found is treated like a combo without a value: data is not assigned
        // and the dialog appears. The pop-up closes either way.
        auto id = row ? FieldRead::ComboInt(row->m_weapondrop) : std::nullopt;
        if (id) {
            model_.id = *id;
            data = model_;
        } else {
            DialogManager::ShowNormal(kNoRecords);
        }
    } else {
        // A drop of nothing gets fixed values, so no chance or id from an earlier kind stays in
        // the result.
        model_.denominator = 0;
        model_.id = -1;
        data = model_;
    }
    UState::RemoveFromParent();
}
