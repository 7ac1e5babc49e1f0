/*
 * Opens one project and runs its list of maps. OnInit builds the view, then the version gate loads
 * the project, asks for a backup first, or leaves. Until LoadProject sets loaded, mapinfo() yields
 * null, so list handlers do nothing and dispose writes nothing. Touching a row starts a timer that
 * opens a menu, whose choices copy, delete or edit the entry; list changes go through the map info
 * server, are saved at once and then redrawn. Editing time is summed across pauses.
 */
#include "map_editor/screens/MapListUIController.h"

#include <chrono>
#include <cmath>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/records/project_timer.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "map_editor/screens/MapCreateUIController.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "shell/utils/CheckVersion.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/timers.h"
#include "ui_bindings/editor/UI_CreateBar.h"
#include "ui_bindings/editor/UI_MapInfoItem.h"
#include "ui_bindings/editor/UI_MapListPanel.h"
#include "ui_bindings/editor/UI_MaskBtn.h"
#include "ui_bindings/editor/UI_PlusBtn.h"
#include "ui_bindings/editor/UI_SetButton.h"
#include "world/payloads/ReleaseInfo.h"

namespace {

// The pointer form of any_cast gives null for an empty or differently typed value, so callers test
// the result instead of catching an exception.
const MapListItemModel* EntryOf(const std::any& a) { return std::any_cast<MapListItemModel>(&a); }

// The folder name of a project path: the last component.
std::string FolderName(const std::string& path) {
    // Trailing slashes go first, so "/work/Game/" gives "Game" and not an empty name. A lone "/"
    // survives the loop and then gives an empty string.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Whole numbers separated by "." or "_", as CheckVersion reads them.
bool IsVersionText(const std::string& v) {
    if (v.empty()) return false;
    // Tells whether the number being read has a digit yet. It rejects a leading, doubled or
    // trailing separator: "1.2_3" passes, while ".1", "1..2" and "1." fail.
    bool digit = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' || c == '_') {
            if (!digit) return false;
            digit = false;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

// Seconds as a double, taken from the clock hook when one is set. The fallback is wall time, which
// can jump backwards, so ProjectTimerMethod has to cope with a negative span.
double MapListUIController::Now() {
    if (clock) return clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Negative means the project's data is older than Config::DataVersion. Text that is not a version
// counts as older too, so it gets the lower-version question rather than a direct load.
int MapListUIController::CompareDataVersion(const std::string& version) {
    if (!IsVersionText(version)) return -1;
    return CheckVersion::CompareVersion(version, Config::DataVersion);
}

MapInfoDataServer* MapListUIController::mapinfo() const {
    // Looked up each time: a later load replaces the registered server.
    return loaded ? DataManager::Inst().Find<MapInfoDataServer>() : nullptr;
}

void MapListUIController::OnInit() {
    uiType = UIType::Normal;
    nowtime = Now();
    pausetimer = 0;
    if (const auto* p = std::any_cast<ProjectListItemModel>(&data)) project = *p;
    if (!view) {
        view = EventEditor::UI_MapListPanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    if (view) {
        // Builds listener keys from this screen and a short word; each word used below is
        // different, which keeps the handlers apart.
        auto key = [this](const char* what) { return ui::KeyOf(ui::Owner(this), what); };
        if (view->m_top && view->m_top->m_plusBtn)
            view->m_top->m_plusBtn->AddListener(ui::Ev::Click, key("add"), [this](ui::EventContext&) { AddMapClick(); });
        if (view->m_top && view->m_top->m_moreBtn)
            view->m_top->m_moreBtn->AddListener(ui::Ev::Click, key("more"), [this](ui::EventContext&) { MoreClick(); });
        if (ui::List* list = view->m_mapList) {
            list->AddListener(ui::Ev::ClickItem, key("item"), [this](ui::EventContext& e) { ClickItem(e); });
            // Scrolling sets the long press flag, so neither the pending timer nor the click that
            // may follow the same touch acts on the row.
            list->AddListener(ui::Ev::Scroll, key("scroll"), [this](ui::EventContext&) { LongpressEnd(); });
            list->itemRenderer = [this](int index, ui::Object* row) { ListItemRender(index, row); };
            list->SetVirtual();
            list->SetNumItems(0);
        }
        if (view->m_optionPop)
            view->m_optionPop->AddListener(ui::Ev::ClickItem, key("menu"), [this](ui::EventContext& e) { ClickPopMenu(e); });
        if (view->m_mask) view->m_mask->AddListener(ui::Ev::Click, key("mask"), [this](ui::EventContext&) { HideMenu(); });
        // Nothing to show until the project is loaded.
        if (view->m_tip) view->m_tip->SetVisible(false);
        HideMenu();
    } else {
        eng::Log::Error("the map list's view cannot be built");
    }
    SetTitle(project.Name);
    // Has to be set before the gate runs, because Backup takes the folder name from it.
    Config::ProjectPath = project.Path;
    VersionGate();
}

// Only an exactly equal version loads straight away. Older and newer data both ask first, with
// different questions; agreeing goes on to Backup and refusing leaves the screen.
void MapListUIController::VersionGate() {
    auto& ver = DataManager::Inst().Init<VersionDataServer>(Config::DataVersionPath());
    int cmp = CompareDataVersion(ver.Data());
    eng::Log::Info("project data version " + ver.Data());
    if (cmp == 0) {
        LoadProject();
        return;
    }
    // The dialog's answer comes later, when this screen may already be gone, so the callbacks hold
    // a handle and check it.
    eng::Handle<MapListUIController> self(this);
    DialogManager::ShowNormal(
        cmp < 0 ? kAskLower : kAskHigher,
        [self] {
            if (MapListUIController* s = self.get()) s->Backup();
        },
        [self] {
            if (MapListUIController* s = self.get()) s->Leave();
        });
}

// Loads the project after a successful backup. A "Backup" preference other than 1 skips the backup
// and loads at once; a missing preference counts as 1.
void MapListUIController::Backup() {
    if (eng::Prefs::GetInt("Backup", 1) != 1) {
        LoadProject();
        return;
    }
    ReleaseInfo info;
    info.appname = FolderName(Config::ProjectPath);
    info.type = ReleaseInfo::kBackup;
    eng::Handle<MapListUIController> self(this);
    BaseController* child = AddChildScreen(kReleaseScreen, info, [self](const std::any& result) {
        MapListUIController* s = self.get();
        // A late or repeated result must not load the project again or touch a disposed screen.
        if (!s || s->loaded || s->isDispose()) return;
        // Success is a non-empty string. An empty string or a value of another type counts as
        // failure, and the project is left unopened.
        const std::string* ok = std::any_cast<std::string>(&result);
        if (ok && !ok->empty()) {
            s->LoadProject();
        } else {
            PopupManager::ShowMessage(kBackupFailed);
            s->Leave();
        }
    });
    // No backup screen to make one: the project is not upgraded unbacked.
    if (!child) Leave();
}

// Sets loaded only after the data has been read and the map list server is found. Every early exit
// therefore leaves it false, and OnDispose then writes nothing to the project.
void MapListUIController::LoadProject() {
    ProjectLoadResult r = SingleData::Load();
    if (!r.ok) {
        // A damaged file is never loaded nor saved over: the project stays shut.
        eng::Log::Error("project not loaded: " + r.file + ": " + r.error);
        PopupManager::ShowMessage(r.message);
        Leave();
        return;
    }
    if (!DataManager::Inst().Find<MapInfoDataServer>()) {
        eng::Log::Error("the project's map list is not registered");
        Leave();
        return;
    }
    loaded = true;
    RefreshView();
}

// The qualified call skips this class's own ClickReturn, which itself calls Leave and would
// otherwise recurse, or merely close an open menu.
void MapListUIController::Leave() { BaseController::ClickReturn(); }

void MapListUIController::OnEnter() {
    BaseController::OnEnter();
    // The list may have changed while another screen was in front, so it is redrawn on entry, but
    // not before the project is loaded.
    if (loaded) RefreshView();
}

// Page 1 of the controller is the open menu: the first return closes it and the next one leaves.
void MapListUIController::ClickReturn() {
    if (view && view->m_c1 && view->m_c1->selectedIndex() == 1) {
        HideMenu();
        return;
    }
    Leave();
}

void MapListUIController::OnDispose() {
    if (loaded) {
        ProjectTimerMethod();
        if (MapInfoDataServer* m = mapinfo()) m->SaveData();
        DataManager::Inst().Save<SystemDataServer>();
        DataManager::Inst().Save<VersionDataServer>();
    }
    BaseController::OnDispose();
}

void MapListUIController::OnPause(bool paused) {
    // A repeated pause would add the same span to pausetimer twice, so only real changes of state
    // count.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausetimer = ProjectTimerMethod();
    } else {
        nowtime = Now();
    }
}

// Adds the whole seconds since nowtime to those kept from earlier pauses. Started at 100 and
// paused at 160.7, it gives 60; resumed at 200 and disposed at 230, it gives 60 + 30 = 90.
int MapListUIController::ProjectTimerMethod() {
    double span = std::floor(Now() - nowtime);
    ProjectTimerModel rec;
    rec.name = project.Name;
    // A clock that was set back gives a negative span, which counts as zero rather than shortening
    // the time.
    rec.timer = pausetimer + (span > 0 ? static_cast<int>(span) : 0);
    // Only a loaded project's time is left for the project list.
    if (loaded && !DataManager::SaveData(Config::StatisticsPath(), rec))
        eng::Log::Error("the editing time cannot be written");
    return rec.timer;
}

void MapListUIController::SaveList() {
    MapInfoDataServer* m = mapinfo();
    if (m && !m->SaveData()) PopupManager::ShowMessage("保存失败");
}

void MapListUIController::RefreshView() {
    if (!view) return;
    MapInfoDataServer* m = mapinfo();
    int count = m ? static_cast<int>(m->MapList().size()) : 0;
    if (ui::List* list = view->m_mapList) {
        // A rename leaves the count unchanged, so the rows must be refreshed explicitly for the
        // new name to show.
        if (list->numItems() != count) list->SetNumItems(count);
        else list->RefreshVirtualList();
    }
    // The empty-list hint needs loaded as well, since a project that is not open also counts zero
    // maps.
    if (view->m_tip) view->m_tip->SetVisible(loaded && count == 0);
}

void MapListUIController::ListItemRender(int index, ui::Object* row) {
    MapInfoDataServer* m = mapinfo();
    auto* item = dynamic_cast<EventEditor::UI_MapInfoItem*>(row);
    // The list can ask for a row that the server no longer has, so the index is checked against
    // the current size.
    if (!m || !item || index < 0 || index >= static_cast<int>(m->MapList().size())) return;
    const MapListItemModel& e = m->MapList()[static_cast<size_t>(index)];
    // Numbers start at 1 for the user: index 0 with the name "Town" shows "1 Town".
    item->SetText(std::to_string(index + 1) + " " + e.MapName);
    if (item->m_start) item->m_start->SetVisible(SingleData::system && e.MapID == SingleData::system->StartMapID);
    // The row carries its entry, and both the click and the long press read it back from here
    // instead of from an index.
    item->SetData(e);
    // Rows are reused: these keys replace the handlers of an earlier use.
    ui::Handle<ui::Object> self(row);
    item->AddListener(ui::Ev::TouchBegin, ui::KeyOf(ui::Owner(this), "row down"), [this, self](ui::EventContext&) {
        if (ui::Object* r = self.get()) OnRowTouchBegin(r);
    });
    item->AddListener(ui::Ev::TouchEnd, ui::KeyOf(ui::Owner(this), "row up"),
                      [this](ui::EventContext&) { OnRowTouchEnd(); });
}

void MapListUIController::OnRowTouchBegin(ui::Object* row) {
    // Each new touch clears the flag that an earlier long press or scroll left set; without this,
    // later clicks would stay ignored.
    islongpress = false;
    const MapListItemModel* m = EntryOf(row->data());
    if (!m) return;
    // Copied because the row may be showing another map by the time the timer fires.
    MapListItemModel entry = *m;
    eng::Handle<MapListUIController> self(this);
    ui::Timers::Get().CallLater(
        kLongPressSeconds,
        [self, entry] {
            if (MapListUIController* s = self.get()) s->LongPress(entry);
        },
        ui::KeyOf(ui::Owner(this), "long press"));
}

// Lifting the finger early cancels the timer. The flag stays as it is, so a click reported after a
// completed long press is still ignored.
void MapListUIController::OnRowTouchEnd() { ui::Timers::Get().Remove(ui::KeyOf(ui::Owner(this), "long press")); }

void MapListUIController::LongPress(const MapListItemModel& entry) {
    // The flag is already set if the list scrolled after the touch began, and then no menu opens.
    if (islongpress || !view) return;
    islongpress = true;
    if (view->m_c1) view->m_c1->SetSelectedIndex(1);
    // The list's own data holds the menu's target until ClickPopMenu reads it.
    if (view->m_mapList) view->m_mapList->SetData(entry);
}

void MapListUIController::LongpressEnd() { islongpress = true; }

void MapListUIController::HideMenu() {
    if (view && view->m_c1) view->m_c1->SetSelectedIndex(0);
}

void MapListUIController::ClickItem(ui::EventContext& e) {
    if (islongpress) return;
    ui::Object* const* row = e.DataAs<ui::Object*>();
    if (!row || !*row) return;
    const MapListItemModel* m = EntryOf((*row)->data());
    if (!m) return;
    PushScreen(kEditorScreen, *m);
}

void MapListUIController::ClickPopMenu(ui::EventContext& e) {
    std::string choice;
    if (ui::Object* const* row = e.DataAs<ui::Object*>(); row && *row) choice = (*row)->text();
    const MapListItemModel* target = view && view->m_mapList ? EntryOf(view->m_mapList->data()) : nullptr;
    HideMenu();
    if (!target) return;
    // Copied so that the delete dialog's callback owns its entry and does not depend on the list's
    // data, which another long press replaces.
    MapListItemModel entry = *target;
    if (choice == kMenuCopy) {
        CopyMap(entry);
    } else if (choice == kMenuDelete) {
        eng::Handle<MapListUIController> self(this);
        DialogManager::ShowNormal(kAskDelete, [self, entry] {
            if (MapListUIController* s = self.get()) s->DeleteMap(entry);
        });
    } else if (choice == kMenuSetting) {
        MapSetting(entry);
    }
}

// Copies and pastes in one go through the server. When the paste fails, a negative new ID means
// the list is full; otherwise the general failure message is shown.
void MapListUIController::CopyMap(const MapListItemModel& entry) {
    MapInfoDataServer* m = mapinfo();
    if (!m) return;
    m->Copy(entry);
    if (!m->Paste()) {
        PopupManager::ShowMessage(m->GetNewID() < 0 ? kListFull : kCopyFailed);
        return;
    }
    SaveList();
    RefreshView();
}

void MapListUIController::DeleteMap(const MapListItemModel& entry) {
    MapInfoDataServer* m = mapinfo();
    if (!m) return;
    if (!m->Remove(entry)) {
        PopupManager::ShowMessage(kDeleteFailed);
        return;
    }
    SaveList();
    RefreshView();
}

void MapListUIController::MapSetting(const MapListItemModel& entry) {
    MapCreateUIController::Info info;
    info.model = entry;
    info.Modify = true;
    eng::Handle<MapListUIController> self(this);
    PushScreen(kCreateScreen, info, [self](const std::any& result) {
        MapListUIController* s = self.get();
        const MapListItemModel* renamed = EntryOf(result);
        if (!s || !renamed) return;
        MapInfoDataServer* m = s->mapinfo();
        if (!m) return;
        // The position is looked up by ID when the form returns, since an index taken earlier
        // could be stale; a map that is gone is ignored. Only the name is taken from the result.
        int at = m->FindIndex(renamed->MapID);
        if (at < 0) return;
        m->MapList()[static_cast<size_t>(at)].MapName = renamed->MapName;
        s->SaveList();
        s->RefreshView();
    });
}

void MapListUIController::AddMapClick() {
    MapInfoDataServer* m = mapinfo();
    if (!m) return;
    MapListItemModel entry = m->NewItem();
    // A negative ID is how the server reports that no slot is left.
    if (entry.MapID < 0) {
        PopupManager::ShowMessage(kListFull);
        return;
    }
    // The suggested name counts from 1, so ID 0 becomes "Map1".
    entry.MapName = "Map" + std::to_string(entry.MapID + 1);
    MapCreateUIController::Info info;
    info.model = entry;
    info.Modify = false;
    PushScreen(kCreateScreen, info);
}

void MapListUIController::MoreClick() { PushScreen(kTilesetScreen); }
