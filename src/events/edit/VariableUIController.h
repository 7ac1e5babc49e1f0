#pragma once
// The edit screen of the variable command: set a variable (from a constant,
// another variable, a random number, an item count, an event's, the game's
// or a party member's value), a switch or a self switch; start or stop the
// timer; add or remove items, weapons, armors or gold; change the leading
// role. The kind tabs are the pages of m_c1; the operand of a variable is the
// page of m_var.m_c1, which follows m_var.m_typeDrop.
#include <memory>

#include "data/commands/commands.h"
#include "events/edit/LogicCommandScreens.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_VariablePanel;
}

class VariableUIController : public BaseController {
public:
    static constexpr const char* kTitle = "变量";
    static constexpr const char* kValueItself = "数值本身";
    // Limits of the number fields.
    static constexpr int kOperandMin = -9999999;
    static constexpr int kOperandMax = 9999999;
    static constexpr int kCountMax = 9999;
    static constexpr int kGoldMax = 99999;

    EventEditor::UI_VariablePanel* view() const;
    VariableModel& record() { return *model; }

    void RefreshView();
    // Prepares the operand widgets for the page the operand kind names.
    void VarTypeInit();
    void SetTypeData();
    // False when the operand needs a variable and none is chosen.
    bool SetVariableData();
    void ClickComfirm() override;

protected:
    void OnInit() override;

private:
    // The widgets of a kind other than 0, and of an operand page, by slot.
    logicedit::Fields KindFields(int kind) const;
    logicedit::Fields OperandFields(int page) const;
    void ChooseTarget();
    void ChooseOperand();
    void ChooseSwitch();
    void ShowChecks();

    std::shared_ptr<VariableModel> model;
};
