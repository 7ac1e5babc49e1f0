#pragma once
// The game-over picture with its music, shown when the hero is defeated. The
// map screen replaces itself with it, so closing it (a tap on the picture,
// or fire once 0.2 s have passed) returns to the title below.
#include "runtime/screens/GameBaseUICtrl.h"

namespace RunUI {
class UI_FinshPanel;
}

class GameFinshUICtrl : public GameBaseUICtrl {
public:
    RunUI::UI_FinshPanel* view = nullptr;
    // Game time before which fire is ignored.
    double timer = 0;

    static constexpr float kFireGuard = 0.2f;

    void FireClick() override;

protected:
    void OnInit() override;
    void OnExit() override;

private:
    void Close();
};
