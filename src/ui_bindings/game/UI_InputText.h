#pragma once
// The game's whole-number stepper (the shop's count): a value between two
// limits, changed only by the minus and plus buttons, shown in m_value.
#include <string>

#include "ui_bindings/game/UI_InputText_Gen.h"

namespace RunUI {

class UI_InputText : public UI_InputText_Gen {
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

private:
    void Show();
};

}  // namespace RunUI
