#pragma once
// The goods pop-up of the shop screen: the kind (item, weapon, armor), one
// list of that kind's records per kind row, and the price: the item's own
// (check off) or a price from 0 to 999999. Opened as a child with
// std::any(shared_ptr<CommandItemModel>) holding a ShopItemModel; answers the
// same record, or nothing when closed by the backdrop or when the chosen kind
// has no records (after saying so in a dialog).
#include <array>
#include <memory>
#include <string>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_ShopPop;
class UI_CanEquiIten;
}
namespace ui {
class Object;
}

class ShopPopUIController : public BaseController {
public:
    static constexpr const char* kEmptyKind = "选择不能为空，请先添加相应装备";
    static constexpr int kMaxPrice = 999999;
    const std::array<std::string, 3> dropstuffname{"物品", "武器", "防具"};

    EventEditor::UI_ShopPop* view() const;
    // The kind row i (nullptr outside 0..2).
    EventEditor::UI_CanEquiIten* kindRow(int i) const;
    const std::shared_ptr<ShopItemModel>& model() const { return model_; }

    void SelectKind(int kind);
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void RenderList(int index, ui::Object* row);

    std::shared_ptr<ShopItemModel> model_;
};
