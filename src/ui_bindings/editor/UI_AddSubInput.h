#pragma once
// The editor's whole-number stepper: a value between two limits, changed by
// the minus and plus buttons or by typing; no change event.
#include <string>

#include "ui_bindings/editor/UI_AddSubInput_Gen.h"

namespace EventEditor {

class UI_AddSubInput : public UI_AddSubInput_Gen {
public:
    int maxValue = 0;
    int minValue = 0;
    int value = 0;  // plain: not clamped, not shown

    void Init(int min, int max);
    // Clamped to the limits, stored and shown.
    void SetValue(int v);

    std::string text() const override;
    void SetText(const std::string& t) override;

    void AddClick();
    void SubClick();
    void TextChange();

private:
    void Show();
};

}  // namespace EventEditor
