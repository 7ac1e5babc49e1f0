#include "ui_bindings/editor/UI_SliderInput.h"

#include <cmath>

#include "ui/stage.h"
#include "ui/textinput.h"
#include "ui_bindings/number_text.h"

namespace EventEditor {

void UI_SliderInput::Init(float min, float max, const std::string& format) {
    RemoveListener(ui::Ev::TouchBegin, this, &UI_SliderInput::TouchBegin);
    RemoveListener(ui::Ev::TouchMove, this, &UI_SliderInput::TouchMove);
    RemoveListener(ui::Ev::TouchEnd, this, &UI_SliderInput::TouchEnd);
    maxValue = max;
    minValue = min;
    offset = format;
    value = min;
    dragstart = false;
    if (m_title) m_title->SetText(NumberText::Plain(min));
    // The drag test measures from where the touch began, so a tap that
    // wobbles a little still opens the keyboard.
    AddListener(ui::Ev::TouchBegin, this, &UI_SliderInput::TouchBegin);
    AddListener(ui::Ev::TouchMove, this, &UI_SliderInput::TouchMove);
    AddListener(ui::Ev::TouchEnd, this, &UI_SliderInput::TouchEnd);
    ValueChange.Clear();
    if (m_title) {
        m_title->AddListener(ui::Ev::FocusOut, this, &UI_SliderInput::TextChange);
        m_title->SetKeyboardInput(false);
        // Touches on the text go to the widget: a tap opens the number
        // keyboard from TouchEnd, and the text's own click must not open a
        // second, ordinary one once keyboard input is on.
        m_title->SetTouchable(false);
    }
}

void UI_SliderInput::SetLimit(float min, float max) {
    minValue = min;
    maxValue = max;
}

void UI_SliderInput::SetValue(float v) {
    value = Clamp(v);
    Show();
}

std::string UI_SliderInput::text() const { return m_title ? m_title->text() : std::string(); }

void UI_SliderInput::SetText(const std::string& t) {
    if (m_title) m_title->SetText(t);
}

float UI_SliderInput::Clamp(float v) const {
    if (v >= maxValue) return maxValue;
    if (v < minValue) return minValue;
    return v;
}

void UI_SliderInput::Show() {
    if (m_title) m_title->SetText(NumberText::Format(value, offset));
}

void UI_SliderInput::Snap() {
    // Limits that are not whole numbers keep the value inside them.
    auto v = NumberText::ParseFloat(NumberText::Format(value, offset));
    if (v && *v >= minValue && *v <= maxValue) value = *v;
}

void UI_SliderInput::TouchBegin(ui::EventContext& e) {
    if (!dragstart) touchstart = {e.x, e.y};
}

void UI_SliderInput::TouchMove(ui::EventContext& e) {
    if (dragstart) {
        value = Clamp(value + (touchstart.x - e.x) * -0.1f);
        Show();
        ValueChange.Call(value);
        touchstart = {e.x, e.y};
        return;
    }
    float thr = static_cast<float>(ui::Config::DragThreshold());
    if (std::fabs(touchstart.x - e.x) < thr && std::fabs(touchstart.y - e.y) < thr) return;
    touchstart = {e.x, e.y};
    dragstart = true;
    auto shown = NumberText::ParseFloat(text());
    value = shown ? *shown : minValue;
}

void UI_SliderInput::TouchEnd(ui::EventContext&) {
    if (dragstart) {
        dragstart = false;
        Snap();
        Show();
        return;
    }
    if (!m_title) return;
    m_title->SetKeyboardInput(true);
    ui::KeyboardOptions k;
    k.type = 2;
    k.autocorrection = false;
    k.multiline = false;
    k.secure = false;
    k.alert = false;
    k.hideInput = false;
    m_title->OpenKeyboard(k);
}

void UI_SliderInput::TextChange() {
    auto typed = NumberText::ParseFloat(text());
    if (!typed) {
        Show();
        return;
    }
    value = Clamp(*typed);
    Snap();
    Show();
    ValueChange.Call(value);
    if (m_title) m_title->SetKeyboardInput(false);
}

}  // namespace EventEditor
