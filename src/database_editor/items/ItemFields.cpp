/*
 * Carries numbers between record fields and the widgets of the item screens. Each helper accepts a
 * null widget, so a panel lacking a field needs no test at the call; the Read helpers then return
 * the value passed as keep. The versions for five sliders apply the single-slider ones in turn.
 */
#include "database_editor/items/ItemFields.h"

#include <cmath>

#include "shell/textures/TextureLoader.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/FieldRead.h"
#include "ui/combobox.h"
#include "ui/loader.h"
#include "ui_bindings/editor/UI_SliderInput.h"

namespace itemfields {

void Bind(EventEditor::UI_SliderInput* s, int min, int max) {
    if (s) s->Init(static_cast<float>(min), static_cast<float>(max), "#0");
}

void Show(EventEditor::UI_SliderInput* s, int v) {
    if (s) s->SetValue(static_cast<float>(v));
}

int Read(const EventEditor::UI_SliderInput* s, int keep) {
    if (!s) return keep;
    // Truncation goes towards zero: 12.9 gives 12 and -3.7 gives -3. The lower limit is written as
    // a subtraction because 2147483648 does not fit an int.
    return FieldRead::ClampToInt(std::trunc(static_cast<double>(s->value)), -2147483647 - 1, 2147483647);
}

void Fill(ui::ComboBox* c, const ComboFill& f) {
    if (!c) return;
    c->SetItems(f.texts);
    c->SetValues(f.values);
}

void Show(ui::ComboBox* c, int v) {
    // Combo values are strings, so id 7 is looked up as "7".
    if (c) c->SetValue(std::to_string(v));
}

int Read(const ui::ComboBox* c, int keep) { return FieldRead::ComboInt(c).value_or(keep); }

void Bind(const Stats& s, int min, int max) {
    for (auto* x : s) Bind(x, min, max);
}

void Bind(const Stats& s, const std::array<int, 5>& min, const std::array<int, 5>& max) {
    for (size_t i = 0; i < s.size(); ++i) Bind(s[i], min[i], max[i]);
}

void Show(const Stats& s, const std::vector<int>& parm) {
    // Read through ValueAt instead of parm[i], as parm may hold fewer than five entries.
    for (size_t i = 0; i < s.size(); ++i) Show(s[i], ValueAt(parm, static_cast<long long>(i)));
}

void Read(const Stats& s, std::vector<int>& parm) {
    // Growing first makes every parm[i] below valid: {100, 20} becomes {100, 20, 0, 0, 0}. Entries
    // beyond the fifth are left as they are.
    if (parm.size() < s.size()) parm.resize(s.size(), 0);
    for (size_t i = 0; i < s.size(); ++i) parm[i] = Read(s[i], parm[i]);
}

void ShowIcon(ui::Loader* l, int icon) {
    if (l) IconSelect::SetIcon(l, icon);
}

void PickIcon(BaseController* screen, int icon, std::function<void(int)> chosen) {
    // The handle, not the raw pointer, goes into the callback, which can then tell whether the
    // screen still exists when the picker answers.
    eng::Handle<BaseController> self(screen);
    BaseController::PushScreen("SelectIconUIController", std::any(icon),
                               [self, chosen = std::move(chosen)](const std::any& r) {
                                   const int* picked = std::any_cast<int>(&r);
                                   if (picked && self && chosen) chosen(*picked);
                               });
}

}  // namespace itemfields
