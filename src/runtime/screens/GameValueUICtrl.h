#pragma once
// The value inspector of a test play: every switch and variable of the
// running saved game with its name and value, on two tabs. A row tap opens
// a small popup that turns the switch on or off or takes a new variable
// value. Closing the inspector makes the interpreter select the events'
// pages again and start the common events whose switch is now on.
#include <string>

#include "runtime/screens/GameBaseUICtrl.h"

struct ArchiveModel;
namespace RunUI {
class UI_ValuePanel;
class UI_ValuePop;
}  // namespace RunUI

class GameValueUICtrl : public GameBaseUICtrl {
public:
    static constexpr int kSwitches = 0;
    static constexpr int kVariables = 1;

    // Row i of a tab, view-free: "03:name" (a value beyond the name list has
    // an empty name) and "ON"/"OFF" for a switch (on only at 1) or the number.
    static std::string RowTitle(int tab, int index);
    static std::string RowValue(const ArchiveModel& save, int tab, int index);
    static int RowCount(const ArchiveModel* save, int tab);

    // The inspector button: closes the open inspector, or opens one.
    static void Show();
    static GameValueUICtrl* Open() { return open_; }

    RunUI::UI_ValuePanel* view = nullptr;

    int Tab() const;
    // Redraws the list for the current tab.
    void ChangeTab();
    // Opens the edit popup of row i of the current tab.
    void OpenRow(int index);

protected:
    void OnInit() override;
    void OnDispose() override;

private:
    void ClickItem(ui::EventContext& e);
    static inline GameValueUICtrl* open_ = nullptr;
};

// The edit popup of one switch or variable.
class GameVPopUICtrl : public GameBaseUICtrl {
public:
    struct Info {
        int type = 0;  // 0 switch, 1 variable
        int index = 0;
    };
    static constexpr const char* kBadNumber = "请输入正确数值";

    RunUI::UI_ValuePop* view = nullptr;
    Info model;

    // Stores the edit and closes; a variable text that is no whole number
    // toasts and keeps the popup open. False when it stayed open.
    bool Confirm();
    void BackClick() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void ConfirmClick();
};
