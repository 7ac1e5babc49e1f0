/*
 * Forwards the bar's text to m_title; without m_title, reads give "" and writes do nothing.
 */
#include "ui_bindings/editor/UI_TopBar.h"

#include "ui/text.h"

namespace EventEditor {

std::string UI_TopBar::text() const { return m_title ? m_title->text() : std::string(); }

void UI_TopBar::SetText(const std::string& t) {
    if (m_title) m_title->SetText(t);
}

}  // namespace EventEditor
