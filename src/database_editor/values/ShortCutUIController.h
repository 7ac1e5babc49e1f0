#pragma once
// The pop-up that edits one shortcut button of the game: hidden, weapon
// attack or use a goods record (chosen in that row's combo box), and whether
// the player may rebind it. Request and result: a ButtonBind (the caller
// passes a copy); closing without confirming gives nothing.
#include <string>

#include "data/records/system_records.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_ShortCutPop;
}
namespace ui {
class Object;
}

class ShortCutUIController : public BaseController {
public:
    static constexpr const char* kNoGoods = "选择不能为空";
    static constexpr const char* kFreeze = "禁止玩家修改";
    static constexpr const char* kConfirm = "确定";
    static constexpr const char* kCaption = "快捷按钮";
    static constexpr int kRows = 3;
    enum Type { kHidden = 0, kWeapon = 1, kGoods = 2 };

    ButtonBind model;

    EventEditor::UI_ShortCutPop* view() const;
    int selectedRow() const;
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void RenderItem(int index, ui::Object* row);
};
