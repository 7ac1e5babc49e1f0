/*
 * Shows one parm vector of at least three numbers on a panel and reads it back on confirm. Slot 0
 * is the page of m_c1, and slots 1 and 2 mean something different on each page. OnInit must fill
 * the widgets before ShowRecord, because InitWidgets writes starting values that would otherwise
 * overwrite the stored ones. A chosen variable lives on its button as a held index, written by
 * ShowVariable and read back by ClickComfirm. The confirmed record goes into data before the
 * screen removes itself.
 */
#include "events/edit/SleepUIController.h"

#include <algorithm>
#include <string>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "events/edit/EditRecord.h"
#include "events/screens/EventEditorUIController.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/controller.h"
#include "ui_bindings/editor/UI_Component3.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_PointDrop.h"
#include "ui_bindings/editor/UI_SleepPanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/payloads/NamePickInfo.h"

namespace {

using Editor = EventEditorUIController;

void Fill(ui::ComboBox* c, const ComboFill& f) {
    if (!c) return;
    c->SetItems(f.texts);
    c->SetValues(f.values);
}

// A combo's value from a stored id; a removed record keeps its id as text.
void Choose(ui::ComboBox* c, int id) {
    if (c) c->SetValue(std::to_string(id));
}

// A missing slider reads as the lower limit, so a wait without its widget becomes 1 frame.
int Read(const EventEditor::UI_SliderInput* s, int lo, int hi) {
    return s ? FieldRead::ClampToInt(s->value, lo, hi) : lo;
}

}  // namespace

EventEditor::UI_SleepPanel* SleepUIController::view() const {
    return dynamic_cast<EventEditor::UI_SleepPanel*>(mview.get());
}

// Without a panel or controller the kind falls back to the wait page.
int SleepUIController::kind() const {
    EventEditor::UI_SleepPanel* v = view();
    return v && v->m_c1 ? v->m_c1->selectedIndex() : kWait;
}

void SleepUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_SleepPanel::CreateInstance();
    model = EditRecord::Take<MoreModel>(data);
    if (!model) model = std::make_shared<MoreModel>();
    // ShowRecord and ClickComfirm index slots 0 to 2 unchecked, so a shorter record is padded with
    // zeros here; a longer one keeps its extra slots.
    if (model->parm.size() < 3) model->parm.resize(3, 0);
    BaseController::OnInit();
    SetTitle(kTitle);
    InitWidgets();
    ShowRecord();
}

void SleepUIController::InitWidgets() {
    EventEditor::UI_SleepPanel* v = view();
    if (!v) return;
    if (v->m_sleepTimeInput) {
        v->m_sleepTimeInput->Init(kWaitMin, kWaitMax, "#0");
        v->m_sleepTimeInput->SetValue(kWaitMin);
    }
    Fill(v->m_combtn, SingleData::InitComDropBox(false));
    Fill(v->m_anidrop, SingleData::InitAniDropBox(false));
    Fill(v->m_eventdrop, SingleData::InitEventDropBox(true));
    if (v->m_valueBtn) {
        ShowVariable(v->m_valueBtn, std::nullopt);
        v->m_valueBtn->AddListener(ui::Ev::Click, this, &SleepUIController::ClickValueBtn);
    }
    if (EventEditor::UI_Component3* d = v->m_dele) {
        if (d->m_valueInput) {
            d->m_valueInput->Init(kIdMin, kIdMax, "#0");
            d->m_valueInput->SetValue(kIdMin);
        }
        if (d->m_valueBtn) {
            ShowVariable(d->m_valueBtn, std::nullopt);
            d->m_valueBtn->AddListener(ui::Ev::Click, this, &SleepUIController::ClickSubjectBtn);
        }
        if (d->m_valueODrop) {
            // The order follows SubjectPage: entry 2 is kOwnId and page 2 of m_c1.
            // SubjectPageChosen passes the list index straight to the controller, so texts, values
            // and pages must be reordered together.
            std::vector<std::string> texts{"固定ID", "变量中的ID", "恢复本事件"};
            d->m_valueODrop->SetItems(texts);
            d->m_valueODrop->SetValues({"0", "1", "2"});
            d->m_valueODrop->SetSelectedIndex(0);
            d->m_valueODrop->AddListener(ui::Ev::Changed, this, &SleepUIController::SubjectPageChosen);
        }
        if (d->m_c1) d->m_c1->SetSelectedIndexSilently(kConstant);
    }
}

void SleepUIController::SubjectPageChosen() {
    EventEditor::UI_SleepPanel* v = view();
    if (!v || !v->m_dele || !v->m_dele->m_c1 || !v->m_dele->m_valueODrop) return;
    // A list with nothing selected gives a negative index and leaves the page as it is.
    int p = v->m_dele->m_valueODrop->selectedIndex();
    if (p >= 0) v->m_dele->m_c1->SetSelectedIndexSilently(p);
}

void SleepUIController::ShowVariable(EventEditor::UI_textBGLBtn* button, std::optional<int> index) {
    if (!button) return;
    // With no index, or one that NameAt finds no name for, the button holds nothing and shows the
    // prompt text. ClickComfirm then sees an empty held index and can refuse it.
    const std::string* name = index ? FieldRead::NameAt(*SingleData::variables, *index) : nullptr;
    Editor::HoldIndex(button, name ? index : std::nullopt);
    button->SetTitle(name ? *name : std::string(EventConst::selectVarate));
}

void SleepUIController::ShowRecord() {
    EventEditor::UI_SleepPanel* v = view();
    if (!v || !model) return;
    const std::vector<int>& p = model->parm;
    int k = p[0];
    // A kind outside 0 to 5 leaves the page unchanged, and the switch below shows nothing for it.
    if (v->m_c1 && k >= 0 && k < kKinds) v->m_c1->SetSelectedIndexSilently(k);
    switch (k) {
        case kWait:
            if (v->m_sleepTimeInput) v->m_sleepTimeInput->SetValue(static_cast<float>(p[1]));
            break;
        case kCommon: Choose(v->m_combtn, p[1]); break;
        case kAnimation:
            Choose(v->m_eventdrop, p[1]);
            Choose(v->m_anidrop, p[2]);
            break;
        case kNumberInput: ShowVariable(v->m_valueBtn, p[1]); break;
        case kInterrupt:
        case kSubject:
            // The interrupt carries the subject group too (hidden on its
            // page), so reopening and confirming it changes nothing.
            if (EventEditor::UI_Component3* d = v->m_dele) {
                // A stored page outside the three is pulled to the nearest one, so 7 shows as page
                // 2. On page 2 slot 1 is neither shown here nor written on confirm.
                int page = std::clamp(p[2], 0, 2);
                if (d->m_c1) d->m_c1->SetSelectedIndexSilently(page);
                if (d->m_valueODrop) d->m_valueODrop->SetSelectedIndex(page);
                if (page == kConstant && d->m_valueInput) d->m_valueInput->SetValue(static_cast<float>(p[1]));
                if (page == kFromVariable) ShowVariable(d->m_valueBtn, p[1]);
            }
            break;
        default: break;
    }
}

void SleepUIController::ClickValueBtn() {
    if (EventEditor::UI_SleepPanel* v = view()) ChooseVariable(v->m_valueBtn);
}

void SleepUIController::ClickSubjectBtn() {
    if (EventEditor::UI_SleepPanel* v = view(); v && v->m_dele) ChooseVariable(v->m_dele->m_valueBtn);
}

void SleepUIController::ChooseVariable(EventEditor::UI_textBGLBtn* button) {
    if (!button) return;
    NamePickInfo info;
    info.title = std::string(EventConst::selectVarate);
    info.kind = NamePickInfo::kVariables;
    // -1 tells the list that the button holds no variable yet.
    info.index = Editor::HeldIndex(button).value_or(-1);
    // The answer comes after this method has returned, when the button may be gone. The handle is
    // asked again at that moment, and ShowVariable accepts a null button.
    ui::Handle<EventEditor::UI_textBGLBtn> target(button);
    AddChildScreen("ValueUIController", std::any(info), [target](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        // A result that is empty or not an int gives a null pointer here, so the button keeps the
        // variable it had.
        if (chosen) ShowVariable(target.get(), *chosen);
    });
}

void SleepUIController::ClickComfirm() {
    EventEditor::UI_SleepPanel* v = view();
    if (!v || !model) return;
    // The slots are changed in a copy, so a refusal for a missing variable leaves the model as it
    // was and the screen open.
    std::vector<int> p = model->parm;
    int k = kind();
    p[0] = k;
    switch (k) {
        case kWait: p[1] = Read(v->m_sleepTimeInput, kWaitMin, kWaitMax); break;
        case kCommon:
            // A list that yields no number leaves the stored id in place.
            if (auto id = FieldRead::ComboInt(v->m_combtn)) p[1] = *id;
            break;
        case kAnimation:
            if (auto id = FieldRead::ComboInt(v->m_eventdrop)) p[1] = *id;
            if (auto id = FieldRead::ComboInt(v->m_anidrop)) p[2] = *id;
            break;
        case kNumberInput: {
            auto held = Editor::HeldIndex(v->m_valueBtn);
            if (!held) {
                PopupManager::ShowMessage(kNoVariable);
                return;
            }
            p[1] = *held;
            break;
        }
        case kInterrupt:
        case kSubject:
            if (EventEditor::UI_Component3* d = v->m_dele) {
                // A controller with no page selected reports -1, which the clamp turns into the
                // constant page.
                int page = d->m_c1 ? std::clamp(d->m_c1->selectedIndex(), 0, 2) : kConstant;
                p[2] = page;
                if (page == kConstant) p[1] = Read(d->m_valueInput, kIdMin, kIdMax);
                if (page == kFromVariable) {
                    auto held = Editor::HeldIndex(d->m_valueBtn);
                    // An interrupt has no parameter the user could fix, so
                    // it is never refused for the hidden group.
                    if (held) p[1] = *held;
                    else if (k == kSubject) {
                        PopupManager::ShowMessage(kNoVariable);
                        return;
                    }
                }
            }
            break;
        default: break;
    }
    // Reached only when no branch has refused; from here on the model holds the new values.
    model->parm = std::move(p);
    data = EditRecord::Answer(model);
    RemoveFromParent();
}
