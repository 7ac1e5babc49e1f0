#pragma once
// The edit screen of the attribute command: raise or lower HP, experience,
// level or an ability by a number or by a variable's value, change a role's
// equipment, or recover fully. The kind tabs are the pages of m_c1; kinds 0
// to 3 each use one value group (m_hp, m_exp, m_lv, m_pow); the equipment
// kind cascades role → slot → item.
#include <memory>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_AttrPanel;
class UI_ASCV;
}  // namespace EventEditor

class AttrUIController : public BaseController {
public:
    static constexpr const char* kTitle = "属性";
    static constexpr const char* kNoCareer = "请先为角色选择职业";
    static constexpr const char* kUseVariable = "使用变量";
    static constexpr int kValueMax = 9999;
    static constexpr int kEquipKind = 4;

    EventEditor::UI_AttrPanel* view() const;
    AttrModel& record() { return *model; }

    void RefreshView();
    // Fills the item list of the equipment kind for the chosen role's career
    // and the chosen slot; a role without career keeps the list as it is and,
    // when asked, says so.
    void EquiChange(bool toast);
    void signView(EventEditor::UI_ASCV* vv);
    // False (after its toast) when the group names a variable and none is chosen.
    bool signModel(EventEditor::UI_ASCV* vv);
    void ClickComfirm() override;

protected:
    void OnInit() override;

private:
    EventEditor::UI_ASCV* Group(int kind) const;
    void SlotChanged();
    void BindGroup(EventEditor::UI_ASCV* vv);
    void ShowGroupChecks(EventEditor::UI_ASCV* vv);

    std::shared_ptr<AttrModel> model;
};
