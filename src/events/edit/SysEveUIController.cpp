/*
 * Edits a system command whose single value is the position of a tapped label in
 * EventConst::SysEveString. OnEnter takes the record and highlights its row; ClickItem then stores
 * the new position and goes straight on to ClickComfirm. Row texts must equal the table's entries,
 * since both steps match by text.
 */
#include "events/edit/SysEveUIController.h"

#include "data/event_const.h"
#include "events/edit/EditRecord.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_SysEvnPanel.h"

int SysEveUIController::OperationOf(const std::string& text) {
    for (size_t i = 0; i < EventConst::SysEveString.size(); ++i)
        if (EventConst::SysEveString[i] == text) return static_cast<int>(i);
    return -1;
}

EventEditor::UI_SysEvnPanel* SysEveUIController::view() const {
    return dynamic_cast<EventEditor::UI_SysEvnPanel*>(mview.get());
}

void SysEveUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_SysEvnPanel::CreateInstance();
    if (EventEditor::UI_SysEvnPanel* v = view(); v && v->m_n3)
        v->m_n3->AddListener(ui::Ev::ClickItem, this, &SysEveUIController::ClickItem);
    BaseController::OnInit();
    SetTitle(kTitle);
}

void SysEveUIController::OnEnter() {
    // Entering again without a record in data keeps the earlier model; a fresh one is made only
    // when there is none.
    if (auto m = EditRecord::Take<SysEveModel>(data)) model = m;
    if (!model) model = std::make_shared<SysEveModel>();
    // The stored operation is the highlighted row.
    if (EventEditor::UI_SysEvnPanel* v = view(); v && v->m_n3) {
        int n = v->m_n3->numItems();
        for (int i = 0; i < n; ++i) {
            ui::Object* row = v->m_n3->GetRowAt(i);
            if (row && OperationOf(row->text()) == model->operate) v->m_n3->SetSelectedIndex(i);
        }
    }
    BaseController::OnEnter();
}

void SysEveUIController::ClickItem(ui::EventContext& e) {
    auto* row = e.DataAs<ui::Object*>();
    if (!row || !*row || !model) return;
    int op = OperationOf((*row)->text());
    // A label missing from the table changes nothing and leaves the screen open.
    if (op < 0) return;
    model->operate = op;
    ClickComfirm();
}

void SysEveUIController::ClickComfirm() {
    if (model) data = EditRecord::Answer(model);
    RemoveFromParent();
}
