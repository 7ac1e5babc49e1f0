/*
 * Lets the user pick, add or rename entries in the list of switch names or of variable names.
 * AddUI opens the screen for a button and writes the chosen index and name back to it; in between,
 * OnEnter takes the request from data and ClickComfirm puts the index there. model shares the
 * project's list instead of copying it, so additions and new names remain even if the screen
 * closes without a choice.
 */
#include "database_editor/values/ValueUIController.h"

#include <algorithm>
#include <cstdio>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_ValuePanel.h"

namespace {

// The width is a minimum: 7 at width 2 gives "07", while 123 stays "123". The buffer has room for
// the 20 digits of the largest 64-bit number.
std::string Padded(size_t n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*zu", width, n);
    return buf;
}

}  // namespace

// Any kind other than kSwitches gives the variables.
std::shared_ptr<std::vector<std::string>> ValueUIController::ListOf(int kind) {
    return kind == NamePickInfo::kSwitches ? SingleData::switches : SingleData::variables;
}

// Rows count from 1 while indexes count from 0, so index 0 with the name "door" gives "01:door". A
// negative index is shown as 0 would be.
std::string ValueUIController::RowText(int index, const std::string& name) {
    return Padded(static_cast<size_t>(std::max(index, 0)) + 1, 2) + ":" + name;
}

// The title, not the kind, decides the prefix. With 4 names in the list, the variable title gives
// "v005" and any other title "s005".
std::string ValueUIController::NewName(const std::string& title, size_t count) {
    return std::string(title == EventConst::selectVarate ? "v" : "s") + Padded(count + 1, 3);
}

// The button keeps its chosen index in its data and shows the name as its text. Returns null, with
// nothing opened, when there is no button or no current state to hang the screen on.
ValueUIController* ValueUIController::AddUI(ui::Object* button, int kind, const std::string& title) {
    State1_0::StateManager* m = statemanager();
    State1_0::UState* cur = m ? m->CurState() : nullptr;
    if (!button || !cur) return nullptr;
    NamePickInfo request;
    request.title = title;
    request.kind = kind;
    const int* held = std::any_cast<int>(&button->data());
    request.index = held ? *held : 0;
    // The button may disappear while the list is open, so the answer reaches it through a handle.
    ui::Handle<ui::Object> target(button);
    auto* s = CreateK<ValueUIController>(std::any(request), [target, kind](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        ui::Object* b = target.get();
        if (!chosen || !b) return;
        // The list is looked up again at answer time, so names added or changed meanwhile are
        // found.
        const std::string* name = FieldRead::NameAt(*ListOf(kind), *chosen);
        if (!name) return;
        b->SetData(*chosen);
        b->SetText(*name);
    });
    cur->AddChild(s);
    return s;
}

EventEditor::UI_ValuePanel* ValueUIController::view() const {
    return dynamic_cast<EventEditor::UI_ValuePanel*>(mview.get());
}

// Gives -1 unless the selection is a real index into model, so callers can use the result directly
// as an index.
int ValueUIController::selectedIndex() const {
    EventEditor::UI_ValuePanel* v = view();
    if (!v || !v->m_valueList || !model) return -1;
    int i = v->m_valueList->selectedIndex();
    return i >= 0 && i < static_cast<int>(model->size()) ? i : -1;
}

void ValueUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_ValuePanel::CreateInstance();
    if (EventEditor::UI_ValuePanel* v = view()) {
        if (v->m_valueList) {
            v->m_valueList->itemRenderer = [this](int i, ui::Object* row) { RenderItem(i, row); };
            // A virtual list reuses its row objects, which is why RenderItem sets the whole text
            // each time.
            v->m_valueList->SetVirtual();
            v->m_valueList->selectionMode = ui::ListSelection::Single;
        }
        if (v->m_addBtn) {
            v->m_addBtn->SetTitle(kAdd);
            v->m_addBtn->AddListener(ui::Ev::Click, this, &ValueUIController::AddClick);
        }
        if (v->m_changeBtn) {
            v->m_changeBtn->SetTitle(kRename);
            v->m_changeBtn->AddListener(ui::Ev::Click, this, &ValueUIController::ChangeClick);
        }
        if (v->m_valueList) {
            // The hint lies over the list with 24 units free on each side, so a list 600 wide gets
            // a label 552 wide. It takes no touches, which leaves them to the list below.
            auto* t = ui::New<ui::TextField>();
            t->SetName("hint");
            t->SetXY(v->m_valueList->x() + 24, v->m_valueList->y() + 24);
            t->SetSize(v->m_valueList->width() - 48, 88);
            t->SetFontSize(24);
            t->SetColor(eng::Color::FromHex("#6B7280"));
            t->SetAlign(ui::Align::Center);
            t->SetVAlign(ui::VAlign::Middle);
            t->SetText(kEmptyHint);
            t->SetTouchable(false);
            v->AddChild(t);
            hint_ = t;
        }
    }
    BaseController::OnInit();
}

void ValueUIController::OnEnter() {
    // After a confirmed choice data holds an int, not a request; info and model then keep their
    // earlier values.
    if (const auto* request = std::any_cast<NamePickInfo>(&data)) {
        info = *request;
        model = ListOf(info.kind);
    }
    if (!model) model = ListOf(info.kind);
    SetTitle(info.title);
    // Sets the row count first, as the selection below needs the rows.
    ShowCount();
    if (EventEditor::UI_ValuePanel* v = view(); v && v->m_valueList) {
        int n = static_cast<int>(model->size());
        // A held index outside the list (or none) starts on the first row.
        int start = info.index >= 0 && info.index < n ? info.index : 0;
        if (n > 0) {
            v->m_valueList->SetSelectedIndex(start);
            v->m_valueList->ScrollToView(start);
        }
    }
    BaseController::OnEnter();
}

// Brings the row count and the empty-list hint in line with model; needed after each change of its
// size.
void ValueUIController::ShowCount() {
    EventEditor::UI_ValuePanel* v = view();
    if (!v || !model) return;
    if (v->m_valueList) v->m_valueList->SetNumItems(static_cast<int>(model->size()));
    if (ui::TextField* t = hint_.get()) t->SetVisible(model->empty());
}

void ValueUIController::RenderItem(int index, ui::Object* row) {
    if (!row || !model) return;
    const std::string* name = FieldRead::NameAt(*model, index);
    // An index without a name shows the number alone, for example "03:".
    row->SetText(RowText(index, name ? *name : std::string()));
}

void ValueUIController::ClickComfirm() {
    int i = selectedIndex();
    // Without a valid selection data is left alone. It then holds no int, and the callback in
    // AddUI leaves the button unchanged.
    if (i >= 0) data = i;
    BaseController::ClickComfirm();
}

void ValueUIController::AddClick() {
    if (!model) return;
    if (model->size() >= kMaxNames) {
        PopupManager::ShowMessage(kFull);
        return;
    }
    // The name is built from the size before the push, so the fifth entry is numbered 005.
    model->push_back(NewName(info.title, model->size()));
    ShowCount();
    if (EventEditor::UI_ValuePanel* v = view(); v && v->m_valueList) {
        int last = static_cast<int>(model->size()) - 1;
        // The new entry is selected, so ChangeClick can rename it straight away.
        v->m_valueList->SetSelectedIndex(last);
        v->m_valueList->ScrollToView(last);
    }
}

void ValueUIController::ChangeClick() {
    int i = selectedIndex();
    if (i < 0 || !model) return;
    eng::Handle<ValueUIController> self(this);
    // The answer comes later, so the index is captured by value and tested again against the list.
    // If the screen or the entry has gone, the text is dropped and the lambda still returns true.
    DialogManager::ShowInput(kRenameTitle, (*model)[static_cast<size_t>(i)], [self, i](const std::string& text) {
        if (text.empty()) {
            PopupManager::ShowMessage(kEmptyName);
            return false;
        }
        ValueUIController* s = self.get();
        if (!s || !s->model || i >= static_cast<int>(s->model->size())) return true;
        (*s->model)[static_cast<size_t>(i)] = text;
        // The rows still show the old text until the list renders them again.
        if (EventEditor::UI_ValuePanel* v = s->view(); v && v->m_valueList) v->m_valueList->RefreshVirtualList();
        return true;
    });
}
