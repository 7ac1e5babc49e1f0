#pragma once
// The shop of an event: its wares in the upper list, the saved game's bag
// (goods, weapons or armors by the tab controller) in the lower one.
// Dragging a ware onto the bag buys, dragging a bag entry onto the wares
// sells; each deal opens the quantity pop-up. The menu button closes it.
#include <optional>

#include "data/commands/commands.h"
#include "runtime/items/ItemRules.h"
#include "runtime/screens/GameBagDrag.h"
#include "runtime/screens/GameBaseUICtrl.h"

namespace RunUI {
class UI_ShopPanel;
class UI_CountPop;
}  // namespace RunUI

// The quantity pop-up: a stepper between the deal's limits and a confirm
// button; it parks between deals and answers the shop through its callback.
class GameBPopUICtrl : public GameBaseUICtrl {
public:
    struct Info {
        int type = 0;   // item kind
        int id = 0;
        int buy = 1;    // 1 buy, 2 sell
        int prince = -1;
    };
    RunUI::UI_CountPop* view = nullptr;
    std::optional<items::ShopRules::Deal> deal;

    void ClickCofirm();
    void BackClick() override;
    void MenuClick() override { BackClick(); }

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
};

class GameShopUICtrl : public GameBaseUICtrl {
public:
    GameShopUICtrl();

    ShopModel model;
    RunUI::UI_ShopPanel* view = nullptr;
    // Made with the shop and released with it, wherever it is parked.
    eng::Handle<GameBPopUICtrl> countpop;

    // A row being dragged: which list it came from and its index.
    struct DragItem {
        bool ware = false;
        int index = 0;
    };

    void MenuClick() override;
    // Renders both lists again and shows the gold.
    void Refresh();
    void TabChange();
    int tab() const;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

private:
    void RenderWare(int index, ui::Object* row);
    void RenderStuff(int index, ui::Object* row);
    void ClickRow(ui::EventContext& e);
    void RowTouchBegin(ui::EventContext& e);
    void StartDrag(ui::Object* row, int touchId);
    void DropOnWares(ui::EventContext& e);
    void DropOnBag(ui::EventContext& e);
    void OpenDeal(const items::ShopRules::Deal& d);

    std::optional<items::ShopRules> rules_;
    GameBagDrag drag_;
};

void RegisterGameShopScreens();
