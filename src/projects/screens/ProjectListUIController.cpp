/*
 * Runs the home screen: it wires the view's events, loads the project list, draws its rows and
 * starts the two online checks. Changes go to `projectlist` through ProjectListStore and are then
 * saved; a deleted entry leaves the rows at once, while an added one shows when OnEnter refreshes
 * them. Rows, and the list object while the menu is open, carry a copy of an entry as their data,
 * which the touch and menu handlers read back. `islongpress` ties touch, scroll and click together
 * so that one gesture has one effect. Callbacks that may run after the screen is gone reach it
 * through an eng::Handle and test it first.
 */
#include "projects/screens/ProjectListUIController.h"

#include <filesystem>

#include "data/config.h"
#include "device/FileOperate.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "projects/screens/ProjectListStore.h"
#include "shell/media/DownloadManager.h"
#include "shell/media/MusicManager.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "shell/utils/CheckVersion.h"
#include "shell/utils/TimesTamp.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui/timers.h"
#include "ui_bindings/editor/UI_FirstBar.h"
#include "ui_bindings/editor/UI_MaskBtn.h"
#include "ui_bindings/editor/UI_MoreBtn.h"
#include "ui_bindings/editor/UI_ProjectList.h"
#include "ui_bindings/editor/UI_ProjectListItem.h"
#include "ui_bindings/editor/UI_BigPlusBtn.h"
#include "ui_bindings/editor/UI_net.h"
#include "world/payloads/ReleaseInfo.h"

namespace {

// The pointer form of any_cast gives nullptr for an empty value or another type instead of
// throwing. The result points into `a`, so callers that need the entry later copy it.
const ProjectListItemModel* EntryOf(const std::any& a) { return std::any_cast<ProjectListItemModel>(&a); }

// The folder name of a project path: the last component.
std::string FolderName(const std::string& path) {
    // "/store/demo/" loses its trailing slash and gives "demo". A lone "/" is kept by the size
    // test and gives "", and text without a slash comes back whole.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

void ProjectListUIController::ButtonClip() {
    // `clip` is looked up at each press, not captured, so the default button sound plays until the
    // clip has loaded and again after a reset. Being static, it also lets the hook outlive this
    // screen.
    ui::Config::buttonSound = [] {
        if (clip) MusicManager::Inst()->PlayBtnClip(clip);
        else MusicManager::PlayButtonSound();
    };
}

void ProjectListUIController::OnInit() {
    uiType = UIType::Normal;
    // Static, so a screen built again in the same process does not register a second reset
    // handler.
    static bool forgetOnReset = false;
    if (!forgetOnReset) {
        // The clip belongs to the audio of one engine run.
        forgetOnReset = true;
        eng::Engine::AddResetHandler([] { clip.reset(); });
    }
    if (!clip) {
        MusicManager::Inst()->LoadAudioClip(FButtonExtend::kClick0, [](MusicManager::Clip c) {
            // A failed load leaves `clip` null, and the next OnInit tries again.
            if (c) clip = std::move(c);
        });
    }
    ButtonClip();
    if (!view) {
        view = EventEditor::UI_ProjectList::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    SetTitle("Quillora");
    if (!view) {
        eng::Log::Error("the project list's view cannot be built");
        return;
    }
    auto key = [this](const char* what) { return ui::KeyOf(ui::Owner(this), what); };
    if (view->m_plusBtn) view->m_plusBtn->AddListener(ui::Ev::Click, key("add"), [this](ui::EventContext&) { AddClick(); });
    if (view->m_top && view->m_top->m_moreBtn)
        view->m_top->m_moreBtn->AddListener(ui::Ev::Click, key("more"), [this](ui::EventContext&) { MoreClick(); });
    if (ui::List* list = view->m_projectList) {
        list->AddListener(ui::Ev::ClickItem, key("item"), [this](ui::EventContext& e) { ClickItem(e); });
        list->AddListener(ui::Ev::Scroll, key("scroll"), [this](ui::EventContext&) { LongpressEnd(); });
        list->itemRenderer = [this](int index, ui::Object* row) { ItemRenderer(index, row); };
        list->SetVirtual();
    }
    if (view->m_optionPop)
        view->m_optionPop->AddListener(ui::Ev::ClickItem, key("menu"), [this](ui::EventContext& e) { ClickPopMenu(e); });
    if (view->m_mask) view->m_mask->AddListener(ui::Ev::Click, key("mask"), [this](ui::EventContext&) { HideMenu(); });
    HideMenu();

    // Must come before RefreshView, which may save the list: an unloaded, empty model would then
    // overwrite the file.
    InitData();
    RefreshView();
    CheckUpdate();
    CheckNotice();
}

void ProjectListUIController::OnEnter() {
    // The textures of the project just left go.
    ImagePool::Inst().Dispose();
    BaseController::OnEnter();
    // Before InitData the model is still empty. Refreshing then could fold in a waiting
    // editing-time record and save that empty list over the real one.
    if (loaded) RefreshView();
}

void ProjectListUIController::ClickReturn() {
    DialogManager::ShowNormal("确定要退出应用吗？", [] { eng::Engine::Get().RequestQuit(); });
}

void ProjectListUIController::InitData() {
    ProjectListStore::LoadReport report;
    projectlist = ProjectListStore::Load(ProjectListStore::Default(), &report);
    loaded = true;
    if (report.pruned > 0) eng::Log::Info(std::to_string(report.pruned) + " projects without a folder left out");
}

void ProjectListUIController::SaveListData() {
    (void)ProjectListStore::Save(projectlist, ProjectListStore::Default().listFile);
}

void ProjectListUIController::RefreshView() {
    // Folded in before drawing, so the rows already show the new time. It stands ahead of the view
    // test because the record has to reach the list even without a view.
    ProjectListStore::FoldEditingTime(projectlist, ProjectListStore::Default());
    if (!view) return;
    ui::List* list = view->m_projectList;
    int count = static_cast<int>(projectlist.list.size());
    if (list) {
        // Fewer or more rows than entries (an entry added, or gone): the count
        // follows; otherwise the shown rows are drawn again.
        if (list->numItems() != count) list->SetNumItems(count);
        else list->RefreshVirtualList();
    }
    if (view->m_n10) view->m_n10->SetVisible(count == 0);
}

// Unlike RefreshView this does not touch the editing-time record, so it can follow a delete
// without causing another save.
void ProjectListUIController::ShowCount() {
    if (!view) return;
    int count = static_cast<int>(projectlist.list.size());
    if (view->m_n10) view->m_n10->SetVisible(count == 0);
    if (view->m_projectList) view->m_projectList->SetNumItems(count);
}

void ProjectListUIController::ItemRenderer(int index, ui::Object* row) {
    int count = static_cast<int>(projectlist.list.size());
    // Rows run newest first while the list is oldest first: of three entries, row 0 shows entry 2
    // and row 2 shows entry 0. An index outside the list gives -1 and leaves the row as it was.
    int at = ProjectListStore::EntryOfRow(index, count);
    auto* item = dynamic_cast<EventEditor::UI_ProjectListItem*>(row);
    if (at < 0 || !item) return;
    const ProjectListItemModel& m = projectlist.list[static_cast<size_t>(at)];
    item->SetText(m.Name);
    if (item->m_path) item->m_path->SetText(m.Path);
    if (item->m_create) item->m_create->SetText("创建日期 " + TimesTamp::GetTimeFormat(m.Create));
    if (item->m_timer) item->m_timer->SetText("创作时长 " + TimesTamp::parseTimeSeconds(m.Timer, 1));
    // Read afresh each time, so a changed icon shows at once.
    if (item->m_icon) item->m_icon->SetURL("nocache://" + m.Path + "/icon/icon.png");
    // The row keeps its own copy of the entry, so the touch and click handlers need not turn a row
    // index back into a list position.
    item->SetData(m);
    // Rows are reused: these keys replace the handlers of an earlier use.
    ui::Handle<ui::Object> self(row);
    item->AddListener(ui::Ev::TouchBegin, ui::KeyOf(ui::Owner(this), "row down"), [this, self](ui::EventContext&) {
        if (ui::Object* r = self.get()) OnRowTouchBegin(r);
    });
    item->AddListener(ui::Ev::TouchEnd, ui::KeyOf(ui::Owner(this), "row up"),
                      [this](ui::EventContext&) { OnRowTouchEnd(); });
}

void ProjectListUIController::OnRowTouchBegin(ui::Object* row) {
    // A new touch clears the mark that an earlier scroll or long press left behind; without this
    // no later tap would open a project.
    islongpress = false;
    const ProjectListItemModel* m = EntryOf(row->data());
    if (!m) return;
    // Copied now, because the row may be drawn for another entry before the timer fires.
    ProjectListItemModel entry = *m;
    eng::Handle<ProjectListUIController> self(this);
    // The key is the one OnRowTouchEnd removes. A finger lifted after 0.3 s cancels the call and
    // the tap goes on to ClickItem; one held for 0.5 s reaches LongPress.
    ui::Timers::Get().CallLater(
        kLongPressSeconds,
        [self, entry] {
            if (ProjectListUIController* s = self.get()) s->LongPress(entry);
        },
        ui::KeyOf(ui::Owner(this), "long press"));
}

void ProjectListUIController::OnRowTouchEnd() { ui::Timers::Get().Remove(ui::KeyOf(ui::Owner(this), "long press")); }

void ProjectListUIController::LongPress(const ProjectListItemModel& entry) {
    // A scroll during the press has already set the flag, so the timer may still fire but opens no
    // menu.
    if (islongpress || !view) return;
    islongpress = true;
    if (view->m_c1) view->m_c1->SetSelectedIndex(1);
    // The list object's data holds the menu's target until ClickPopMenu reads it; the menu items
    // themselves know nothing of the project.
    if (view->m_projectList) view->m_projectList->SetData(entry);
}

// Sets the flag rather than clearing it: that stops both a long press still waiting on its timer
// and the click that may follow the scroll. The next touch on a row clears it.
void ProjectListUIController::LongpressEnd() { islongpress = true; }

void ProjectListUIController::HideMenu() {
    // Page 0 is the state without the menu; LongPress selects page 1 to open it.
    if (view && view->m_c1) view->m_c1->SetSelectedIndex(0);
}

void ProjectListUIController::ClickItem(ui::EventContext& e) {
    // Lifting the finger after a long press or a scroll can still raise a click, which must not
    // open the project.
    if (islongpress) return;
    ui::Object* const* row = e.DataAs<ui::Object*>();
    if (!row || !*row) return;
    const ProjectListItemModel* m = EntryOf((*row)->data());
    if (!m) return;
    PushScreen(kMapListScreen, *m);
}

void ProjectListUIController::ClickPopMenu(ui::EventContext& e) {
    std::string choice;
    // The choice is known by the item's visible text, so kMenuBackup and kMenuDelete have to match
    // the labels in the view exactly.
    if (ui::Object* const* row = e.DataAs<ui::Object*>(); row && *row) choice = (*row)->text();
    const ProjectListItemModel* target = view && view->m_projectList ? EntryOf(view->m_projectList->data()) : nullptr;
    HideMenu();
    if (!target) return;
    // `target` points into the list object's data, which the next long press replaces. The confirm
    // dialogs answer later, so they get their own copy.
    ProjectListItemModel entry = *target;
    eng::Handle<ProjectListUIController> self(this);
    if (choice == kMenuBackup) {
        DialogManager::ShowNormal("备份过程中不可中断，是否继续？", [self, entry] {
            if (ProjectListUIController* s = self.get()) s->BackupProject(entry);
        });
    } else if (choice == kMenuDelete) {
        DialogManager::ShowNormal("确认删除该项目吗？", [self, entry] {
            if (ProjectListUIController* s = self.get()) s->DeleteProject(entry);
        });
    }
}

void ProjectListUIController::BackupProject(const ProjectListItemModel& entry) {
    // ReleaseInfo is given only the folder name and the type here. The full path goes into the
    // shared Config::ProjectPath, set before the child screen is added.
    Config::ProjectPath = entry.Path;
    ReleaseInfo info;
    // Taken from the path, not from entry.Name, so the two may differ.
    info.appname = FolderName(entry.Path);
    info.type = ReleaseInfo::kBackup;
    AddChildScreen(kReleaseScreen, info);
}

void ProjectListUIController::DeleteProject(const ProjectListItemModel& entry) {
    const std::string root = ProjectListStore::Default().storageRoot;
    if (!ProjectListStore::IsDeletableProject(entry.Path, root)) {
        // A Path from the list file is never trusted as a folder to wipe.
        eng::Log::Error("not deleted, not a project folder of the storage root: " + entry.Path);
        PopupManager::ShowMessage("删除失败");
        return;
    }
    DialogManager::ShowWait("正在删除...");
    eng::Handle<ProjectListUIController> self(this);
    std::string path = entry.Path;
    FileOperate::DeleteFolder(FileOperate::Info(
        path, "",
        [self, path] {
            // The wait dialog and the toast do not belong to this screen, so they are handled
            // before the handle is tested; otherwise the wait would stay up if the screen had
            // gone.
            DialogManager::HideWait();
            PopupManager::ShowMessage("删除成功");
            ProjectListUIController* s = self.get();
            // Without the screen the entry stays in the file, and a later Load drops it because
            // its folder no longer exists.
            if (!s) return;
            // The entry goes only after its folder has: a failed delete takes the other callback
            // and leaves the project listed.
            ProjectListStore::RemovePath(s->projectlist, path);
            s->SaveListData();
            s->ShowCount();
        },
        [path] {
            DialogManager::HideWait();
            eng::Log::Error("the project folder cannot be deleted: " + path);
            PopupManager::ShowMessage("删除失败");
        }));
}

void ProjectListUIController::AddClick() {
    eng::Handle<ProjectListUIController> self(this);
    PushScreen(kCreateScreen, {}, [self](const std::any& result) {
        if (ProjectListUIController* s = self.get()) s->AddItem(result);
    });
}

void ProjectListUIController::AddItem(const std::any& result) {
    eng::Log::Info("project list: creation result");
    const ProjectListItemModel* m = EntryOf(result);
    // An empty result means the user left the creation screen without a project.
    if (!m) return;
    // A Path already listed changes nothing, so the file is not written again.
    if (ProjectListStore::AddItem(projectlist, *m)) SaveListData();
}

void ProjectListUIController::MoreClick() { PushScreen(kSettingScreen); }

void ProjectListUIController::CheckUpdate() {
    std::string url = Config::UpdateURL();
    if (url.empty()) {
        eng::Log::Info("no site set: no update check");
        return;
    }
    eng::Handle<ProjectListUIController> self(this);
    DownloadManager::RequestUrl(url, [self](eng::WebRequest& r) {
        if (!r.error().empty()) {
            eng::Log::Info("update check: " + r.error());
            return;
        }
        // An answer that cannot be read as the record ends the check silently, as this runs on
        // every start without the user asking.
        std::optional<UpdataInfo> info = online::Read<UpdataInfo>(r.text());
        if (!info) return;
        ProjectListUIController* s = self.get();
        if (!s || !s->view) return;
        // The mark is only ever switched on here; a result of 0 or below leaves it as it is.
        if (CheckVersion::CompareVersion(info->version, Config::Version) > 0 && s->view->m_top &&
            s->view->m_top->m_moreBtn && s->view->m_top->m_moreBtn->m_n7)
            s->view->m_top->m_moreBtn->m_n7->SetVisible(true);
    });
}

void ProjectListUIController::CheckNotice() {
    std::string url = Config::NoticeURL();
    if (url.empty()) {
        eng::Log::Info("no site set: no notice check");
        return;
    }
    eng::Handle<ProjectListUIController> self(this);
    DownloadManager::RequestUrl(url, [self](eng::WebRequest& r) {
        if (!r.error().empty()) {
            eng::Log::Info("notice check: " + r.error());
            return;
        }
        std::optional<NoticeInfo> info = online::Read<NoticeInfo>(r.text());
        // The screen itself is not used below, but its handle is tested so that a late answer
        // opens no dialog once the home screen is gone.
        if (!info || !self) return;
        // The date is compared the way version numbers are. "0.0.0" stands in while no notice has
        // been stored, and a date that does not compare as greater is skipped.
        if (CheckVersion::CompareVersion(info->date, eng::Prefs::GetString("notice", "0.0.0")) <= 0) return;
        // Copied for the dialog's callback, since `info` ends with this function. The date is
        // stored only when that callback runs, so until then the same notice can come up again on
        // a later start.
        std::string date = info->date;
        // Texts from the network: shown as they are, no markup read.
        DialogManager::ShowBbsPlain(info->title, info->content, [date] { eng::Prefs::SetString("notice", date); });
    });
}
