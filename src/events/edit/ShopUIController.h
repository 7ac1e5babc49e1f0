#pragma once
// The shop command's edit screen: the shop's mode (buy and sell, buy only,
// sell only) and its goods. A tap on a goods row opens the row menu ("编辑",
// "删除"); "添加商品" and "编辑" open the goods pop-up (ShopPopUIController)
// as a child on a copy of the row, so the list changes only when the pop-up
// answers, and the command only when this screen is confirmed.
//
// The record is read once, when the screen first enters with a ShopModel;
// a later entry without one keeps the record being edited, and a screen
// never given one edits a new shop.
#include <any>
#include <memory>
#include <string>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_ShopPanel;
}
namespace ui {
class Object;
}

class ShopPopUIController;

class ShopUIController : public BaseController {
public:
    static constexpr const char* kTitle = "商店";
    static constexpr const char* kNoGoods = "请添加商品";
    static constexpr const char* kEdit = "编辑";
    static constexpr const char* kDelete = "删除";

    EventEditor::UI_ShopPanel* view() const;
    const std::shared_ptr<ShopModel>& shopdata() const { return shopdata_; }
    int lastselect = -1;

    // The row's item name and its shown price.
    static std::string GetDropName(const CommandItemModel& row);
    static int GetPrince(const CommandItemModel& row);

    void StuffClick(int index);
    void ClickEdit(const std::string& entry);
    void AddClick();
    void ClickComfirm() override;
    // The goods pop-up open now (a child of this screen), or nullptr.
    ShopPopUIController* openPop() const;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void RenderStuff(int index, ui::Object* row);
    void OnStuffTap(ui::EventContext& e);
    void OnMenuTap(ui::EventContext& e);
    void CloseMenu();
    void Refresh();
    void OpenPop(std::shared_ptr<ShopItemModel> row, int replace);

    std::shared_ptr<ShopModel> shopdata_;
    eng::Handle<ShopPopUIController> pop_;
};
