#pragma once
// The quit menu, opened from the game menu: back to the title, or quit the
// application. The joystick steps the selection at most once per 0.3 s (a
// hold moves it first 0.3 s after the touch), fire acts on the selected
// entry, the menu button closes it.
#include <string>

#include "runtime/screens/GameBaseUICtrl.h"

namespace RunUI {
class UI_OverPanel;
}

class GameOverUICtrl : public GameBaseUICtrl {
public:
    RunUI::UI_OverPanel* view = nullptr;
    // Game time before which direction input is ignored.
    double timer = 0;

    static constexpr float kStepSeconds = 0.3f;
    static constexpr const char* kToTitle = "返回标题";
    static constexpr const char* kQuitApp = "退出应用";

    void MoveInput(InputType dir) override;
    void FireClick() override;
    void MenuClick() override;
    void OnClickCaption(const std::string& caption);

protected:
    void OnInit() override;

private:
    void ClickItem(ui::EventContext& e);
};
