#pragma once
// A button that shows the chosen entry; its text is the text of m_title.
#include <string>

#include "ui_bindings/editor/UI_selectBtn_Gen.h"

namespace EventEditor {

class UI_selectBtn : public UI_selectBtn_Gen {
public:
    std::string text() const override;
    void SetText(const std::string& t) override;
};

}  // namespace EventEditor
