/*
 * Keeps a whole number within two limits and mirrors it in m_title. Buttons and typed text change
 * `value`, then Show() rewrites the field.
 */
#include "ui_bindings/editor/UI_AddSubInput.h"

#include <algorithm>

#include "ui/textinput.h"
#include "ui_bindings/editor/UI_IconButton.h"
#include "ui_bindings/number_text.h"

namespace EventEditor {

void UI_AddSubInput::Init(int min, int max) {
    maxValue = max;
    minValue = min;
    value = min;
    if (m_title) m_title->AddListener(ui::Ev::FocusOut, this, &UI_AddSubInput::TextChange);
    if (m_subBtn) m_subBtn->AddListener(ui::Ev::Click, this, &UI_AddSubInput::SubClick);
    if (m_addBtn) m_addBtn->AddListener(ui::Ev::Click, this, &UI_AddSubInput::AddClick);
    Show();
}

void UI_AddSubInput::SetValue(int v) {
    // If the limits are crossed, the minimum wins.
    value = std::max(minValue, std::min(maxValue, v));
    Show();
}

std::string UI_AddSubInput::text() const { return m_title ? m_title->text() : std::string(); }

void UI_AddSubInput::SetText(const std::string& t) {
    if (m_title) m_title->SetText(t);
}

void UI_AddSubInput::Show() {
    if (m_title) m_title->SetText(std::to_string(value));
}

void UI_AddSubInput::AddClick() {
    // A value set directly above the limit drops to it: 15 with a maximum of 10 becomes 10.
    value = value < maxValue ? value + 1 : maxValue;
    Show();
}

void UI_AddSubInput::SubClick() {
    value = value > minValue ? value - 1 : minValue;
    Show();
}

void UI_AddSubInput::TextChange() {
    // Text that does not parse leaves the value alone, and Show() restores the old number.
    if (auto v = NumberText::ParseInt(text())) value = std::max(minValue, std::min(maxValue, *v));
    Show();
}

}  // namespace EventEditor
