#pragma once
// The equipment screen of a running game: the hero's five slots above the
// bag's weapons or armors (by tab), the hero's name, attack, defence,
// agility and luck, and beside them what a tapped bag item would make of
// them. Dragging a bag row onto the slots equips it into its own slot (the
// worn item goes back to the bag); dragging a slot row onto the bag
// unequips it. Frozen slots and items the career may not wear are greyed
// and do not drag. The menu button closes the screen.
#include "runtime/items/ItemRules.h"
#include "runtime/screens/GameBagDrag.h"
#include "runtime/screens/GameBaseUICtrl.h"

namespace RunUI {
class UI_EquiPanel;
}

class GameEquiUICtrl : public GameBaseUICtrl {
public:
    GameEquiUICtrl();

    RunUI::UI_EquiPanel* view = nullptr;

    // What a dragged row carries: a slot row (its slot) or a bag row.
    struct DragItem {
        bool slot = false;
        int index = 0;  // the slot, or the bag row's index
        int kind = 1;
        int id = -1;
    };

    void MenuClick() override;
    void RefreshLists();
    void TabChange();
    int tab() const;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

private:
    void RenderSlot(int index, ui::Object* row);
    void RenderStuff(int index, ui::Object* row);
    void ClickSlot(ui::EventContext& e);
    void ClickStuff(ui::EventContext& e);
    void RowTouchBegin(ui::EventContext& e);
    void DropOnSlots(ui::EventContext& e);
    void DropOnStuff(ui::EventContext& e);
    void ShowAttributes();
    void ClearPreview();
    void ShowPreview(int kind, int id);

    GameBagDrag drag_;
};
