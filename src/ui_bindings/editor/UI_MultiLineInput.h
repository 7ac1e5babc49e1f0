#pragma once
// A multi-line input field; its text is the text of the input m_title.
// Setting it first hands the shared emoji table to m_title, so a stored
// text with emoji code points shows the emoji.
#include <string>

#include "ui_bindings/editor/UI_MultiLineInput_Gen.h"

namespace EventEditor {

class UI_MultiLineInput : public UI_MultiLineInput_Gen {
public:
    std::string text() const override;
    void SetText(const std::string& t) override;
};

}  // namespace EventEditor
