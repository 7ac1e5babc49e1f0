/*
 * Edits a text command whose place number also holds the mode: 0 is a bubble over an event, 1 to 3
 * are window positions. OnInit fills the dropdowns, then shows the record; the m_miniCheck button
 * decides the mode from then on, and ModeClick turns the page of m_c1 to match. ClickComfirm
 * refuses an empty text, then stores only the fields of the chosen mode and answers with the
 * record.
 */
#include "events/edit/DialogUIController.h"

#include <algorithm>
#include <string>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "events/edit/EditRecord.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/controller.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DialogPanel.h"
#include "ui_bindings/editor/UI_DialogSwitch.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"

EventEditor::UI_DialogPanel* DialogUIController::view() const {
    return dynamic_cast<EventEditor::UI_DialogPanel*>(mview.get());
}

// Without the panel or its check button the mode counts as window.
bool DialogUIController::bubbleMode() const {
    EventEditor::UI_DialogPanel* v = view();
    return v && v->m_miniCheck && v->m_miniCheck->selected();
}

void DialogUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_DialogPanel::CreateInstance();
    BaseController::OnInit();
    model = EditRecord::Take<DialogModel>(data);
    if (!model) model = std::make_shared<DialogModel>();
    SetTitle(kTitle);
    EventEditor::UI_DialogPanel* v = view();
    if (!v) return;
    // Must run before the place is shown, because filling the position list selects its first
    // entry.
    InitComboBox();
    bool bubble = model->place == 0;
    if (v->m_c1) v->m_c1->SetSelectedIndexSilently(bubble ? kBubblePage : kWindowPage);
    // A bubble has no window position, so the list keeps its first entry and a switch to window
    // mode starts at place 1.
    if (!bubble && v->m_showPos) v->m_showPos->SetValue(std::to_string(model->place));
    if (v->m_miniCheck) {
        v->m_miniCheck->SetSelected(bubble);
        v->m_miniCheck->AddListener(ui::Ev::Click, this, &DialogUIController::ModeClick);
    }
    if (v->m_bgCheck) v->m_bgCheck->SetSelected(model->showBg != 0);
    if (v->m_content) v->m_content->SetText(model->content);
}

void DialogUIController::InitComboBox() {
    EventEditor::UI_DialogPanel* v = view();
    if (!v) return;
    if (v->m_eventID) {
        ComboFill f = SingleData::InitEventDropBox(true);
        v->m_eventID->SetItems(f.texts);
        v->m_eventID->SetValues(f.values);
        // An event that no longer exists keeps its id as the shown value.
        v->m_eventID->SetValue(std::to_string(model->targetID));
    }
    if (v->m_showPos) {
        std::vector<std::string> texts, values;
        // Starts at 1 because place 0 means a bubble and is not a window position to choose.
        for (int p = 1; p <= 3; ++p) {
            texts.emplace_back(EventConst::DialogString[static_cast<size_t>(p)]);
            values.push_back(std::to_string(p));
        }
        v->m_showPos->SetItems(texts);
        v->m_showPos->SetValues(values);
        v->m_showPos->SetSelectedIndex(0);
    }
}

void DialogUIController::ModeClick() {
    EventEditor::UI_DialogPanel* v = view();
    if (v && v->m_c1) v->m_c1->SetSelectedIndexSilently(bubbleMode() ? kBubblePage : kWindowPage);
}

void DialogUIController::ClickComfirm() {
    EventEditor::UI_DialogPanel* v = view();
    if (!v || !model) return;
    std::string text = v->m_content ? v->m_content->text() : std::string();
    if (text.empty()) {
        PopupManager::ShowMessage(kEmpty);
        return;
    }
    // Only the active mode's fields are written: a bubble leaves showBg as it was, and a window
    // leaves targetID.
    if (bubbleMode()) {
        // If the list yields no number, the record keeps the event it had.
        if (auto id = FieldRead::ComboInt(v->m_eventID)) model->targetID = *id;
        model->place = 0;
    } else {
        if (auto p = FieldRead::ComboInt(v->m_showPos)) model->place = *p;
        // A window is never stored as a bubble.
        if (model->place == 0) model->place = 1;
        model->showBg = v->m_bgCheck && v->m_bgCheck->selected() ? 1 : 0;
    }
    // Line breaks are removed without a space in their place: "ab", a break and "cd" are stored as
    // "abcd".
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    model->content = std::move(text);
    data = EditRecord::Answer(model);
    RemoveFromParent();
}
