/*
 * Offers the entries the project's switches allow and turns a choice into another screen. Each
 * entering rebuilds the captions and sizes the list to them; the stick then moves the selection,
 * and fire and tap both pass the chosen caption to OnClickCaption, which pushes the matching
 * screen. The caption vector is the shared state: the row renderer, fire and tap all index it by
 * row, so it must be filled before the list gets its row count.
 */
#include "runtime/screens/GameMenuUICtrl.h"

#include <algorithm>

#include "data/records/system_records.h"
#include "data/store/single_data.h"
#include "runtime/screens/GameMenuList.h"
#include "runtime/screens/GameSaveUICtrl.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "runtime/screens/GameValueUICtrl.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui_bindings/game/UI_MenuPanel.h"

namespace {
// A switch list that is too short reads as off, so a missing switch hides its entry.
bool SwitchOn(const SystemModel& s, size_t i) { return i < s.menuSwitch.size() && s.menuSwitch[i]; }
}  // namespace

// Switches {on, off, on} give items, equipment, quit; an empty list gives quit alone. Saving and
// loading share one switch, so they appear together.
std::vector<std::string> GameMenuUICtrl::Entries(const SystemModel& system) {
    std::vector<std::string> out;
    if (SwitchOn(system, 0)) out.emplace_back(kItems);
    if (SwitchOn(system, 2)) out.emplace_back(kEquip);
    if (SwitchOn(system, 1)) {
        out.emplace_back(kSave);
        out.emplace_back(kLoad);
    }
    out.emplace_back(kQuit);
    return out;
}

void GameMenuUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_MenuPanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
    }
    GameBaseUICtrl::OnInit();
    if (view && view->m_list) {
        ui::List* list = view->m_list;
        list->AddListener(ui::Ev::ClickItem, this, &GameMenuUICtrl::ClickItem);
        list->itemRenderer = [this](int index, ui::Object* row) {
            auto* b = dynamic_cast<ui::Button*>(row);
            if (!b) return;
            // Stepped through with the stick: the selected row looks pressed.
            b->SetMode(ui::Button::Mode::Radio);
            if (index >= 0 && index < static_cast<int>(btnsstring.size()))
                b->SetTitle(btnsstring[static_cast<size_t>(index)]);
        };
    }
}

void GameMenuUICtrl::OnEnter() {
    GameBaseUICtrl::OnEnter();
    // Without a system record the menu still opens, with quit as its one entry.
    btnsstring = SingleData::system ? Entries(*SingleData::system) : std::vector<std::string>{kQuit};
    if (!view || !view->m_list) return;
    ui::List* list = view->m_list;
    // One entry per row; the package's rows may be taller than the usual 70.
    const float h = std::max(kRowHeight, list->rowSize().y) * static_cast<float>(btnsstring.size());
    // Four entries with rows of 70 or less make the list 280 high and the background below 320.
    list->SetSize(list->width(), h);
    list->SetNumItems(static_cast<int>(btnsstring.size()));
    list->RefreshVirtualList();
    // A selection from an earlier visit is kept while its row still exists.
    if (list->selectedIndex() < 0 || list->selectedIndex() >= list->numItems()) list->SetSelectedIndex(0);
    if (view->m_bg) view->m_bg->SetSize(view->m_bg->width(), h + 40);
}

void GameMenuUICtrl::MoveInput(InputType dir) {
    if (!gamelist::PassGuard(timer, kStepSeconds)) return;
    ui::List* list = view ? view->m_list : nullptr;
    if (!list) return;
    const int i = list->selectedIndex();
    const int next = gamelist::Step(i, list->numItems(), dir);
    // At either end and for NONE the row stays the same, so no sound plays.
    if (next == i) return;
    GameTittleUICtrl::PlayCursor();
    list->SetSelectedIndex(next);
    list->ScrollToView(next);
}

void GameMenuUICtrl::FireClick() {
    ui::List* list = view ? view->m_list : nullptr;
    if (!list) return;
    int i = list->selectedIndex();
    if (i < 0 || i >= static_cast<int>(btnsstring.size())) return;
    GameTittleUICtrl::PlayConfirm();
    OnClickCaption(btnsstring[static_cast<size_t>(i)]);
}

void GameMenuUICtrl::MenuClick() {
    GameTittleUICtrl::PlayCancel();
    UState::RemoveFromParent();
}

void GameMenuUICtrl::ClickItem(ui::EventContext& e) {
    ui::Object* row = nullptr;
    // Without a row in the event's data, row stays null and the click is dropped.
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    ui::List* list = view ? view->m_list : nullptr;
    if (!list || !row) return;
    int i = list->RowIndexOf(row);
    if (i < 0 || i >= static_cast<int>(btnsstring.size())) return;
    GameTittleUICtrl::PlayConfirm();
    OnClickCaption(btnsstring[static_cast<size_t>(i)]);
}

void GameMenuUICtrl::OnClickCaption(const std::string& caption) {
    if (caption == kItems) {
        PushScreen("GameGoodsUICtrl");
    } else if (caption == kEquip) {
        PushScreen("GameEquiUICtrl");
    } else if (caption == kSave || caption == kLoad) {
        // Both captions open the same screen; the caption passed along tells it which of the two
        // was chosen.
        PushScreen("GameSaveUICtrl", std::any(caption));
    } else if (caption == kQuit) {
        PushScreen("GameOverUICtrl");
    }
}

void RegisterGameMenuScreens() {
    State1_0::UState::RegisterType<GameMenuUICtrl>();
    State1_0::UState::RegisterType<GameSaveUICtrl>();
    State1_0::UState::RegisterType<GameValueUICtrl>();
    State1_0::UState::RegisterType<GameVPopUICtrl>();
}
