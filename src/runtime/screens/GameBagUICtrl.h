#pragma once
// The item bag of a running game: the saved game's goods, weapons and armors
// by tab, the selected item's description, and the two shortcut buttons of
// the map screen. A second tap on selected goods uses them and goes back to
// the map; dragging goods onto a shortcut button binds them, a tap on the
// button unbinds it. The menu button closes the bag.
#include <optional>

#include "runtime/items/ItemRules.h"
#include "runtime/screens/GameBagDrag.h"
#include "runtime/screens/GameBaseUICtrl.h"

namespace RunUI {
class UI_GoodsPanel;
class UI_ShorCutButton;
}  // namespace RunUI

class GameGoodsUICtrl : public GameBaseUICtrl {
public:
    GameGoodsUICtrl();

    RunUI::UI_GoodsPanel* view = nullptr;

    // What a dragged bag row carries.
    struct DragItem {
        int kind = 0;
        int id = -1;
    };

    void MenuClick() override;
    void TabChange();
    int tab() const { return rules_.tab(); }
    const items::BagRules& rules() const { return rules_; }

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

private:
    void RenderRow(int index, ui::Object* row);
    void ClickRow(ui::EventContext& e);
    void ClickTag(ui::EventContext& e);
    void RowTouchBegin(ui::EventContext& e);
    void DropOnTri(ui::EventContext& e);
    void DropOnQua(ui::EventContext& e);
    void ClickTri();
    void ClickQua();
    void Drop(int button, ui::EventContext& e);
    void ShowShortcuts();
    RunUI::UI_ShorCutButton* Shortcut(int button) const;

    items::BagRules rules_;
    GameBagDrag drag_;
};

void RegisterGameBagScreens();
