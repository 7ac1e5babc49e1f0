#pragma once
// The bar at the top of an editor screen; its text is the text of m_title.
#include <string>

#include "ui_bindings/editor/UI_TopBar_Gen.h"

namespace EventEditor {

class UI_TopBar : public UI_TopBar_Gen {
public:
    std::string text() const override;
    void SetText(const std::string& t) override;
};

}  // namespace EventEditor
