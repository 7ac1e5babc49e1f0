/*
 * Lets a tester read and change the switches and variables of the running save. The list screen
 * keeps no copy of the values: its row renderer reads SingleData::archve at draw time, and the tab
 * controller chooses which list. OpenRow hands the tab and index to a popup, whose Confirm writes
 * into the same save and whose callback redraws the list. A static pointer to the open screen lets
 * Show work as a toggle, and disposal makes the event manager check its events again.
 */
#include "runtime/screens/GameValueUICtrl.h"

#include <cstdio>

#include "data/records/archive.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/game/UI_Switch.h"
#include "ui_bindings/game/UI_TextCBtn.h"
#include "ui_bindings/game/UI_ValuePanel.h"
#include "ui_bindings/game/UI_ValuePop.h"
#include "ui_bindings/game/UI_VarBtn.h"

namespace {
// A tab other than kSwitches means variables. The pointer leads into the save itself and is null
// without one, which RowCount turns into zero rows.
const std::vector<int>* ValuesOf(const ArchiveModel* save, int tab) {
    if (!save) return nullptr;
    return tab == GameValueUICtrl::kSwitches ? &save->switches : &save->variables;
}
std::string NameOf(int tab, int index) {
    const auto& names = tab == GameValueUICtrl::kSwitches ? SingleData::switches : SingleData::variables;
    if (!names || index < 0 || static_cast<size_t>(index) >= names->size()) return {};
    return (*names)[static_cast<size_t>(index)];
}
}  // namespace

std::string GameValueUICtrl::RowTitle(int tab, int index) {
    char num[16];
    // Indexes start at 0 and labels at 1: index 2 gives 03 and index 99 gives 100, since two
    // digits are a minimum width.
    std::snprintf(num, sizeof num, "%02d", index + 1);
    return std::string(num) + ":" + NameOf(tab, index);
}

std::string GameValueUICtrl::RowValue(const ArchiveModel& save, int tab, int index) {
    const std::vector<int>& v = *ValuesOf(&save, tab);
    if (index < 0 || static_cast<size_t>(index) >= v.size()) return {};
    int x = v[static_cast<size_t>(index)];
    if (tab == kSwitches) return x == 1 ? "ON" : "OFF";
    return std::to_string(x);
}

int GameValueUICtrl::RowCount(const ArchiveModel* save, int tab) {
    const std::vector<int>* v = ValuesOf(save, tab);
    return v ? static_cast<int>(v->size()) : 0;
}

void GameValueUICtrl::Show() {
    // open_ is set by OnInit and cleared by OnDispose, so between the two a call closes the screen
    // instead of pushing another.
    if (GameValueUICtrl* open = open_) {
        open->RemoveFromParent();
        return;
    }
    PushScreen("GameValueUICtrl");
}

int GameValueUICtrl::Tab() const {
    return view && view->m_c1 && view->m_c1->selectedIndex() == kVariables ? kVariables : kSwitches;
}

void GameValueUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_ValuePanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
    }
    GameBaseUICtrl::OnInit();
    open_ = this;
    if (!view) return;
    if (ui::List* list = view->m_list) {
        list->SetVirtual();
        // A virtual list reuses its row objects, so both texts are set again on each call, from
        // the save and tab of that moment. The renderer is in place before the ChangeTab below
        // sets the row count.
        list->itemRenderer = [this](int index, ui::Object* row) {
            auto* b = dynamic_cast<RunUI::UI_VarBtn*>(row);
            ArchiveModel* save = SingleData::archve.get();
            if (!b || !save) return;
            if (b->m_title) b->m_title->SetText(RowTitle(Tab(), index));
            if (b->m_value) b->m_value->SetText(RowValue(*save, Tab(), index));
        };
        list->AddListener(ui::Ev::ClickItem, this, &GameValueUICtrl::ClickItem);
    }
    if (view->m_c1) view->m_c1->AddListener(ui::Ev::Changed, this, &GameValueUICtrl::ChangeTab);
    ChangeTab();
}

void GameValueUICtrl::ChangeTab() {
    ui::List* list = view ? view->m_list : nullptr;
    if (!list) return;
    list->SetNumItems(RowCount(SingleData::archve.get(), Tab()));
    // The count may stay the same, after an edit or between tabs of equal length, so the visible
    // rows are redrawn explicitly.
    list->RefreshVirtualList();
}

void GameValueUICtrl::ClickItem(ui::EventContext& e) {
    ui::Object* row = nullptr;
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    ui::List* list = view ? view->m_list : nullptr;
    if (list && row) OpenRow(list->RowIndexOf(row));
}

void GameValueUICtrl::OpenRow(int index) {
    if (index < 0 || index >= RowCount(SingleData::archve.get(), Tab())) return;
    // Tab() and Info::type use the same numbers, 0 for switches and 1 for variables, so the tab
    // can be passed on as the type.
    GameVPopUICtrl::Info info{Tab(), index};
    auto* pop = CreateK<GameVPopUICtrl>(std::any(info), [this](const std::any&) { ChangeTab(); });
    AddChild(pop);
}

void GameValueUICtrl::OnDispose() {
    GameBaseUICtrl::OnDispose();
    // If another inspector has registered itself meanwhile, its pointer must stay.
    if (open_ == this) open_ = nullptr;
    // The edits take effect at once: pages and common events are chosen anew.
    if (EventManager* m = GameRunUICtrl::eventmanager) {
        m->CheckEvent();
        m->CheckComEvent();
    }
}

// ---------------------------------------------------------------- popup

void GameVPopUICtrl::OnInit() {
    if (!view) {
        view = RunUI::UI_ValuePop::CreateInstance();
        mview = view;
        uiType = UIType::Pop;
    }
    GameBaseUICtrl::OnInit();
    if (view && view->m_confirm) view->m_confirm->AddListener(ui::Ev::Click, this, &GameVPopUICtrl::ConfirmClick);
}

void GameVPopUICtrl::OnEnter() {
    // The pointer form of any_cast gives null instead of throwing when data holds another type;
    // model then keeps its value.
    if (const Info* info = std::any_cast<Info>(&data)) model = *info;
    ArchiveModel* save = SingleData::archve.get();
    if (view && save) {
        if (view->m_c1) view->m_c1->SetSelectedIndex(model.type == 1 ? 1 : 0);
        const bool var = model.type == 1;
        const std::vector<int>& values = var ? save->variables : save->switches;
        // An index outside the save shows as 0 or off here, and Confirm refuses to store it.
        const int v = model.index >= 0 && static_cast<size_t>(model.index) < values.size()
                          ? values[static_cast<size_t>(model.index)]
                          : 0;
        const auto& names = var ? SingleData::system->Variables : SingleData::system->Switches;
        const std::string name = model.index >= 0 && static_cast<size_t>(model.index) < names.size()
                                     ? names[static_cast<size_t>(model.index)]
                                     : std::string();
        if (view->m_title) view->m_title->SetText(name);
        if (var && view->m_value) view->m_value->SetText(std::to_string(v));
        if (!var && view->m_switch) view->m_switch->SetSelected(v == 1);
    }
    GameBaseUICtrl::OnEnter();
}

bool GameVPopUICtrl::Confirm() {
    ArchiveModel* save = SingleData::archve.get();
    if (!save || !view) return false;
    std::vector<int>& values = model.type == 1 ? save->variables : save->switches;
    if (model.index < 0 || static_cast<size_t>(model.index) >= values.size()) return false;
    // The reference points into the save, so the assignment below changes the running game's value
    // directly, with no later commit step.
    int& slot = values[static_cast<size_t>(model.index)];
    if (model.type == 1) {
        std::optional<int> n = view->m_value ? FieldRead::Whole(view->m_value->text()) : std::nullopt;
        // Returns before slot is touched, so a rejected text leaves the old value in the save.
        if (!n) {
            PopupManager::ShowMessage(kBadNumber);
            return false;
        }
        slot = *n;
    } else {
        slot = view->m_switch && view->m_switch->selected() ? 1 : 0;
    }
    RemoveFromParent(true);
    return true;
}

void GameVPopUICtrl::ConfirmClick() { Confirm(); }

// Going back drops the edit, since the save is written in Confirm alone.
void GameVPopUICtrl::BackClick() { RemoveFromParent(true); }
