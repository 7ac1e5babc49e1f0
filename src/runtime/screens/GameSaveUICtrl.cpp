/*
 * Shows the save slots with their captions and saves into or loads the chosen one. The string
 * passed in as the screen's data is both the heading and the choice of mode. Taps and the action
 * key both end in Act, which saves through SaveSlot or, for loading, asks CheckSlot first and then
 * hands the slot's path to the map screen. The screen draws its own copy of the captions, so that
 * copy has to be taken again after a save.
 */
#include "runtime/screens/GameSaveUICtrl.h"

#include <filesystem>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/archive_servers.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "engine/files.h"
#include "engine/log.h"
#include "runtime/screens/GameMenuList.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/game/UI_SaveItem.h"
#include "ui_bindings/game/UI_SavePanel.h"

namespace {
SaveDataServer& Captions() { return DataManager::Inst().Get<SaveDataServer>(Config::SavePath()); }
}  // namespace

std::string GameSaveUICtrl::SlotTitle(int slot) { return std::string(kSaveMode) + std::to_string(slot + 1); }

bool GameSaveUICtrl::SaveSlot(int slot) {
    ArchiveDataServer* game = DataManager::Inst().Find<ArchiveDataServer>();
    if (!game) {
        eng::Log::Error("save: no running game");
        return false;
    }
    return Captions().SaveSlot(slot, *game);
}

// The first test that fails gives the answer, in the order range, file, reading, project, content.
// The later tests need the earlier ones: the content can only be compared once the slot has been
// read and a map list exists.
std::string GameSaveUICtrl::CheckSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return "no such slot";
    const std::string path = ArchiveDataServer::SlotPath(slot);
    // Act compares with this exact word to pass over an unused slot without a message, so both
    // places must change together.
    if (!eng::files::Exists(path)) return "empty";
    auto server = DataManager::Make<ArchiveDataServer>(path);
    if (server->Status().failed()) return server->Status().error;
    MapInfoDataServer* maps = DataManager::Inst().Find<MapInfoDataServer>();
    if (!maps) return "no project is loaded";
    return ArchiveDataServer::CheckAgainst(server->Data(), maps->maplist(), *SingleData::roles, Config::DataLibFolder());
}

void GameSaveUICtrl::OnInit() {
    model = Captions().Data();
    // Pads or cuts the captions to six, one for each slot: with two stored captions, rows 2 to 5
    // read "空".
    model.resize(kSlots, "空");
    if (!view) {
        view = RunUI::UI_SavePanel::CreateInstance();
        mview = view;
        uiType = UIType::Normal;
    }
    GameBaseUICtrl::OnInit();
    // Data that holds no string leaves the title empty; Act then matches neither mode and only
    // plays the confirm sound.
    if (const std::string* mode = std::any_cast<std::string>(&data))
        title = *mode;
    else
        title.clear();
    if (!view) return;
    if (view->m_tittle) view->m_tittle->SetText(title);
    if (ui::List* list = view->m_list) {
        // Set before SetNumItems below, so that the rows it creates can be filled.
        list->itemRenderer = [this](int index, ui::Object* row) {
            auto* item = dynamic_cast<RunUI::UI_SaveItem*>(row);
            if (!item) return;
            item->SetMode(ui::Button::Mode::Radio);
            // The row heading is the same in both modes: index 0 reads "存档1" when loading too.
            if (item->m_title) item->m_title->SetText(SlotTitle(index));
            if (item->m_time && index >= 0 && index < static_cast<int>(model.size()))
                item->m_time->SetText(model[static_cast<size_t>(index)]);
        };
        list->AddListener(ui::Ev::ClickItem, this, &GameSaveUICtrl::ClickItem);
        list->SetNumItems(static_cast<int>(model.size()));
        list->SetSelectedIndex(0);
    }
}

void GameSaveUICtrl::Render() {
    if (view && view->m_list) view->m_list->RefreshVirtualList();
}

void GameSaveUICtrl::MoveInput(InputType dir) {
    if (!gamelist::PassGuard(timer, kStepSeconds)) return;
    // Every event past the guard clicks, also at the ends of the list.
    GameTittleUICtrl::PlayCursor();
    ui::List* list = view ? view->m_list : nullptr;
    if (!list) return;
    const int i = list->selectedIndex();
    const int next = gamelist::Step(i, list->numItems(), dir);
    if (next == i) return;
    list->SetSelectedIndex(next);
    list->ScrollToView(next);
}

void GameSaveUICtrl::FireClick() {
    ui::List* list = view ? view->m_list : nullptr;
    // A selected index of -1 is dropped by the range check in Act.
    if (list) Act(list->selectedIndex());
}

void GameSaveUICtrl::MenuClick() {
    GameTittleUICtrl::PlayCancel();
    UState::RemoveFromParent();
}

void GameSaveUICtrl::ClickItem(ui::EventContext& e) {
    ui::Object* row = nullptr;
    if (auto* const* o = e.DataAs<ui::Object*>()) row = *o;
    ui::List* list = view ? view->m_list : nullptr;
    if (list && row) Act(list->RowIndexOf(row));
}

void GameSaveUICtrl::Act(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    GameTittleUICtrl::PlayConfirm();
    State1_0::StateManager* nav = statemanager();
    if (title == kSaveMode) {
        if (!SaveSlot(slot)) {
            PopupManager::ShowMessage(kSaveFailed);
            return;
        }
        // model is a copy, so the caption just written shows only after it is taken again.
        model = Captions().Data();
        model.resize(kSlots, "空");
        Render();
        if (nav) nav->NavTo("GameRunUICtrl");
        PopupManager::ShowMessage(kSaved);
    } else if (title == kLoadMode) {
        const std::string why = CheckSlot(slot);
        if (why == "empty") return;
        if (!why.empty()) {
            eng::Log::Error("slot " + std::to_string(slot + 1) + " refused: " + why);
            PopupManager::ShowMessage(kLoadFailed);
            return;
        }
        GameRunInfo info;
        info.savapath = ArchiveDataServer::SlotPath(slot);
        if (!nav) return;
        // If NavTo gives a map screen, that one gets the slot through its data. Otherwise this
        // screen removes itself and pushes a new map screen with the same info.
        if (auto* run = dynamic_cast<GameBaseUICtrl*>(nav->NavTo("GameRunUICtrl"))) {
            // The map screen loads the slot when it is entered again.
            run->data = info;
        } else {
            UState::RemoveFromParent();
            PushScreen("GameRunUICtrl", std::any(info));
        }
    }
}
