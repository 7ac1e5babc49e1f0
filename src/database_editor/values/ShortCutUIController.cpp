/*
 * Edits a copy of one ButtonBind, with the row index of the list standing for the binding's type.
 * OnEnter copies data into model and fills the list, RenderItem dresses the rows, and ClickComfirm
 * reads the selected row, the lock and the goods box back into model before it puts model into
 * data.
 */
#include "database_editor/values/ShortCutUIController.h"

#include <string>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_ShortCutPop.h"

EventEditor::UI_ShortCutPop* ShortCutUIController::view() const {
    // The Pop kind wraps the panel: backdrop first, the panel second.
    ui::Component* w = mview.get();
    if (!w) return nullptr;
    // Before the base OnInit the panel itself is in mview, afterwards the wrapper may be; OnInit
    // calls this early, so both forms are handled.
    if (auto* v = dynamic_cast<EventEditor::UI_ShortCutPop*>(w)) return v;
    return w->numChildren() > 1 ? dynamic_cast<EventEditor::UI_ShortCutPop*>(w->GetChildAt(1)) : nullptr;
}

// A missing panel or list gives -1, the same as no selection.
int ShortCutUIController::selectedRow() const {
    EventEditor::UI_ShortCutPop* v = view();
    return v && v->m_list ? v->m_list->selectedIndex() : -1;
}

void ShortCutUIController::OnInit() {
    uiType = UIType::Pop;
    if (!mview) mview = EventEditor::UI_ShortCutPop::CreateInstance();
    if (EventEditor::UI_ShortCutPop* v = view()) {
        if (v->m_list) {
            v->m_list->itemRenderer = [this](int i, ui::Object* row) { RenderItem(i, row); };
            v->m_list->selectionMode = ui::ListSelection::Single;
        }
        if (v->m_confirm) {
            v->m_confirm->SetTitle(kConfirm);
            v->m_confirm->AddListener(ui::Ev::Click, this, &ShortCutUIController::ClickComfirm);
        }
        if (v->m_freeze) v->m_freeze->SetTitle(kFreeze);
        if (v->m_n14) v->m_n14->SetText(kCaption);
    }
    BaseController::OnInit();
}

void ShortCutUIController::OnEnter() {
    if (const auto* b = std::any_cast<ButtonBind>(&data)) model = *b;
    if (EventEditor::UI_ShortCutPop* v = view()) {
        if (v->m_freeze) v->m_freeze->SetSelected(model.freeze == 1);
        if (v->m_list) {
            // The rows must exist before one can be selected. A type outside 0 to 2, such as 3,
            // clears the selection instead.
            v->m_list->SetNumItems(kRows);
            if (model.type >= 0 && model.type < kRows) v->m_list->SetSelectedIndex(model.type);
            else v->m_list->ClearSelection();
        }
    }
    BaseController::OnEnter();
}

void ShortCutUIController::RenderItem(int index, ui::Object* row) {
    auto* r = dynamic_cast<EventEditor::UI_CanEquiIten*>(row);
    if (!r) return;
    // Empty row data marks a row that has not been set up; SetData at the end fills it, so mode,
    // caption and goods entries are set once per row object.
    if (!r->data().has_value()) {
        // One type at a time: the chosen row looks chosen.
        r->SetMode(ui::Button::Mode::Radio);
        if (r->m_title) r->m_title->SetText(std::string(EventConst::cutbtnname[static_cast<size_t>(index)]));
        if (r->m_weapondrop) {
            if (index == kGoods) {
                ComboFill f = SingleData::InitGoodsDropBox(true);
                r->m_weapondrop->SetItems(f.texts);
                r->m_weapondrop->SetValues(f.values);
            } else {
                r->m_weapondrop->SetVisible(false);
            }
        }
    }
    // Outside the block above, so a later render still follows the current model.
    if (index == model.type && r->m_weapondrop) r->m_weapondrop->SetValue(std::to_string(model.id));
    r->SetData(index);
}

void ShortCutUIController::ClickComfirm() {
    EventEditor::UI_ShortCutPop* v = view();
    if (!v) return;
    int row = selectedRow();
    // No selection is treated as goods; with no row to read an id from, it ends in the kNoGoods
    // message.
    model.type = row < 0 ? kGoods : row;
    model.freeze = v->m_freeze && v->m_freeze->selected() ? 1 : 0;
    if (model.type == kGoods) {
        auto* r = row >= 0 && v->m_list ? dynamic_cast<EventEditor::UI_CanEquiIten*>(v->m_list->GetRowAt(row)) : nullptr;
        auto id = r ? FieldRead::ComboInt(r->m_weapondrop) : std::nullopt;
        if (!id) {
            DialogManager::ShowNormal(kNoGoods);
            RemoveFromParent();
            return;
        }
        model.id = *id;
    } else {
        // Clears the goods id of an earlier binding: goods 12 changed to weapon becomes type 1
        // with id -1.
        model.id = -1;
    }
    // The result has to be in data before the screen is removed.
    data = model;
    RemoveFromParent();
}
