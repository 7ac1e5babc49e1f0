#pragma once
// A single-line input field; its text is the text of the input m_title.
#include <string>

#include "ui_bindings/editor/UI_Input_Gen.h"

namespace EventEditor {

class UI_Input : public UI_Input_Gen {
public:
    std::string text() const override;
    void SetText(const std::string& t) override;
};

}  // namespace EventEditor
