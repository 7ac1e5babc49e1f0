#pragma once
// The pop-up that edits one equipment permission of a career: a row per
// slot, each with the items of that slot; the selected row's item becomes
// the permission. Confirming answers a CanEqui; an empty slot answers
// nothing and says so.
#include "data/records/database.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_EquiPop;
}
namespace ui {
class Object;
}

class CanEquiUIController : public BaseController {
public:
    static constexpr const char* kEmptyChoice = "选择不能为空，请先添加相应装备";

    EventEditor::UI_EquiPop* view = nullptr;
    CanEqui model;

    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void RenderEqui(int index, ui::Object* row);
};
