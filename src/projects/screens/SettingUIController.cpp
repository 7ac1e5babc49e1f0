/*
 * Runs the settings page: a list of rows that open links, push other screens, switch the backup
 * option, clear the cache or update the program. RenderItem stores each row's index in the row,
 * and the list's click listener passes it to ClickBtns. An update goes from CheckUpdate through
 * OnVersion and DownloadApp to Install, each step started by the callback of the one before. Those
 * callbacks hold a Handle, so they can close their dialogs even when the screen is gone.
 */
#include "projects/screens/SettingUIController.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "data/config.h"
#include "data/event_const.h"
#include "device/AppOption.h"
#include "device/FileOperate.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "shell/media/DownloadManager.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "shell/utils/CheckVersion.h"
#include "shell/utils/Encrypt.h"
#include "shell/utils/FileHandle.h"
#include "ui/controller.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_LongButton.h"
#include "ui_bindings/editor/UI_NormalSwitch.h"
#include "ui_bindings/editor/UI_SettingPanel.h"
#include "ui_bindings/editor/UI_SimpleBar.h"

namespace {

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 0x7F can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The lower-case MD5 of a file, "" when it cannot be read.
std::string FileMd5(const std::string& path) {
    // A read error becomes "", which cannot equal a non-empty expected sum, so callers treat an
    // unreadable file as a mismatch.
    try {
        return Lower(Encrypt::GetMD5HashFromFile(path));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("update: ") + e.what());
        return "";
    }
}

}  // namespace

void SettingUIController::OnInit() {
    uiType = UIType::Normal;
    if (!view) {
        view = EventEditor::UI_SettingPanel::CreateInstance();
        mview = view;
    }
    BaseController::OnInit();
    SetTitle("更多");
    if (!view) {
        eng::Log::Error("the settings panel cannot be built");
        return;
    }
    // Our bar's n44 is the bar itself, not a decoration: it stays, so the
    // white back arrow keeps its ground.
    if (view->m_name) view->m_name->SetText(Config::AppName);
    if (view->m_version) view->m_version->SetText("版本 " + Config::Version);
    if (ui::List* l = view->m_btns) {
        l->itemRenderer = [this](int index, ui::Object* row) { RenderItem(index, row); };
        // The event carries the clicked row, and the row carries the index that RenderItem stored.
        // A row without an int is ignored.
        l->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "row"), [this](ui::EventContext& e) {
            ui::Object* const* row = e.DataAs<ui::Object*>();
            if (!row || !*row) return;
            if (const int* i = std::any_cast<int>(&(*row)->data())) ClickBtns(*i);
        });
        // Comes last, since giving the count is what brings the rows in, and they need the
        // renderer set above.
        l->SetNumItems(kRows);
    }
}

void SettingUIController::OnBack() {
    // While a wait or progress dialog is up the back key does nothing: if the screen were left,
    // the pending callback would find its handle empty and the answer would be lost.
    if (DialogManager::isWait() || DialogManager::isProcess()) return;
    BaseController::OnBack();
}

// Null until the backup row has been rendered for the first time.
EventEditor::UI_NormalSwitch* SettingUIController::backupSwitch() const { return switch_.get(); }

void SettingUIController::RenderItem(int index, ui::Object* row) {
    auto* b = dynamic_cast<EventEditor::UI_LongButton*>(row);
    if (!b || index < 0 || index >= kRows) return;
    const std::string text(EventConst::Setting[static_cast<size_t>(index)]);
    // An empty entry in EventConst::Setting stands for a gap between groups: it gets the other
    // look and takes no touches.
    const bool separator = text.empty();
    if (b->m_c1) b->m_c1->SetSelectedIndex(separator ? 1 : 0);
    if (b->m_n12) b->m_n12->SetVisible(!separator);
    b->SetTouchable(!separator);
    b->SetData(index);
    if (index == kBackupRow) {
        // Rows can be rendered more than once; the handle makes sure the switch is added a single
        // time.
        if (!switch_) {
            auto* sw = EventEditor::UI_NormalSwitch::CreateInstance();
            b->AddChild(sw);
            sw->SetScale(0.8f, 0.8f);
            // width() and height() do not include the scale, hence the 0.8 here. With a row of
            // 1000 by 100 and a switch of 100 by 50, x is 1000 - 80 - 50 = 870 and y is (100 - 40)
            // / 2 = 30.
            sw->SetXY(b->width() - sw->width() * 0.8f - 50, (b->height() - sw->height() * 0.8f) / 2);
            sw->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this), "backup"), [sw](ui::EventContext&) {
                Config::SetBackup(sw->selected() ? 1 : 0);
            });
            switch_ = eng::Handle<EventEditor::UI_NormalSwitch>(sw);
        }
        if (b->m_n12) b->m_n12->SetVisible(false);
        // Read from the settings at each rendering, so the switch shows the stored value.
        switch_.get()->SetSelected(Config::Backup() == 1);
    }
    b->SetTitle(text);
}

void SettingUIController::ClickBtns(int index) {
    // The numbers are positions in EventConst::Setting; moving an entry in that table means
    // changing its case here as well.
    switch (index) {
        case 1: CheckUpdate(); break;
        case 2: AppOption::OpenURL(Config::TalkURL()); break;
        case 3: AppOption::OpenURL(Config::ProjectURL()); break;
        case 4: AppOption::OpenURL(Config::MateralURL()); break;
        case 7: ClearCache(); break;
        case 9: PushScreen(kDrawScreen); break;
        case 10: PushScreen(kMergeScreen); break;
        case 11: PushScreen(kClippingScreen); break;
        default: break;  // separators, and the backup row whose switch answers
    }
}

void SettingUIController::CheckUpdate() {
    const std::string url = Config::UpdateURL();
    if (url.empty()) {
        eng::Log::Info("no site set: no update check");
        PopupManager::ShowMessage("检测失败");
        return;
    }
    DialogManager::ShowWait("检测中...");
    eng::Handle<SettingUIController> self(this);
    DownloadManager::RequestUrl(url, [self](eng::WebRequest& r) {
        // Done before the handle is tested, so the wait dialog closes even when the screen no
        // longer exists.
        DialogManager::HideWait();
        if (auto* s = self.get()) s->OnVersion(r.error(), r.error().empty() ? r.text() : std::string());
    });
}

void SettingUIController::OnVersion(const std::string& error, const std::string& text) {
    // A failed request and a reply that cannot be parsed both leave info empty and end in the same
    // message; only the request error is logged.
    std::optional<UpdataInfo> info = error.empty() ? online::Read<UpdataInfo>(text) : std::nullopt;
    if (!info) {
        if (!error.empty()) eng::Log::Info("update check: " + error);
        PopupManager::ShowMessage("检测失败");
        return;
    }
    // Zero or less means the offered version is the same as the running one or older.
    if (CheckVersion::CompareVersion(info->version, Config::Version) <= 0) {
        PopupManager::ShowMessage("已经是最新的");
        return;
    }
    eng::Handle<SettingUIController> self(this);
    const std::string url = info->url, md5 = info->md5;
    const bool force = info->force == "y";
    DialogManager::ShowNormal(
        info->content,
        [self, url, md5] {
            if (auto* s = self.get()) s->DownloadApp(url, md5);
        },
        [force] {
            // When the reply marks the update as forced with "y", this second callback asks the
            // program to quit; otherwise it does nothing.
            if (force) eng::Engine::Get().RequestQuit();
        });
}

void SettingUIController::DownloadApp(const std::string& url, const std::string& md5) {
    if (url.empty()) {
        PopupManager::ShowMessage("更新失败");
        return;
    }
    // Sums are compared in lower case on both sides, so the case used by the server does not
    // matter.
    const std::string want = Lower(md5);
    const std::string cache = DownloadManager::GetCachePath(url);
    if (eng::files::Exists(cache)) {
        // A file from an earlier download is installed straight away only if its sum matches;
        // otherwise it is removed and fetched again.
        if (!want.empty() && FileMd5(cache) == want) {
            Install(cache);
            return;
        }
        std::error_code ec;
        std::filesystem::remove(cache, ec);
    }
    DialogManager::ShowProgress("下载中...", 0);
    eng::Handle<SettingUIController> self(this);
    DownloadManager::DownloadFile(
        url,
        [self, want](const std::string& file) {
            DialogManager::HideProgress();
            // Nothing is installed without a matching sum: an empty expected value is refused as
            // well, and the file is deleted. This check needs no screen; only Install does.
            if (want.empty() || FileMd5(file) != want) {
                std::error_code ec;
                std::filesystem::remove(file, ec);
                PopupManager::ShowMessage("更新失败");
                return;
            }
            if (auto* s = self.get()) s->Install(file);
        },
        [] { DialogManager::HideProgress(); },
        [](float v) { DialogManager::ShowProgress("下载中...", v); }, true);
}

void SettingUIController::Install(const std::string& file) {
    if (!AppOption::InstallAPK(file)) PopupManager::ShowMessage("更新失败");
}

void SettingUIController::ClearCache() {
    const std::string folder = Config::CacheFolder();
    // A missing folder counts as size 0 and ends in the "nothing to clear" message, without being
    // measured.
    const double size = eng::files::IsDirectory(folder) ? FileHandle::GetDirectoryLength(folder) : 0;
    if (size <= 0) {
        PopupManager::ShowMessage("没有缓存需要清理");
        return;
    }
    // The callbacks capture the folder path and not the screen, so the clearing finishes properly
    // even if the page is closed meanwhile.
    DialogManager::ShowNormal(FileHandle::HumanReadableFilesize(size) + " 缓存,确定需要清理吗?", [folder] {
        DialogManager::ShowWait("清理中...");
        // Both outcomes have to hide the wait dialog, because OnBack refuses to leave while it is
        // shown.
        FileOperate::DeleteFolder(FileOperate::Info(
            folder, "",
            [] {
                DialogManager::HideWait();
                PopupManager::ShowMessage("清理完成");
            },
            [] {
                DialogManager::HideWait();
                PopupManager::ShowMessage("清理失败");
            }));
    });
}
