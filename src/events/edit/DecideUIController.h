#pragma once
// The edit screen of the conditional branch: compare a variable, a switch, a
// self switch, the timer, an item, weapon or armor count, the gold or the
// current role; with or without an else branch (parm[5]). The kind tabs are
// the pages of m_c1; a variable is compared with a number (page 0 of
// m_var.m_c1) or with another variable (page 1).
#include <memory>

#include "data/commands/commands.h"
#include "events/edit/LogicCommandScreens.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_DecidePanel;
}

class DecideUIController : public BaseController {
public:
    static constexpr const char* kTitle = "逻辑判断";
    static constexpr const char* kCompareWithVariable = "对比变量";
    static constexpr const char* kElse = "不符合时分支";
    static constexpr int kNumberMin = -9999999;
    static constexpr int kNumberMax = 9999999;
    static constexpr int kCountMax = 9999;
    static constexpr int kGoldMax = 99999;

    EventEditor::UI_DecidePanel* view() const;
    DecideModel& record() { return *model; }

    void Show();
    void ClickComfirm() override;

protected:
    void OnInit() override;

private:
    // The widgets of a kind, by slot; kind 0's compared value follows the
    // comparison page.
    logicedit::Fields KindFields(int kind, int comparePage) const;
    void ChooseFirst();
    void ChooseSecond();
    void ChooseSwitch();
    void CompareModeClick();
    void ShowChecks();

    std::shared_ptr<DecideModel> model;
};
