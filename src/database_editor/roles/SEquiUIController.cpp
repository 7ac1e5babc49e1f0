/*
 * Runs the choice of one slot's equipment, with data carrying both directions of the exchange.
 * OnEnter copies the request out of data into info and fills the drop list, the lock and the title
 * from it; ClickComfirm replaces data with the answer, or empties it, and then removes the screen.
 */
#include "database_editor/roles/SEquiUIController.h"

#include <string>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_SEquiPop.h"

void SEquiUIController::OnInit() {
    uiType = UIType::Pop;
    // Kept in its own typed pointer before the base runs, because the Pop kind wraps the panel and
    // mview may then be the wrapper.
    if (!view) {
        view = EventEditor::UI_SEquiPop::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (!view) {
        eng::Log::Error("the equipment pop-up cannot be built");
        return;
    }
    if (view->m_comfirm) view->m_comfirm->AddListener(ui::Ev::Click, this, &SEquiUIController::ClickComfirm);
}

void SEquiUIController::OnEnter() {
    // Data of another type leaves info as it was.
    if (const auto* i = std::any_cast<Info>(&data)) info = *i;
    if (view) {
        const ComboFill fill = info.id == 0 ? SingleData::InitWeaponDropBox(true, info.careerid)
                                            : SingleData::InitArmorDropBox(info.id, true, info.careerid);
        if (EventEditor::UI_DropdownList* drop = view->m_EquiDrop) {
            drop->SetItems(fill.texts);
            drop->SetValues(fill.values);
            // An empty list gets index -1, which ClickComfirm treats as no choice.
            drop->SetSelectedIndex(fill.values.empty() ? -1 : 0);
        }
        if (view->m_freeze) view->m_freeze->SetSelected(info.freeze == 1);
        if (view->m_title && info.id >= 0 && info.id < static_cast<int>(EventConst::equiname.size()))
            view->m_title->SetText(std::string(EventConst::equiname[static_cast<size_t>(info.id)]));
    }
    BaseController::OnEnter();
}

void SEquiUIController::ClickComfirm() {
    std::optional<int> id = view && view->m_EquiDrop && view->m_EquiDrop->selectedIndex() >= 0
                                ? FieldRead::ComboInt(view->m_EquiDrop)
                                : std::nullopt;
    if (!id) {
        // The request is still in data here; dropping it keeps it from going back as if it were an
        // answer.
        data.reset();
        DialogManager::ShowNormal(kEmptyChoice);
    } else {
        SEquiModel m;
        m.id = *id;
        m.freeze = view->m_freeze && view->m_freeze->selected() ? 1 : 0;
        data = m;
    }
    UState::RemoveFromParent();
}
