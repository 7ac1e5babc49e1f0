/*
 * Runs the screen that creates a project from the built-in template, imports one from a .zip or
 * .apk, or opens an existing folder. Creating and importing both start in TakeName, make the
 * folder exclusively, remember it in madeFolder_ and fill it through asynchronous calls; importing
 * first reads the archive's config to decide whether it may go on. Success ends in Finish, which
 * leaves for the map list, and failure after the folder was made ends in FailAndClean, which
 * deletes it. Callbacks hold an eng::Handle instead of a bare pointer, since the screen may be
 * gone when they run. While the wait dialog is up, new actions are refused.
 */
#include "projects/screens/ProjectCreateUIController.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/config.h"
#include "data/servers/system_servers.h"
#include "device/FileOperate.h"
#include "device/GetGallery.h"
#include "engine/log.h"
#include "projects/screens/SelFolderUIController.h"
#include "projects/zip/ZipManager.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "shell/utils/TimesTamp.h"
#include "ui/button.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui/timers.h"
#include "ui_bindings/editor/UI_CreateProject.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_OrangeBtn.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"

namespace fs = std::filesystem;

namespace {

// White space that the name loses at both ends: ASCII white space and the
// ideographic space a Chinese keyboard types.
size_t SpaceAt(const std::string& s, size_t i) {
    // Returns the byte length of the space starting at i, or 0 if there is none, so Trim can step
    // over whole characters: 1 for ASCII white space, 3 for the ideographic space in UTF-8.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (s.compare(i, 3, "\xE3\x80\x80") == 0) return 3;
    return 0;
}

// The same test looking backwards from end. The last byte of an ideographic space is not ASCII
// white space, so the three bytes before end are compared as a unit.
size_t SpaceBefore(const std::string& s, size_t end) {
    if (end >= 1 && SpaceAt(s, end - 1) == 1) return 1;
    if (end >= 3 && s.compare(end - 3, 3, "\xE3\x80\x80") == 0) return 3;
    return 0;
}

// Narrows the range [b, e) from both ends. For an ideographic space, a blank, "ab" and a blank (7
// bytes), b goes 0, 3, 4 and e goes 7, 6, which leaves "ab". Text of nothing but spaces ends with
// b equal to e and gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e) {
        size_t n = SpaceAt(s, b);
        if (!n) break;
        b += n;
    }
    while (e > b) {
        size_t n = SpaceBefore(s, e);
        if (!n) break;
        e -= n;
    }
    return s.substr(b, e - b);
}

// A name that would leave the root or name a folder below another one.
bool IllegalName(const std::string& name) {
    // Refuses two dots anywhere, so "a..b" is rejected as well as "..".
    if (name.find("..") != std::string::npos) return true;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return true;
    return false;
}

enum class Presence { Absent, Present, TooLong };

Presence Look(const std::string& path) {
    struct stat st {};
    // lstat sees a link itself, so a dangling link still occupies the name.
    if (::lstat(path.c_str(), &st) == 0) return Presence::Present;
    if (errno == ENAMETOOLONG) return Presence::TooLong;
    // Other errors also count as absent here; the later mkdir then reports the real obstacle.
    return Presence::Absent;
}

std::string Lower(std::string s) {
    // Changes ASCII letters alone, so the bytes of UTF-8 characters in a path stay as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length comparison must come first, or the subtraction would wrap around for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

const std::vector<std::string>& ProjectCreateUIController::ImportFolders() {
    // Passed to the extraction in OnConfigRead. The "assets/config.txt" used for the import check
    // lies outside these folders.
    static const std::vector<std::string> folders{"assets/data", "assets/audio", "assets/icon", "assets/image",
                                                  "assets/splash"};
    return folders;
}

// Returns the message to show, or "" when the name can be used. folder is filled in before the
// later checks, so callers must look at the result before using it.
std::string ProjectCreateUIController::CheckName(const std::string& typed, const std::string& root,
                                                 std::string& folder) {
    folder.clear();
    if (typed.empty()) return kEmptyName;
    std::string name = Trim(typed);
    folder = root + name;
    // Only spaces, or ".": the root itself, which always exists.
    if (name.empty() || name == ".") return kFolderExists;
    // Comes before the disk is asked, so Look is not called with a path that leads out of the
    // root.
    if (IllegalName(name)) return kBadName;
    switch (Look(folder)) {
        case Presence::Present: return kFolderExists;
        case Presence::TooLong: return kCreateFailed;
        case Presence::Absent: break;
    }
    return "";
}

std::optional<long long> ProjectCreateUIController::ConfigType(const std::string& bytes) {
    std::string_view text(bytes);
    // Skips a UTF-8 byte order mark, which some text editors put in front of the JSON.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.empty()) return std::nullopt;
    // The last argument turns exceptions off; malformed text comes back as a discarded value and
    // is caught on the next line.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto it = j.find("type");
    // The type must be a JSON integer: 3 is accepted, while 3.0 and "3" give no type and make the
    // archive not importable.
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        auto u = it->get<unsigned long long>();
        // Clamps instead of casting, because 9223372036854775808 would turn negative as a signed
        // number and then fail the "type above 2" test in OnConfigRead.
        return u > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    return it->get<long long>();
}

EventEditor::UI_CreateProject* ProjectCreateUIController::view() const {
    return dynamic_cast<EventEditor::UI_CreateProject*>(mview.get());
}

void ProjectCreateUIController::OnInit() {
    uiType = UIType::Normal;
    // A view that is already set is kept; otherwise the screen makes its own.
    if (!mview) mview = EventEditor::UI_CreateProject::CreateInstance();
    EventEditor::UI_CreateProject* v = view();
    if (v) {
        if (v->m_createBtn) v->m_createBtn->AddListener(ui::Ev::Click, this, &ProjectCreateUIController::CreateClick);
        if (v->m_importBtn) v->m_importBtn->AddListener(ui::Ev::Click, this, &ProjectCreateUIController::ImportClick);
        if (v->m_openBtn) v->m_openBtn->AddListener(ui::Ev::Click, this, &ProjectCreateUIController::OpenDir);
        if (v->m_path) v->m_path->SetText(Config::RootPath());
        if (v->m_projectName && v->m_projectName->m_title) {
            v->m_projectName->m_title->SetPrompt("请输入项目名称");
            v->m_projectName->m_title->AddListener(ui::Ev::Changed, this, &ProjectCreateUIController::OnNameChanged);
        }
    }
    BaseController::OnInit();
    SetTitle("创建项目");
}

void ProjectCreateUIController::OnNameChanged() {
    EventEditor::UI_CreateProject* v = view();
    if (!v || !v->m_path || !v->m_projectName) return;
    // Keeps the shown path in step with the typing. This is display only; the folder really used
    // comes from CheckName.
    v->m_path->SetText(Config::RootPath() + v->m_projectName->text());
}

void ProjectCreateUIController::OnBack() {
    // A running copy or extraction must not lose its screen.
    if (DialogManager::isWait()) return;
    BaseController::OnBack();
}

void ProjectCreateUIController::ClickComfirm() { CreateClick(); }

// Shows the wait and blocks touches together; ClearBusy undoes both. Calling it again while busy
// replaces the message, as the import does when it moves from checking to unpacking.
void ProjectCreateUIController::SetBusy(const std::string& wait) {
    DialogManager::ShowWait(wait);
    if (ui::Component* v = mview.get()) v->SetTouchable(false);
}

void ProjectCreateUIController::ClearBusy() {
    DialogManager::HideWait();
    if (ui::Component* v = mview.get()) v->SetTouchable(true);
}

void ProjectCreateUIController::FailAndClean(const std::string& toast) {
    // The path is taken out of the member first, so a second failure cannot delete the same folder
    // again. An empty path means this screen has made no folder, and there is nothing to remove.
    std::string made = std::move(madeFolder_);
    madeFolder_.clear();
    if (made.empty()) {
        ClearBusy();
        PopupManager::ShowMessage(toast);
        return;
    }
    // The wait stays until the half-made folder is gone, so a retry with the
    // same name does not find it.
    eng::Handle<ProjectCreateUIController> self(this);
    // Serves as both the success and the failure callback of the deletion, so the screen is
    // released either way; a folder that is still there is logged.
    auto done = [self, toast, made] {
        if (fs::exists(made)) eng::Log::Error("could not remove the half-made project folder " + made);
        ProjectCreateUIController* s = self.get();
        if (!s) return;
        s->ClearBusy();
        PopupManager::ShowMessage(toast);
    };
    FileOperate::DeleteFolder(FileOperate::Info(made, "", done, done));
}

void ProjectCreateUIController::Finish(const std::string& name, const std::string& folder) {
    ProjectListItemModel entry;
    entry.Name = name;
    entry.Path = folder;
    entry.Create = TimesTamp::GetTimeStamp();
    entry.Timer = 0;
    // Stored before leaving, because the fallback below passes no entry of its own.
    data = entry;
    if (!ReplaceScreen(kMapList, entry)) {
        // No map list to go to yet: leave anyway, so the list still gets the
        // new entry.
        UState::RemoveFromParent();
    }
}

namespace {
// Makes the project folder, and only when nothing stands there yet.
// 0 when made, else the errno.
int MakeFolderExclusive(const std::string& folder) {
    // mkdir tests and creates in one step, so a folder that appeared after CheckName gives EEXIST
    // instead of being silently reused. It makes the last path component alone, which is why
    // callers create the root first.
    if (::mkdir(folder.c_str(), 0755) == 0) return 0;
    return errno;
}
}  // namespace

// Shared gate of creating and importing: false means the user has been told the problem, or that
// the screen is busy or has no name field. On success typed is the text as entered and folder the
// path built from its trimmed form.
bool ProjectCreateUIController::TakeName(std::string& typed, std::string& folder) {
    if (DialogManager::isWait()) return false;
    EventEditor::UI_CreateProject* v = view();
    if (!v || !v->m_projectName) return false;
    typed = v->m_projectName->text();
    std::string problem = CheckName(typed, Config::RootPath(), folder);
    if (!problem.empty()) {
        PopupManager::ShowMessage(problem);
        return false;
    }
    Config::ProjectPath = folder;
    return true;
}

void ProjectCreateUIController::CreateClick() {
    std::string typed, folder;
    if (!TakeName(typed, folder)) return;
    std::error_code ec;
    fs::create_directories(Config::RootPath(), ec);
    if (int err = MakeFolderExclusive(folder)) {
        PopupManager::ShowMessage(err == EEXIST ? kFolderExists : kCreateFailed);
        return;
    }
    // Set after mkdir has succeeded and not before, so that FailAndClean can delete only a folder
    // made here, never one that was already standing.
    madeFolder_ = folder;
    SetBusy(kCreating);
    eng::Handle<ProjectCreateUIController> self(this);
    auto success = [self, typed, folder] {
        ProjectCreateUIController* s = self.get();
        if (!s) return;
        // The copy went to the project folder; the version file marks it as
        // a project (and is what the folder selection looks for).
        Config::ProjectPath = folder;
        if (!VersionDataServer::PutVersion()) {
            eng::Log::Error("the version file of " + folder + " could not be written");
            s->FailAndClean(kCreateFailed);
            return;
        }
        // From here on the folder is a finished project and must no longer be a candidate for
        // deletion.
        s->madeFolder_.clear();
        s->ClearBusy();
        PopupManager::ShowMessage(kCreated);
        s->Finish(typed, folder);
    };
    auto fail = [self] {
        if (ProjectCreateUIController* s = self.get()) s->FailAndClean(kCreateFailed);
    };
    FileOperate::CopyAsset(FileOperate::Info(Config::NewProject(), folder, success, fail));
}

void ProjectCreateUIController::OpenDir() {
    if (DialogManager::isWait()) return;
    eng::Handle<ProjectCreateUIController> self(this);
    auto picked = [self](const std::any& result) {
        ProjectCreateUIController* s = self.get();
        if (!s) return;
        // The pointer form of any_cast gives null for an empty or differently typed result, so a
        // selection without a name changes nothing.
        const std::string* name = std::any_cast<std::string>(&result);
        if (!name || name->empty()) return;
        std::string folder = Config::RootPath() + *name;
        Config::ProjectPath = folder;
        // The selection is still leaving; change the stack once it is gone.
        std::string chosen = *name;
        ui::Timers::Get().CallLater(
            0, [self, chosen, folder] {
                if (ProjectCreateUIController* c = self.get()) c->Finish(chosen, folder);
            },
            ui::KeyOf(ui::Owner(s), "open folder"));
    };
    AddChild(CreateK<SelFolderUIController>({}, picked));
}

void ProjectCreateUIController::ImportClick() {
    std::string typed, folder;
    if (!TakeName(typed, folder)) return;
    // Kept in members because the file arrives later through a callback, after these locals are
    // gone. No folder is made yet: the user may cancel or choose an unsuitable file.
    importName_ = typed;
    importFolder_ = folder;
    eng::Handle<ProjectCreateUIController> self(this);
    GetGallery::SetCall([self](const std::string& path) {
        if (ProjectCreateUIController* s = self.get()) s->ReceivePath(path);
    });
    GetGallery::Application();
}

void ProjectCreateUIController::ReceivePath(const std::string& path) {
    if (path.empty() || importFolder_.empty()) return;
    // The lower-case copy is for the ending alone, so "Game.APK" passes; the archive is opened by
    // its original path, as file names can be case-sensitive.
    std::string lower = Lower(path);
    if (!EndsWith(lower, ".zip") && !EndsWith(lower, ".apk")) return;
    // Checked before importFile_ is overwritten, so a second answer from the picker cannot change
    // the file of an import already running.
    if (DialogManager::isWait()) return;
    importFile_ = path;
    SetBusy(kChecking);
    eng::Handle<ProjectCreateUIController> self(this);
    ZipManager::Inst()->DecomplessFile(
        path, "assets/config.txt",
        [self](const ZipResult& r) {
            if (ProjectCreateUIController* s = self.get()) s->OnConfigRead(r);
        },
        [self](const ZipResult& r) {
            ProjectCreateUIController* s = self.get();
            if (!s) return;
            eng::Log::Error("import check of " + s->importFile_ + ": " + r.message);
            // No folder exists at this stage, so releasing the screen is enough.
            s->ClearBusy();
            PopupManager::ShowMessage(kCheckFailed);
        });
}

void ProjectCreateUIController::OnConfigRead(const ZipResult& r) {
    std::optional<long long> type;
    // A result of another kind leaves type empty and is treated like a config without a usable
    // type.
    if (r.kind == ZipResult::Kind::Bytes) type = ConfigType(r.bytes);
    if (!type) {
        ClearBusy();
        DialogManager::ShowNormal(kNotImportable);
        return;
    }
    // Type 2 is refused and type 3 is the lowest that may be imported.
    if (*type <= 2) {
        ClearBusy();
        DialogManager::ShowNormal(kNoPermission);
        return;
    }
    // The folder was free at the name check; whatever appeared there since
    // is not ours to fill or to delete.
    std::error_code ec;
    fs::create_directories(Config::RootPath(), ec);
    if (int err = MakeFolderExclusive(importFolder_)) {
        ClearBusy();
        PopupManager::ShowMessage(err == EEXIST ? kFolderExists : kImportFailed);
        return;
    }
    madeFolder_ = importFolder_;
    Config::ProjectPath = importFolder_;
    SetBusy(kUnpacking);
    eng::Handle<ProjectCreateUIController> self(this);
    ZipManager::Inst()->DecomplessDir(
        importFile_, importFolder_, ImportFolders(),
        [self](const ZipResult& res) {
            if (ProjectCreateUIController* s = self.get()) s->OnImportEnd(res);
        },
        [self](const ZipResult& res) {
            ProjectCreateUIController* s = self.get();
            if (!s) return;
            eng::Log::Error("import of " + s->importFile_ + ": " + res.message);
            // The extraction may have written part of the files, so this failure has to remove the
            // folder too.
            s->FailAndClean(kImportFailed);
        });
}

// Reached through the success callback, yet the result can still be of kind Error. The folder is
// then kept and opened all the same, with the message telling the user that it is partly damaged.
void ProjectCreateUIController::OnImportEnd(const ZipResult& r) {
    madeFolder_.clear();
    ClearBusy();
    PopupManager::ShowMessage(r.kind == ZipResult::Kind::Error ? kPartlyDamaged : kImported);
    Finish(importName_, importFolder_);
}
