/*
 * Edits the system record in place: sysdata_ points into the data server, so answers from pickers,
 * dialogs and the shortcut pop-up land in the record at once, while the title, the hero and the
 * menu switches stay in their widgets until SystemSaveData collects them. OnEnter fills the panel
 * through BindData; OnExit, OnPause and ReleaseApk go through Save, which collects first and
 * writes second. Answers arrive later in lambdas that hold a Handle to the screen and test it
 * before they touch the record or the panel.
 */
#include "database_editor/system/SystemUIController.h"

#include <filesystem>
#include <system_error>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/records/database.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "device/SelectFile.h"
#include "engine/files.h"
#include "engine/log.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_DropWButton.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_ShortCutBtn.h"
#include "ui_bindings/editor/UI_SyCheckBtn.h"
#include "ui_bindings/editor/UI_SystemItem.h"
#include "ui_bindings/editor/UI_SystemPanel.h"
#include "ui_bindings/editor/UI_textBtn.h"
#include "world/payloads/ReleaseInfo.h"

namespace {

constexpr int kSkinRow = 0;
// Rows 1 and 2 pick images and rows 3 to 7 pick audio, in step with the folder order of pathlist_.
constexpr int kLastImageRow = 2;

// Compares plain ASCII ranges, so the answer does not depend on the locale and the bytes of a
// multi-byte UTF-8 character are refused.
bool PackageChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
}

}  // namespace

// The order of the tests decides which message appears: "1_a" breaks two rules and gets
// kPackageChars, while "1a" has only permitted characters and gets kPackageDigit. The empty test
// must stay first, since front() needs at least one character.
std::optional<std::string_view> SystemUIController::PackageNameError(std::string_view text) {
    if (text.empty()) return std::string_view(kPackageEmpty);
    for (char c : text)
        if (!PackageChar(c)) return std::string_view(kPackageChars);
    if (text.front() >= '0' && text.front() <= '9') return std::string_view(kPackageDigit);
    return std::nullopt;
}

// Type 2 shows the name of the goods record, or kShortcutNoGoods when the lookup finds none. Type
// 1 shows the weapon caption, and any other number counts as hidden.
std::string SystemUIController::ShortcutText(const ButtonBind& mod) {
    if (mod.type == 2) {
        ItemModel* goods = SingleData::GetItemInfo(0, mod.id);
        return goods ? goods->name : std::string(kShortcutNoGoods);
    }
    return mod.type == 1 ? kShortcutWeapon : kShortcutHidden;
}

void SystemUIController::BindShortcut(const ButtonBind& mod, EventEditor::UI_ShortCutBtn* btn) {
    if (!btn) return;
    btn->SetTitle(ShortcutText(mod));
    // The lock is stored as a number: 1 shows page 1, any other value page 0.
    if (btn->m_c1) btn->m_c1->SetSelectedIndex(mod.freeze == 1 ? 1 : 0);
}

// Null both when there is no panel and when mview is of another type, so callers test the result
// before use.
EventEditor::UI_SystemPanel* SystemUIController::view() const {
    return dynamic_cast<EventEditor::UI_SystemPanel*>(mview.get());
}

void SystemUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_SystemPanel::CreateInstance();
    BaseController::OnInit();
    SystemDataServer& server = DataManager::Inst().Get<SystemDataServer>(Config::SystemPath());
    // A pointer to the server's own record, not a copy: edits made through it are what Save
    // writes.
    sysdata_ = &server.Data();
    // Indexed by file row, like aiList: rows 3 and 4 share the music folder and rows 5 to 7 the
    // effects folder. The skin row opens no picker, so its entry stays empty.
    pathlist_ = {"",
                 Config::TitleLibFolder(),
                 Config::OverLibFolder(),
                 Config::AudioBGMLibFolder(),
                 Config::AudioBGMLibFolder(),
                 Config::AudioEffLibFolder(),
                 Config::AudioEffLibFolder(),
                 Config::AudioEffLibFolder()};
    EventEditor::UI_SystemPanel* v = view();
    if (!v) {
        eng::Log::Error("the system settings panel cannot be built");
        return;
    }
    // Built even when the panel has no m_top, with a null list, because the screen title is read
    // from it just below.
    more_ = std::make_unique<MoreListController>(v->m_top ? v->m_top->m_moreList : nullptr,
                                                 MoreListController::More::system);
    SetTitle(more_->ToString());
    if (v->m_list) {
        v->m_list->itemRenderer = [this](int i, ui::Object* row) { RenderList(i, row); };
        v->m_list->AddListener(ui::Ev::ClickItem, this, &SystemUIController::OnListClick);
    }
    if (v->m_show) v->m_show->itemRenderer = [this](int i, ui::Object* row) { ShowRenderList(i, row); };
    if (v->m_releaseBtn) v->m_releaseBtn->AddListener(ui::Ev::Click, this, &SystemUIController::ReleaseClick);
    if (v->m_packagename) v->m_packagename->AddListener(ui::Ev::Click, this, &SystemUIController::PackageClick);
    if (v->m_version) v->m_version->AddListener(ui::Ev::Click, this, &SystemUIController::VersionClick);
    // The two buttons share one handler; the lambda supplies the slot, which is the index into
    // btnsc.
    if (v->m_tribtn)
        v->m_tribtn->AddListener(ui::Ev::Click, [this](ui::EventContext&) { ClickShortCut(0); });
    if (v->m_quabtn)
        v->m_quabtn->AddListener(ui::Ev::Click, [this](ui::EventContext&) { ClickShortCut(1); });
    if (v->m_drop) v->m_drop->AddListener(ui::Ev::TouchBegin, this, &SystemUIController::OnDropTouch);
    if (v->m_droplist) {
        v->m_droplist->SetVisible(false);
        v->m_droplist->AddListener(ui::Ev::ClickItem, this, &SystemUIController::OnDropListClick);
    }
    if (v->m_dataver) v->m_dataver->SetText(kDataVersion);
}

void SystemUIController::OnEnter() {
    BindData();
    BaseController::OnEnter();
}

// The drop list goes back into the panel before the write. Save reads the title, the hero and the
// switches from the widgets, so the panel must still exist at this point.
void SystemUIController::OnExit() {
    BaseController::OnExit();
    ReturnDropList();
    Save();
}

// The list may still hang in the pop-up layer, outside the panel, so it is brought back before the
// base disposes of the screen. After an OnExit that already did this, the call changes nothing.
void SystemUIController::OnDispose() {
    ReturnDropList();
    more_.reset();
    BaseController::OnDispose();
}

void SystemUIController::OnPause(bool paused) {
    BaseController::OnPause(paused);
    // Resuming writes nothing, and without a panel there are no widget values to collect.
    if (paused && view()) Save();
}

// Collects the widget values, then writes the record. A failed write is logged with its path and
// shown to the user; the edits stay in memory and go out with the next Save.
void SystemUIController::Save() {
    SystemSaveData();
    if (!DataManager::Inst().Save<SystemDataServer>()) {
        eng::Log::Error("the system record was not saved: " + Config::SystemPath());
        PopupManager::ShowMessage(kSaveFailed);
    }
}

void SystemUIController::BindData() {
    EventEditor::UI_SystemPanel* v = view();
    if (!sysdata_ || !v) return;
    // Runs before anything is read, because the counts and indexes below rely on the record as
    // CheckData leaves it.
    sysdata_->CheckData();
    if (v->m_list) v->m_list->SetNumItems(kFileRows);
    if (v->m_show) v->m_show->SetNumItems(static_cast<int>(sysdata_->menuSwitch.size()));
    if (v->m_packagename) v->m_packagename->SetTitle(sysdata_->packageName);
    if (v->m_version) v->m_version->SetTitle(sysdata_->vn);
    if (v->m_dataver) v->m_dataver->SetText(kDataVersion);
    if (v->m_tittleName) v->m_tittleName->SetText(sysdata_->GameName);
    // Slot 0 belongs to m_tribtn and slot 1 to m_quabtn, the same pairing as in ClickShortCut.
    BindShortcut(sysdata_->btnsc[0], v->m_tribtn);
    BindShortcut(sysdata_->btnsc[1], v->m_quabtn);
    if (v->m_roleId) {
        ComboFill f = SingleData::InitRoleDropBox(true);
        v->m_roleId->SetItems(f.texts);
        v->m_roleId->SetValues(f.values);
        // A hero that no longer exists shows no entry; its id is kept and
        // stored back unchanged.
        v->m_roleId->SetValue(std::to_string(sysdata_->RoleId >= 0 ? sysdata_->RoleId : -1));
    }
}

void SystemUIController::RenderList(int index, ui::Object* item) {
    auto* row = dynamic_cast<EventEditor::UI_SystemItem*>(item);
    if (!row || !sysdata_ || index < 0 || index >= kFileRows) return;
    if (row->m_title) row->m_title->SetText(std::string(EventConst::systemname[static_cast<size_t>(index)]));
    if (row->m_content) {
        const size_t i = static_cast<size_t>(index);
        // The skin row shows a fixed name, as its file is not chosen through a picker. An index
        // past the end of aiList shows empty text.
        row->m_content->SetText(index == kSkinRow ? std::string(kSkinShown)
                                                  : (i < sysdata_->aiList.size() ? sysdata_->aiList[i] : std::string()));
    }
    row->SetData(index);
}

// The number of rows comes from menuSwitch and the captions from checkName, so each is bounded on
// its own: a row without a switch shows as off, and a row without a caption keeps the title it
// has.
void SystemUIController::ShowRenderList(int index, ui::Object* item) {
    auto* btn = dynamic_cast<ui::Button*>(item);
    if (!btn || !sysdata_ || index < 0) return;
    const size_t i = static_cast<size_t>(index);
    btn->SetSelected(i < sysdata_->menuSwitch.size() && sysdata_->menuSwitch[i]);
    if (i < checkName.size()) btn->SetTitle(checkName[i]);
}

void SystemUIController::OnListClick(ui::EventContext& e) {
    EventEditor::UI_SystemPanel* v = view();
    if (!v || !v->m_list) return;
    int row = -1;
    // The event carries the clicked row object, which the list turns back into an index. Without
    // one, row stays -1 and ClickList ignores the click.
    if (ui::Object* const* r = e.DataAs<ui::Object*>(); r && *r) row = v->m_list->RowIndexOf(*r);
    ClickList(row);
}

void SystemUIController::ClickList(int row) {
    if (row < 0 || row >= kFileRows || !sysdata_) return;
    // Set before OpenPicker, which takes its folder and its current file from this index.
    selectindex = row;
    if (row == kSkinRow) {
        CopySkin();
        return;
    }
    OpenPicker(row <= kLastImageRow ? kImagePicker : kAudioPicker);
}

void SystemUIController::CopySkin() {
    const std::string target = Config::SkinPath();
    // A skin that is already in the project is left alone, so a user's own picture is not
    // overwritten by the default one.
    if (!eng::files::Exists(target)) {
        std::optional<std::string> bytes = DataManager::ReadAllBytes(kSkinAsset, ReadSource::Assets);
        if (!bytes) {
            eng::Log::Error(std::string("the default skin is missing from the package: ") + kSkinAsset);
        } else {
            std::error_code ec;
            // The error code keeps a failure from throwing; if the folder is not there, the write
            // below reports it.
            std::filesystem::create_directories(Config::ItemIconFolder(), ec);
            if (!eng::files::WriteFileAtomic(target, *bytes).ok)
                eng::Log::Error("the default skin could not be written: " + target);
        }
    }
    // The same words whether or not a file was written (the failure is logged).
    PopupManager::ShowMessage(kSkinPlaced);
}

void SystemUIController::OpenPicker(const char* picker) {
    SelectFile::Info info;
    info.rootpath = pathlist_[static_cast<size_t>(selectindex)];
    info.selectpath = sysdata_->aiList[static_cast<size_t>(selectindex)];
    eng::Handle<SystemUIController> self(this);
    // The row is copied for the answer, since selectindex may have moved on by the time the picker
    // returns.
    const int row = selectindex;
    BaseController::PushScreen(picker, std::any(info), [self, row](const std::any& r) {
        const std::string* file = std::any_cast<std::string>(&r);
        SystemUIController* s = self.get();
        // An answer that is no string, or an empty one, leaves the old file name in place.
        if (!s || !s->sysdata_ || !file || file->empty()) return;
        s->sysdata_->aiList[static_cast<size_t>(row)] = *file;
        if (EventEditor::UI_SystemPanel* v = s->view(); v && v->m_list) v->m_list->RefreshVirtualList();
    });
}

// Moves the values that have no callback of their own from the widgets into the record. Without a
// panel the record keeps what it has.
void SystemUIController::SystemSaveData() {
    EventEditor::UI_SystemPanel* v = view();
    if (!sysdata_ || !v) return;
    if (v->m_tittleName) sysdata_->GameName = v->m_tittleName->text();
    // A box that yields no number is stored as -1, the same value BindData shows for a negative
    // id.
    if (v->m_roleId) sysdata_->RoleId = FieldRead::ComboInt(v->m_roleId).value_or(-1);
    if (v->m_show) {
        const int n = v->m_show->numItems();
        // Bounded by both the rows and the record. A row that is not a button is skipped and its
        // switch keeps the stored value.
        for (int i = 0; i < n && static_cast<size_t>(i) < sysdata_->menuSwitch.size(); ++i) {
            auto* btn = dynamic_cast<ui::Button*>(v->m_show->GetRowAt(i));
            if (!btn) continue;
            sysdata_->menuSwitch[static_cast<size_t>(i)] = btn->selected();
            // The remainder keeps the caption index within the six names: a seventh switch, i = 6,
            // would be logged under name 0.
            eng::Log::Info(std::string("menu switch ") + checkName[static_cast<size_t>(i) % checkName.size()] + ": " +
                           (btn->selected() ? "on" : "off"));
        }
    }
}

void SystemUIController::ClickShortCut(int slot) {
    if (!sysdata_ || slot < 0 || slot > 1) return;
    // The pop-up edits a copy, so closing it without confirming leaves the record untouched.
    const ButtonBind copy = sysdata_->btnsc[static_cast<size_t>(slot)];
    eng::Handle<SystemUIController> self(this);
    AddChildScreen("ShortCutUIController", std::any(copy), [self, slot](const std::any& r) {
        const ButtonBind* b = std::any_cast<ButtonBind>(&r);
        SystemUIController* s = self.get();
        if (!b || !s || !s->sysdata_) return;
        s->sysdata_->btnsc[static_cast<size_t>(slot)] = *b;
        // The screen stays entered under the pop-up, so no BindData follows and the button has to
        // be repainted here.
        if (EventEditor::UI_SystemPanel* v = s->view()) BindShortcut(*b, slot == 0 ? v->m_tribtn : v->m_quabtn);
    });
}

void SystemUIController::PackageClick() {
    if (!sysdata_) return;
    eng::Handle<SystemUIController> self(this);
    DialogManager::ShowInput(kPackageTitle, sysdata_->packageName, [self](const std::string& text) {
        // The check is static and comes before the screen is looked up, so a bad name is refused
        // even if the screen has gone. The lambda returns false for a refused text and true
        // otherwise.
        if (std::optional<std::string_view> err = PackageNameError(text)) {
            PopupManager::ShowMessage(std::string(*err));
            return false;
        }
        SystemUIController* s = self.get();
        if (s && s->sysdata_) {
            s->sysdata_->packageName = text;
            if (EventEditor::UI_SystemPanel* v = s->view(); v && v->m_packagename) v->m_packagename->SetTitle(text);
        }
        return true;
    });
}

// Works like PackageClick, but only an empty text is refused; no number format is required. The
// text goes into vn, which is separate from the counter vc that ReleaseApk raises.
void SystemUIController::VersionClick() {
    if (!sysdata_) return;
    eng::Handle<SystemUIController> self(this);
    DialogManager::ShowInput(kVersionTitle, sysdata_->vn, [self](const std::string& text) {
        if (text.empty()) {
            PopupManager::ShowMessage(kVersionEmpty);
            return false;
        }
        SystemUIController* s = self.get();
        if (s && s->sysdata_) {
            s->sysdata_->vn = text;
            if (EventEditor::UI_SystemPanel* v = s->view(); v && v->m_version) v->m_version->SetTitle(text);
        }
        return true;
    });
}

void SystemUIController::OnDropTouch() { ToggleDropList(); }

// Opens the list, or closes it when it is already a pop-up. On closing, the button page and the
// visibility are not reset here: leaving the stage fires RemovedFromStage, and HideList does the
// rest.
void SystemUIController::ToggleDropList() {
    EventEditor::UI_SystemPanel* v = view();
    if (!v || !v->m_droplist) return;
    ui::Root* root = ui::Root::Get();
    if (root->IsPopup(v->m_droplist)) {
        root->HidePopup(v->m_droplist);
        return;
    }
    v->m_droplist->SetVisible(true);
    if (v->m_drop && v->m_drop->m_button) v->m_drop->m_button->SetSelectedIndex(1);
    root->ShowPopup(v->m_droplist, v->m_drop, false);
    // After the move into the pop-up layer, which takes it off the panel.
    v->m_droplist->AddListener(ui::Ev::RemovedFromStage, this, &SystemUIController::HideList);
}

void SystemUIController::HideList() {
    EventEditor::UI_SystemPanel* v = view();
    if (!v) return;
    if (v->m_drop && v->m_drop->m_button) v->m_drop->m_button->SetSelectedIndex(0);
    if (v->m_droplist) {
        // The listener is added at each opening, so it is taken off here and is not left to react
        // to later moves of the list.
        v->m_droplist->RemoveListener(ui::Ev::RemovedFromStage, this, &SystemUIController::HideList);
        v->m_droplist->SetVisible(false);
    }
}

void SystemUIController::ReturnDropList() {
    // The list lives in the root's pop-up layer while shown; it goes back
    // into the panel so that it leaves with it.
    EventEditor::UI_SystemPanel* v = view();
    if (!v || !v->m_droplist) return;
    // Hiding comes first, so that HideList can reset the button. The parent test then tells
    // whether the list still has to be put back; a list that never left the panel is not added
    // again.
    if (ui::Root::Get()->IsPopup(v->m_droplist)) ui::Root::Get()->HidePopup(v->m_droplist);
    if (v->m_droplist->parent() != v) {
        v->m_droplist->SetVisible(false);
        v->AddChild(v->m_droplist);
    }
}

void SystemUIController::OnDropListClick(ui::EventContext& e) {
    ui::Object* const* r = e.DataAs<ui::Object*>();
    // The entry is identified by its object name, not by its caption or position.
    ClickReleaseItem(r && *r ? (*r)->name() : std::string());
}

void SystemUIController::ClickReleaseItem(const std::string& entryName) {
    EventEditor::UI_SystemPanel* v = view();
    // The test for an open pop-up matters because this method is public and can be called without
    // the list being shown.
    if (v && v->m_droplist && ui::Root::Get()->IsPopup(v->m_droplist)) ui::Root::Get()->HidePopup(v->m_droplist);
    eng::Log::Info("publish entry: " + entryName);
    ReleaseApk(entryName == kReleaseUsedEntry ? ReleaseInfo::kGameUsedFiles : ReleaseInfo::kGameWholeProject);
}

void SystemUIController::ReleaseApk(int type) {
    EventEditor::UI_SystemPanel* v = view();
    if (!sysdata_ || !v) return;
    // Every request counts, also one refused below or cancelled.
    sysdata_->vc += 1;
    // Must come before the checks and the dialog: it stores the raised counter and copies the
    // title field into GameName, which the release data is built from. With vc at 7, a request
    // refused for a missing name still leaves 8 in the record, and the next one uses 9.
    Save();
    if (!v->m_tittleName || v->m_tittleName->text().empty()) {
        PopupManager::ShowMessage(kNameEmpty);
        return;
    }
    if (sysdata_->packageName.empty()) {
        PopupManager::ShowMessage(kPackageEmpty);
        return;
    }
    eng::Handle<SystemUIController> self(this);
    DialogManager::ShowNormal(type == ReleaseInfo::kGameUsedFiles ? kConfirmUsed : kConfirmWhole, [self, type] {
        SystemUIController* s = self.get();
        // The handle may still reach a screen that has been disposed of, so isDispose is tested as
        // well.
        if (!s || !s->sysdata_ || s->isDispose()) return;
        // Filled when the user confirms, so it takes the record as it stands then; vc = 8 is
        // passed on as the text "8".
        ReleaseInfo info;
        info.packname = s->sysdata_->packageName;
        info.version = s->sysdata_->vn;
        info.appname = s->sysdata_->GameName;
        info.code = std::to_string(s->sysdata_->vc);
        info.type = type;
        s->AddChildScreen(kReleaseScreen, std::any(info));
    });
}
