#pragma once
// The pop-up that chooses the starting equipment of one slot of a role: the
// items of that slot that the role's career may wear ("无" first) and the
// lock that keeps the player from changing the slot in the game. Confirming
// answers an SEquiModel; closing it any other way answers nothing.
#include "data/records/database.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_SEquiPop;
}

class SEquiUIController : public BaseController {
public:
    struct Info {
        int careerid = 0;
        int freeze = 0;
        int id = 0;  // the slot: 0 weapon, 1..4 armor parts
    };
    static constexpr const char* kEmptyChoice = "选择不能为空，请先添加相应装备";

    EventEditor::UI_SEquiPop* view = nullptr;
    Info info;

    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;
};
