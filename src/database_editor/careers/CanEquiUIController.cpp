/*
 * Lets the user pick one item from a list with a row per entry of equiname, each row carrying its
 * own drop-down. OnInit creates the rows and RenderEqui fills them, so that OnEnter can select the
 * row of the permission passed in. ClickComfirm reads only the selected row and leaves the answer
 * in data before closing.
 */
#include "database_editor/careers/CanEquiUIController.h"

#include <string>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_EquiPop.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

void CanEquiUIController::OnInit() {
    uiType = UIType::Pop;
    if (!view) {
        view = EventEditor::UI_EquiPop::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (!view) {
        eng::Log::Error("the equipment permission pop-up cannot be built");
        return;
    }
    if (ui::List* l = view->m_list) {
        // Set before SetNumItems, so the rows have a renderer to fill them when they are created.
        l->itemRenderer = [this](int i, ui::Object* row) { RenderEqui(i, row); };
        l->selectionMode = ui::ListSelection::Single;
        l->SetNumItems(static_cast<int>(EventConst::equiname.size()));
    }
    if (view->m_confirm) view->m_confirm->AddListener(ui::Ev::Click, this, &CanEquiUIController::ClickComfirm);
}

void CanEquiUIController::RenderEqui(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_CanEquiIten*>(row);
    if (!item || index < 0 || index >= static_cast<int>(EventConst::equiname.size())) return;
    if (item->m_title) item->m_title->SetText(std::string(EventConst::equiname[static_cast<size_t>(index)]));
    if (EventEditor::UI_DropdownList* drop = item->m_weapondrop) {
        // Row 0 offers weapons; every other row offers armors, with the row index as the armor
        // type.
        const ComboFill fill = index == 0 ? SingleData::InitWeaponDropBox(false, -1)
                                          : SingleData::InitArmorDropBox(index, false, -1);
        drop->SetItems(fill.texts);
        drop->SetValues(fill.values);
        // A slot without items gets -1, which ClickComfirm takes as no choice.
        drop->SetSelectedIndex(fill.values.empty() ? -1 : 0);
    }
}

void CanEquiUIController::OnEnter() {
    if (auto* m = std::any_cast<CanEqui>(&data)) model = *m;
    if (view && view->m_list) view->m_list->SetSelectedIndex(model.type);
    BaseController::OnEnter();
}

void CanEquiUIController::ClickComfirm() {
    ui::List* l = view ? view->m_list : nullptr;
    const int row = l ? l->selectedIndex() : -1;
    auto* item = l ? dynamic_cast<EventEditor::UI_CanEquiIten*>(l->GetRowAt(row)) : nullptr;
    // Stays empty when no row is selected, when its drop-down has no selection, or when ComboInt
    // yields no number.
    std::optional<int> id;
    if (item && item->m_weapondrop && item->m_weapondrop->selectedIndex() >= 0) id = FieldRead::ComboInt(item->m_weapondrop);
    if (!id) {
        // data may still hold the CanEqui the pop-up was opened with, a type the career screen
        // accepts as an answer. Clearing it keeps an empty choice from passing for a confirmed
        // one.
        data.reset();
        DialogManager::ShowNormal(kEmptyChoice);
    } else {
        // The row index is the type, matching RenderEqui: 0 for a weapon, otherwise the armor
        // slot.
        model.type = row;
        model.id = *id;
        data = model;
    }
    UState::RemoveFromParent();
}
