/*
 * Moves values between a record's int slots and the widgets of the logic command screens. Callers
 * describe their widgets as Fields, each tying one widget to one slot; ShowFields fills the
 * widgets from parm and ReadFields writes them back, both through the small show and read helpers.
 * A choose button keeps its index in its data, so the picker's answer, the shown name and the
 * later read agree. Pad belongs before both, because slots beyond parm's end are skipped.
 */
#include "events/edit/LogicCommandScreens.h"

#include <any>
#include <utility>

#include "data/event_const.h"
#include "data/store/single_data.h"
#include "events/edit/AttrUIController.h"
#include "events/edit/DecideUIController.h"
#include "events/edit/VariableUIController.h"
#include "shell/states/UState.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/payloads/NamePickInfo.h"

void RegisterLogicCommandScreens() {
    State1_0::UState::RegisterType<VariableUIController>();
    State1_0::UState::RegisterType<DecideUIController>();
    State1_0::UState::RegisterType<AttrUIController>();
}

namespace logicedit {

int CheckState(const ui::Button* check) { return check && check->selected() ? 1 : 0; }

void SetCheck(ui::Button* check, bool on) {
    if (check) check->SetSelected(on);
}

void TitleByState(ui::Button* check, std::string off, std::string on) {
    if (!check) return;
    auto show = [check, off = std::move(off), on = std::move(on)](ui::EventContext&) {
        check->SetTitle(check->selected() ? on : off);
    };
    ui::EventContext none;
    show(none);
    // Set, not added: showing a record again never doubles the handler.
    check->SetListener(ui::Ev::Click, show);
}

void InitNumber(EventEditor::UI_SliderInput* field, int min, int max) {
    if (!field) return;
    field->Init(static_cast<float>(min), static_cast<float>(max), "#0");
    ui::TextInput* input = field->m_title;
    if (!input) return;
    // What was typed is read strictly: text that is no plain decimal number
    // ("1e3", "nan", hex) puts the shown value back, so the field keeps it.
    input->RemoveListener(ui::Ev::FocusOut, field, &EventEditor::UI_SliderInput::TextChange);
    // The field's own TextChange listener is taken off and called at the end of the new handler
    // instead, so the check and any restoring of the value come before it.
    ui::Handle<EventEditor::UI_SliderInput> f(field);
    input->SetListener(ui::Ev::FocusOut, [f](ui::EventContext&) {
        EventEditor::UI_SliderInput* s = f.get();
        if (!s) return;
        std::string typed = s->text();
        // Only spaces are trimmed: for " 12 " b is 1 and e is 2, so "12" is checked. Empty or
        // blank text leaves b at npos and brings the old value back too.
        size_t b = typed.find_first_not_of(' '), e = typed.find_last_not_of(' ');
        if (b == std::string::npos || !FieldRead::Decimal(std::string_view(typed).substr(b, e - b + 1)))
            s->SetValue(s->value);
        s->TextChange();
    });
}

void ShowNumber(EventEditor::UI_SliderInput* field, int v) {
    if (field) field->SetValue(static_cast<float>(v));
}

int ReadNumber(const EventEditor::UI_SliderInput* field) {
    if (!field) return 0;
    // The limits are floats, so they are brought into int range first; converting an out-of-range
    // float straight to int is undefined in C++. With limits 1 and 99, a value of 120 reads as 99.
    return FieldRead::ClampToInt(field->value, FieldRead::ClampToInt(field->minValue, INT32_MIN, INT32_MAX),
                                 FieldRead::ClampToInt(field->maxValue, INT32_MIN, INT32_MAX));
}

void Fill(ui::ComboBox* combo, const ComboFill& fill) {
    if (!combo) return;
    combo->SetItems(fill.texts);
    combo->SetValues(fill.values);
}

void FillTable(ui::ComboBox* combo, const std::string_view* texts, size_t count) {
    if (!combo) return;
    std::vector<std::string> t, v;
    t.reserve(count);
    v.reserve(count);
    // Each entry's value is its own index as text: the third entry gets "2", which is what
    // ShowCombo selects by and ReadCombo turns back into a number.
    for (size_t i = 0; i < count; ++i) {
        t.emplace_back(texts[i]);
        v.push_back(std::to_string(i));
    }
    combo->SetItems(std::move(t));
    combo->SetValues(std::move(v));
}

void ShowCombo(ui::ComboBox* combo, int value) {
    if (combo) combo->SetValue(std::to_string(value));
}

void ReadCombo(const ui::ComboBox* combo, int& field) {
    if (auto v = FieldRead::ComboInt(combo)) field = *v;
}

std::optional<int> Held(const ui::Object* button) {
    if (!button) return std::nullopt;
    if (const int* i = std::any_cast<int>(&button->data())) return *i;
    return std::nullopt;
}

namespace {
// Looked up on each call, so a picker's answer is checked against the list as it is at that
// moment. The list must already exist, since its pointer is dereferenced directly.
const std::vector<std::string>& Names(bool switches) {
    return switches ? *SingleData::switches : *SingleData::variables;
}
}  // namespace

bool ShowName(EventEditor::UI_textBGLBtn* button, long long i, bool switches) {
    if (!button) return false;
    const std::string* name = FieldRead::NameAt(Names(switches), i);
    if (!name) {
        ShowNoName(button);
        return false;
    }
    // The index is narrowed to int only after NameAt has found its name, so a value too large for
    // int is turned away instead of wrapping to another index.
    button->SetData(static_cast<int>(i));
    button->SetTitle(*name);
    return true;
}

void ShowNoName(EventEditor::UI_textBGLBtn* button) {
    if (!button) return;
    button->SetData(std::any{});
    button->SetTitle(kNoChoice);
}

void ChooseName(BaseController* host, EventEditor::UI_textBGLBtn* button, bool switches) {
    if (!host || !button) return;
    NamePickInfo info;
    info.title = std::string(switches ? EventConst::selectSwitch : EventConst::selectVarate);
    info.kind = switches ? NamePickInfo::kSwitches : NamePickInfo::kVariables;
    info.index = Held(button).value_or(-1);
    ui::Handle<EventEditor::UI_textBGLBtn> target(button);
    host->AddChildScreen("ValueUIController", std::any(info), [target, switches](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        EventEditor::UI_textBGLBtn* b = target.get();
        // An answer that names nothing leaves the button as it was.
        if (!chosen || !b || !FieldRead::NameAt(Names(switches), *chosen)) return;
        ShowName(b, *chosen, switches);
    });
}

void Pad(std::vector<int>& parm, size_t n) {
    // Only grows: existing values and extra slots stay, and new slots are 0.
    if (parm.size() < n) parm.resize(n, 0);
}

int PageOf(const ui::Controller* c) { return c ? c->selectedIndex() : 0; }

namespace {
// Each factory below sets just the widget pointer that matches its kind and leaves the others
// null, so test is before using a pointer, as ShowFields and ReadFields do.
Field Slot(Field::Is is, int slot) {
    Field f;
    f.is = is;
    f.slot = slot;
    return f;
}
}  // namespace

Field Field::Check(ui::Button* b, int slot) {
    Field f = Slot(Is::Check, slot);
    f.check = b;
    return f;
}

Field Field::Combo(ui::ComboBox* c, int slot) {
    Field f = Slot(Is::Combo, slot);
    f.combo = c;
    return f;
}

Field Field::Number(EventEditor::UI_SliderInput* n, int slot) {
    Field f = Slot(Is::Number, slot);
    f.number = n;
    return f;
}

Field Field::Name(EventEditor::UI_textBGLBtn* b, int slot, bool switches, bool firstWhenOutside) {
    Field f = Slot(Is::Name, slot);
    f.name = b;
    f.switches = switches;
    f.firstWhenOutside = firstWhenOutside;
    return f;
}

void ShowFields(const Fields& fields, const std::vector<int>& parm, bool onlyTyped) {
    for (const Field& f : fields) {
        if (f.slot < 0 || static_cast<size_t>(f.slot) >= parm.size()) continue;
        const int v = parm[static_cast<size_t>(f.slot)];
        switch (f.is) {
            case Field::Is::Check:
                // Only 1 ticks the box. A stored 2 shows as unticked, and ReadFields would then
                // write 0.
                if (!onlyTyped) SetCheck(f.check, v == 1);
                break;
            case Field::Is::Combo:
                if (!onlyTyped) ShowCombo(f.combo, v);
                break;
            case Field::Is::Number:
                ShowNumber(f.number, v);
                break;
            case Field::Is::Name: {
                int i = v;
                // With 20 names, a stored 50 shows the first name if firstWhenOutside is set, and
                // ReadFields then stores 0 in its place. An empty list has no first name, so the
                // button still holds nothing.
                if (f.firstWhenOutside && !FieldRead::NameAt(Names(f.switches), i)) i = 0;
                ShowName(f.name, i, f.switches);
                break;
            }
        }
    }
}

// parm is written field by field, so when false comes back the fields ahead of the empty button
// have already been stored. A caller that needs all or nothing has to pass a copy.
bool ReadFields(const Fields& fields, std::vector<int>& parm) {
    for (const Field& f : fields) {
        if (f.slot < 0 || static_cast<size_t>(f.slot) >= parm.size()) continue;
        int& v = parm[static_cast<size_t>(f.slot)];
        switch (f.is) {
            case Field::Is::Check:
                v = CheckState(f.check);
                break;
            case Field::Is::Combo:
                ReadCombo(f.combo, v);
                break;
            case Field::Is::Number:
                v = ReadNumber(f.number);
                break;
            case Field::Is::Name: {
                auto held = Held(f.name);
                if (!held) {
                    PopupManager::ShowMessage(f.switches ? kChooseSwitch : kChooseVariable);
                    return false;
                }
                v = *held;
                break;
            }
        }
    }
    return true;
}

}  // namespace logicedit
