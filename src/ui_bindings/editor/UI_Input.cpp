/*
 * Passes text to and from m_title; without it, reads are empty and writes are ignored.
 */
#include "ui_bindings/editor/UI_Input.h"

#include "ui/textinput.h"

namespace EventEditor {

std::string UI_Input::text() const { return m_title ? m_title->text() : std::string(); }

void UI_Input::SetText(const std::string& t) {
    if (m_title) m_title->SetText(t);
}

}  // namespace EventEditor
