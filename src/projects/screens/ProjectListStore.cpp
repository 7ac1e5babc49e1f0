/*
 * Reads the project list into a ProjectListModel, writes it back, and applies the home screen's
 * changes to the model in memory. Load picks one source, the list file before the legacy one,
 * parses it and drops entries whose folder is gone. AddItem and RemovePath touch only the model,
 * so their caller has to Save afterwards, while FoldEditingTime saves by itself. No state is kept
 * between calls: what lasts is the caller's model and the files named in Paths.
 */
#include "projects/screens/ProjectListStore.h"

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "data/config.h"
#include "data/core/codec.h"
#include "data/records/project_timer.h"
#include "engine/log.h"
#include "shell/utils/Encrypt.h"

namespace fs = std::filesystem;

namespace {

// The root exists and its entries can be read. Without this an unmounted or
// moved root would make every entry look deleted.
bool CanList(const std::string& root) {
    // With an error_code the iterator reports a missing or unreadable root through ec instead of
    // throwing. An empty but readable folder gives no error, so it counts as listable.
    std::error_code ec;
    fs::directory_iterator it(fs::path(root), ec);
    return !ec;
}

// Moves a list file that could not be used out of the way, under a name that
// is not taken yet; "" when it could not be moved.
std::string KeepAside(const std::string& file) {
    // At clock time 1700000000 the first name tried ends in ".bad-1700000000", the next in
    // ".bad-1700000000-1", and so on up to "-999".
    std::string base = file + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        // symlink_status does not follow links, so even a dangling link counts as a taken name.
        // The test matters because a POSIX rename silently replaces an existing file.
        if (fs::exists(fs::symlink_status(name, ec))) continue;
        fs::rename(file, name, ec);
        if (!ec) return name;
        eng::Log::Error("the damaged project list cannot be moved to " + name + ": " + ec.message());
        return "";
    }
    return "";
}

// Turns a parser exception into nullopt with its message in `why`; on success `why` is left
// untouched.
std::optional<ProjectListModel> Parse(const std::string& text, std::string& why) {
    try {
        return JsonUtil::FromJson<ProjectListModel>(text);
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

}  // namespace

ProjectListStore::Paths ProjectListStore::Default() {
    Paths p;
    p.listFile = Config::NewPListPath();
    p.legacyFile = Config::ProjectListPath();
    p.storageRoot = Config::RootPath();
    p.timerFile = Config::StatisticsPath();
    return p;
}

ProjectListModel ProjectListStore::Load(const Paths& paths, LoadReport* report) {
    LoadReport local;
    LoadReport& r = report ? *report : local;
    // Cleared first, so a report object used twice does not carry over the old counts.
    r = LoadReport{};

    // Whether entries may be pruned is decided before the root is made: a
    // root made now is empty and says nothing about the projects.
    const bool rootListable = CanList(paths.storageRoot);
    if (!eng::files::IsDirectory(paths.storageRoot) && !eng::files::MakeDirs(paths.storageRoot))
        eng::Log::Error("the storage root cannot be created: " + paths.storageRoot);

    std::error_code ec;
    std::string text;
    bool fromList = false;
    // Whatever sits at this path, even a dangling link, rules out the legacy file. A blank or
    // damaged list file therefore gives an empty list, not the older projects.
    if (fs::exists(fs::symlink_status(paths.listFile, ec))) {
        fromList = true;
        std::optional<std::string> bytes = eng::files::ReadFile(paths.listFile);
        if (!bytes) {
            eng::Log::Error("the project list cannot be read: " + paths.listFile);
            r.source = Source::Damaged;
            r.keptAs = KeepAside(paths.listFile);
            return ProjectListModel{};
        }
        text = std::move(*bytes);
        r.source = Source::ListFile;
    } else if (eng::files::Exists(paths.legacyFile)) {
        // An invalid Base64 text decodes to "" and so to an empty list.
        text = Encrypt::DecodeOpenFile(paths.legacyFile).value_or("");
        r.source = Source::LegacyFile;
    }
    // Tested before parsing, so an empty file is an empty list and is neither reported as damaged
    // nor moved aside.
    if (jsontext::IsBlank(text)) return ProjectListModel{};

    std::string why;
    std::optional<ProjectListModel> model = Parse(text, why);
    if (!model) {
        eng::Log::Error("the project list is damaged (" + why + ")");
        // Only the list file is moved aside. A legacy text that does not parse stays where it is,
        // and the source remains LegacyFile.
        if (fromList) {
            r.source = Source::Damaged;
            r.keptAs = KeepAside(paths.listFile);
            if (!r.keptAs.empty()) eng::Log::Info("the damaged project list is kept as " + r.keptAs);
        }
        return ProjectListModel{};
    }

    if (!rootListable) {
        r.pruneSkipped = true;
        eng::Log::Warning("the storage root cannot be listed; no project is dropped from the list");
        return std::move(*model);
    }
    auto& list = model->list;
    // Runs from the back, so an erase shifts only entries already checked. The test comes before
    // the decrement: three entries give i = 2, 1, 0, and an empty list never enters the loop.
    for (size_t i = list.size(); i-- > 0;) {
        if (!list[i].Path.empty() && eng::files::IsDirectory(list[i].Path)) continue;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        ++r.pruned;
    }
    // The pruned entries are gone from memory only; the file still holds them until the next Save.
    return std::move(*model);
}

std::string ProjectListStore::ToText(const ProjectListModel& model) { return JsonUtil::ToJson(model); }

eng::files::WriteResult ProjectListStore::Save(const ProjectListModel& model, const std::string& listFile) {
    eng::files::WriteResult w = eng::files::WriteFileAtomic(listFile, ToText(model));
    // Logged here as well as returned, so a caller that drops the result still leaves a trace.
    if (!w) eng::Log::Error("the project list cannot be saved: " + w.error);
    return w;
}

int ProjectListStore::AddSeconds(int timer, std::int64_t seconds) {
    // Added in 64 bits, since an int would overflow before the limits could be tested: 2147483600
    // + 100 gives 2147483700 and returns 2147483647, while 10 - 30 returns 0.
    std::int64_t sum = static_cast<std::int64_t>(timer) + seconds;
    if (sum < 0) return 0;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(sum);
}

ProjectListStore::FoldReport ProjectListStore::FoldEditingTime(ProjectListModel& model, const Paths& paths) {
    FoldReport r;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(paths.timerFile, ec))) return r;
    r.found = true;
    auto remove = [&] {
        std::error_code rec;
        // remove_all also clears a non-empty folder at this path, where a plain remove would fail.
        fs::remove_all(paths.timerFile, rec);
        r.removed = !rec;
        if (rec) eng::Log::Error("statis.data cannot be deleted: " + rec.message());
    };

    std::optional<std::string> text = eng::files::ReadFile(paths.timerFile);
    ProjectTimerModel rec;
    std::string why = "cannot be read";
    bool ok = false;
    if (text) {
        try {
            rec = JsonUtil::FromJson<ProjectTimerModel>(*text);
            ok = true;
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    if (!ok) {
        eng::Log::Error("statis.data holds no editing-time record (" + why + "); deleted");
        remove();
        return r;
    }
    r.readable = true;
    // A record without positive time changes no entry, so it is deleted without writing the list.
    if (rec.timer <= 0) {
        remove();
        return r;
    }
    for (ProjectListItemModel& item : model.list) {
        if (item.Name != rec.name) continue;
        item.Timer = AddSeconds(item.Timer, rec.timer);
        ++r.updated;
    }
    // Runs even when no entry has the recorded name; after a good save such a record is deleted
    // too.
    r.saved = static_cast<bool>(Save(model, paths.listFile));
    // The record goes only once the list holds its seconds.
    if (r.saved) remove();
    return r;
}

bool ProjectListStore::AddItem(ProjectListModel& model, const ProjectListItemModel& item) {
    // Paths are compared as exact text, so the same folder written with a trailing "/" would count
    // as a different entry.
    for (const ProjectListItemModel& e : model.list)
        if (e.Path == item.Path) return false;
    model.list.push_back(item);
    return true;
}

int ProjectListStore::RemovePath(ProjectListModel& model, const std::string& path) {
    int n = 0;
    for (size_t i = model.list.size(); i-- > 0;) {
        if (model.list[i].Path != path) continue;
        model.list.erase(model.list.begin() + static_cast<std::ptrdiff_t>(i));
        ++n;
    }
    return n;
}

bool ProjectListStore::IsDeletableProject(const std::string& path, const std::string& storageRoot) {
    if (path.empty() || storageRoot.empty() || path.front() != '/') return false;
    fs::path p(path);
    // Only a path in its plain form: no ".", "..", doubled or trailing "/".
    if (p.lexically_normal().string() != path) return false;
    fs::path root = fs::path(storageRoot).lexically_normal();
    // A root such as "/s/p/" keeps its trailing slash when normalized and so has an empty file
    // name; parent_path turns it into "/s/p", the form the next comparison needs.
    if (!root.has_filename()) root = root.parent_path();
    // For the root "/s/p", the path "/s/p/x" passes. "/s/p/x/y" fails because its parent is
    // "/s/p/x", and the root itself fails because its parent is "/s".
    if (p.parent_path() != root) return false;
    std::string name = p.filename().string();
    if (!eng::files::IsSafeName(name)) return false;
    std::error_code ec;
    // The link itself is examined, not its target, so a symlink to a folder is refused.
    fs::file_status st = fs::symlink_status(p, ec);
    if (ec || !fs::is_directory(st)) return false;
    fs::file_status marker = fs::symlink_status(p / "data" / "version.json", ec);
    return !ec && fs::is_regular_file(marker);
}
