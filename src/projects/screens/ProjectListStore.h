#pragma once
// The project list file and what the home screen does to the list, apart from
// the screen: loading (with the older Base64 list, a damaged file kept aside
// and pruning only while the storage root can be listed), saving, folding in
// the editing time of "statis.data", adding an entry and the check that
// guards a project delete.
#include <cstdint>
#include <string>

#include "engine/files.h"
#include "projects/screens/ProjectListModel.h"

class ProjectListStore {
public:
    // Where the files are; Default() takes them from Config.
    struct Paths {
        std::string listFile;     // private "/projectlist"
        std::string legacyFile;   // storage root "projectlist.json" (Base64), read only
        std::string storageRoot;  // ends with "/"
        std::string timerFile;    // private "/statis.data"
    };
    static Paths Default();

    enum class Source { Nothing, ListFile, LegacyFile, Damaged };
    struct LoadReport {
        Source source = Source::Nothing;
        std::string keptAs;      // where a damaged list file was moved; "" if none
        int pruned = 0;          // entries dropped because their folder is gone
        bool pruneSkipped = false;  // the storage root was missing or could not be listed
    };
    // Never fails: whatever cannot be read gives an empty list. A list file
    // that cannot be read or parsed is renamed aside first, so the next save
    // cannot destroy what it held.
    static ProjectListModel Load(const Paths& paths, LoadReport* report = nullptr);

    // The file text: {"list":[{"Name","Path","Create","Timer"}]}, compact.
    static std::string ToText(const ProjectListModel& model);
    [[nodiscard]] static eng::files::WriteResult Save(const ProjectListModel& model, const std::string& listFile);

    struct FoldReport {
        bool found = false;    // the file existed
        bool readable = false; // and held the record
        int updated = 0;       // entries whose Timer grew
        bool saved = false;    // the list file was written
        bool removed = false;  // statis.data is gone
    };
    // Adds the recorded seconds to every entry of that name and saves the
    // list; statis.data is deleted once the list is saved (or when there was
    // nothing to add). A failed save keeps it for the next time. Unreadable
    // content is deleted and logged.
    static FoldReport FoldEditingTime(ProjectListModel& model, const Paths& paths);

    // The sum of a Timer and added seconds, saturated to [0, INT32_MAX].
    static int AddSeconds(int timer, std::int64_t seconds);

    // Appends the entry unless one with the same Path is listed; true when added.
    static bool AddItem(ProjectListModel& model, const ProjectListItemModel& item);
    // Removes every entry of that Path; the count removed.
    static int RemovePath(ProjectListModel& model, const std::string& path);

    // Whether a project folder may be deleted: a real folder (no symlink)
    // that is a direct child of the storage root and holds data/version.json.
    // A Path of "/", the root itself or anything outside it never is.
    static bool IsDeletableProject(const std::string& path, const std::string& storageRoot);

    // The entry shown in row `row` of `count` rows (newest first); -1 outside.
    static int EntryOfRow(int row, int count) { return row >= 0 && row < count ? count - 1 - row : -1; }
};
