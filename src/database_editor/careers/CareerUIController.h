#pragma once
// The database screen of the careers (section "职业"): each career's name,
// its five attribute curves shown as bar thumbnails (a tap opens the curve
// pop-up), its experience parameters and the list of weapons and armors it
// may wear. Every field but the name is edited in a pop-up that writes the
// career on confirm. "careers.json" is written when the screen goes and
// when the application pauses.
#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/records/database.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "world/sections/ListOperate.h"
#include "world/sections/MoreListController.h"

namespace EventEditor {
class UI_CareerPanel;
}
class DrawData;

class CareerUIController : public BaseController {
public:
    CareerUIController();
    ~CareerUIController() override;

    static constexpr int kSection = 2;
    static constexpr int kLevels = 99;
    static constexpr const char* kAttrPop = "AttrPopUIController";
    static constexpr const char* kExpPop = "ExpPopUIController";
    static constexpr const char* kCanEquiPop = "CanEquiUIController";
    static constexpr const char* kEdit = "编辑";
    static constexpr const char* kDelete = "删除";
    static constexpr const char* kSaveFailed = "保存失败";

    EventEditor::UI_CareerPanel* view = nullptr;
    std::shared_ptr<std::vector<CareerModel>> careerdata;
    int lastIndex = 0;
    std::array<std::unique_ptr<DrawData>, kAttrCount> drawdata;
    int lastselect = -1;

    CareerModel* currentModel() const;
    static std::string ExpText(const std::vector<int>& exps);
    static std::string EquiTypeText(int index, int type);

    // ---- handlers (public: the wiring and the tests call them)
    void ClickItem();
    void RefreshView();
    void ClickAttrItem(int index);
    void ClickExp();
    void ClickEqui(int index);
    void EditClick(const std::string& entry);
    void ClickAddSkill();
    void OnAttrResult(const std::any& result);
    void OnExpResult(const std::any& result);
    void OnEquiResult(int index, const std::any& result);
    void OnAddResult(const std::any& result);
    bool Save();

protected:
    void OnInit() override;
    void OnDispose() override;
    void OnPause(bool paused) override;

private:
    void RendererAttribute(int index, ui::Object* row);
    void EquiRender(int index, ui::Object* row);
    void HideEdit();
    // A pop-up's answer is for the career it was opened on.
    std::function<void(const std::any&)> ForShown(void (CareerUIController::*m)(const std::any&));

    std::unique_ptr<MoreListController> more_;
    std::unique_ptr<ListOperate<CareerModel>> list_;
};
