/*
 * Steps a whole number by one per click between minValue and maxValue, redrawing m_value after
 * each step; Init must run first to connect the buttons.
 */
#include "ui_bindings/game/UI_InputText.h"

#include <algorithm>

#include "ui/text.h"
#include "ui_bindings/game/UI_TextCBtn.h"

namespace RunUI {

void UI_InputText::Init(int min, int max) {
    maxValue = max;
    minValue = min;
    value = min;
    if (m_sub) m_sub->AddListener(ui::Ev::Click, this, &UI_InputText::SubClick);
    if (m_add) m_add->AddListener(ui::Ev::Click, this, &UI_InputText::AddClick);
    Show();
}

void UI_InputText::SetValue(int v) {
    // If the limits are reversed, minValue wins.
    value = std::max(minValue, std::min(maxValue, v));
    Show();
}

std::string UI_InputText::text() const { return m_value ? m_value->text() : std::string(); }

void UI_InputText::SetText(const std::string& t) {
    if (m_value) m_value->SetText(t);
}

void UI_InputText::Show() {
    if (m_value) m_value->SetText(std::to_string(value));
}

void UI_InputText::AddClick() {
    // Comparing before adding keeps a value at INT_MAX from overflowing, and pulls one above the
    // limit back to it.
    value = value < maxValue ? value + 1 : maxValue;
    Show();
}

void UI_InputText::SubClick() {
    value = value > minValue ? value - 1 : minValue;
    Show();
}

}  // namespace RunUI
