#pragma once
// The database screen of the roles (section "角色"): each role's name,
// description, character sheet, career, start and top level and the starting
// equipment of its five slots. The sheet, the career and a slot's equipment
// are stored at once; the description and the levels when another role is
// shown, when a removal moves the selection, and when the screen goes.
// "rolelist.json" is written when the screen goes and when the application
// pauses.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/records/database.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "world/sections/ListOperate.h"
#include "world/sections/MoreListController.h"

namespace EventEditor {
class UI_RolePanel;
}

class RoleUIController : public BaseController {
public:
    RoleUIController();
    ~RoleUIController() override;

    static constexpr int kSection = 1;
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 99;
    static constexpr const char* kCharPicker = "SelectCharUIController";
    static constexpr const char* kEquiPop = "SEquiUIController";
    static constexpr const char* kPlaceholder = "ui://glvlvwg8sixe2u";
    static constexpr const char* kNone = "无";
    static constexpr const char* kSaveFailed = "保存失败";

    EventEditor::UI_RolePanel* view = nullptr;
    std::shared_ptr<std::vector<RoleModel>> roledata;
    int lastIndex = 0;
    int selectindex = -1;

    // The role shown; nullptr when the list is empty.
    RoleModel* currentModel() const;
    // Cell 0 of the role's sheet, or the package placeholder when it cannot
    // be read.
    static std::string LoaderURL(const std::string& path);

    // ---- handlers (public: the wiring and the tests call them)
    void ClickItem();
    void RefreshView();
    void RefreshData();
    void CareerChange();
    void EquiClick(int slot);
    void ClickLoader();
    void OnCharChosen(const std::any& result);
    void OnEquiChosen(int slot, const std::any& result);
    bool Save();

protected:
    void OnInit() override;
    void OnDispose() override;
    void OnPause(bool paused) override;

private:
    void EquiRender(int index, ui::Object* row);

    std::unique_ptr<MoreListController> more_;
    std::unique_ptr<ListOperate<RoleModel>> list_;
};
