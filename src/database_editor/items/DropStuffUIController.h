#pragma once
// The drop pop-up of the enemy section: one row per kind (nothing, goods,
// weapon, armor), each with the records of that kind, and the chance 1 in N.
// Argument: the DropModel to edit (a copy). Result: the edited DropModel on
// confirm; nothing when closed otherwise, or when the chosen kind has no
// records (then a dialog says so).
#include <string>

#include "data/records/database.h"
#include "shell/ui/BaseController.h"
#include "ui/object.h"

namespace EventEditor {
class UI_DropStuffPop;
}
namespace ui {
class Object;
}

class DropStuffUIController : public BaseController {
public:
    static constexpr int kKinds = 4;
    static constexpr int kChanceMin = 1, kChanceMax = 1000;
    static constexpr const char* kNoRecords = "选择不能为空，请先添加相应装备";

    EventEditor::UI_DropStuffPop* view() const;
    const DropModel& model() const { return model_; }

    // The text of a drop: "无", or the record's name and "1/N".
    static std::string GetDropName(const DropModel& mod);

    void RenderList(int index, ui::Object* item);
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    DropModel model_;
    // The panel itself; the Pop kind shows it inside a wrapper (mview).
    ui::Handle<EventEditor::UI_DropStuffPop> panel_;
};
