#pragma once
// The field helpers of the database item screens: number sliders read as
// whole numbers, combo boxes filled from the store and read keeping a
// dangling id, the five attribute sliders, the icon loader and its picker.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/records/database.h"
#include "data/store/single_data.h"
#include "engine/object.h"

namespace ui {
class ComboBox;
class Loader;
}  // namespace ui
namespace EventEditor {
class UI_SliderInput;
}
class BaseController;

namespace itemfields {

// Bounds and the whole-number format; null does nothing.
void Bind(EventEditor::UI_SliderInput* s, int min, int max);
// The value shown, clamped to the slider's bounds, without its change event.
void Show(EventEditor::UI_SliderInput* s, int v);
// The slider's value truncated to a whole number; `keep` without a slider.
int Read(const EventEditor::UI_SliderInput* s, int keep);

void Fill(ui::ComboBox* c, const ComboFill& f);
// The record's number as the combo's value (an id no entry has shows none).
void Show(ui::ComboBox* c, int v);
// The combo's value as a whole number; `keep` when it has none, so a field
// naming a removed record stays as stored.
int Read(const ui::ComboBox* c, int keep);

// The five attribute sliders [life, attack, defence, agility, luck].
using Stats = std::array<EventEditor::UI_SliderInput*, 5>;
void Bind(const Stats& s, int min, int max);
void Bind(const Stats& s, const std::array<int, 5>& min, const std::array<int, 5>& max);
void Show(const Stats& s, const std::vector<int>& parm);
// Into parm, which grows to five entries when shorter.
void Read(const Stats& s, std::vector<int>& parm);

// The fields every item view shares (m_name, m_describe, m_loader,
// m_price, the five bonus sliders) between a record and its view. The name
// is stored by the name field itself.
template <class View>
void ShowItem(View& v, const ItemModel& m, const Stats& bonus, const std::vector<int>& parm);
template <class View>
void StoreItem(View& v, ItemModel& m, const Stats& bonus, std::vector<int>& parm);

// The icon cell into the loader.
void ShowIcon(ui::Loader* l, int icon);
// Pushes the icon picker on `icon`; a chosen icon goes to `chosen`, which
// runs only while `screen` lives.
void PickIcon(BaseController* screen, int icon, std::function<void(int)> chosen);

// The icon picker for the record a list screen shows: the chosen icon goes
// into that record at once (while it is still the one shown) and into the
// screen's loader.
template <class Screen>
void PickRecordIcon(Screen* screen) {
    auto* m = screen ? screen->currentModel() : nullptr;
    if (!m) return;
    eng::Handle<Screen> self(screen);
    const int shown = screen->current();
    PickIcon(screen, m->icon, [self, shown](int icon) {
        Screen* s = self.get();
        if (!s || s->current() != shown || !s->currentModel()) return;
        s->currentModel()->icon = icon;
        if (auto* v = s->view()) ShowIcon(v->m_loader, icon);
    });
}

template <class View>
void ShowItem(View& v, const ItemModel& m, const Stats& bonus, const std::vector<int>& parm) {
    if (v.m_name) v.m_name->SetText(m.name);
    if (v.m_describe) v.m_describe->SetText(m.describe);
    ShowIcon(v.m_loader, m.icon);
    Show(v.m_price, m.prince);
    Show(bonus, parm);
}

template <class View>
void StoreItem(View& v, ItemModel& m, const Stats& bonus, std::vector<int>& parm) {
    if (v.m_describe) m.describe = v.m_describe->text();
    Read(bonus, parm);
    m.prince = Read(v.m_price, m.prince);
}

}  // namespace itemfields
