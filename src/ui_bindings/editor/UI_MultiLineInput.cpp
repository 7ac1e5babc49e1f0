/*
 * Passes text to and from m_title, supplying the emoji table on each write; without m_title, reads
 * are empty.
 */
#include "ui_bindings/editor/UI_MultiLineInput.h"

#include "ui/textinput.h"
#include "ui_bindings/emojies.h"

namespace EventEditor {

std::string UI_MultiLineInput::text() const { return m_title ? m_title->text() : std::string(); }

void UI_MultiLineInput::SetText(const std::string& t) {
    if (!m_title) return;
    m_title->SetEmojies(SharedEmojies::Get());
    m_title->SetText(t);
}

}  // namespace EventEditor
