#pragma once
// The more command, six kinds on six pages: wait a number of frames, call a
// common event, play an animation at an event, interrupt the event, ask the
// player for a number into a variable, change the subject event of the
// running commands (a number, a variable holding it, or back to the running
// event's own id).
#include <memory>
#include <optional>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_SleepPanel;
class UI_textBGLBtn;
}

class SleepUIController : public BaseController {
public:
    static constexpr const char* kTitle = "更多";
    static constexpr const char* kNoVariable = "请选择变量ID";
    enum Kind { kWait = 0, kCommon = 1, kAnimation = 2, kInterrupt = 3, kNumberInput = 4, kSubject = 5 };
    enum SubjectPage { kConstant = 0, kFromVariable = 1, kOwnId = 2 };
    static constexpr int kKinds = 6;
    static constexpr int kWaitMin = 1, kWaitMax = 9999;
    static constexpr int kIdMin = 1, kIdMax = 10000;

    std::shared_ptr<MoreModel> model;

    EventEditor::UI_SleepPanel* view() const;
    int kind() const;
    void ClickComfirm() override;
    // Opens the variable list for one of the two variable buttons.
    void ChooseVariable(EventEditor::UI_textBGLBtn* button);

protected:
    void OnInit() override;

private:
    void InitWidgets();
    void ShowRecord();
    void SubjectPageChosen();
    void ClickValueBtn();
    void ClickSubjectBtn();
    // Holds a variable index on a button and shows its name; an index that
    // names no variable leaves the button holding none.
    static void ShowVariable(EventEditor::UI_textBGLBtn* button, std::optional<int> index);
};
