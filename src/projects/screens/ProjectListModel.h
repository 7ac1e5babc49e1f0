#pragma once
// One project of the home screen's list, and the list file's root record.
#include <string>
#include <vector>

#include "data/core/fields.h"

struct ProjectListItemModel {
    // The name shown: as typed for a created or imported project, the folder
    // name for one opened from an existing folder.
    std::string Name;
    // The project folder: the storage root followed by the folder name, no
    // trailing separator.
    std::string Path;
    // Creation time, whole seconds since 1970-01-01 UTC in decimal digits.
    std::string Create;
    // Editing time in seconds.
    int Timer = 0;

    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("Path", Path);
        v("Create", Create);
        v("Timer", Timer);
    }
};

struct ProjectListModel {
    // Oldest first, in the order the entries were added.
    std::vector<ProjectListItemModel> list;

    template <class V>
    void Fields(V& v) {
        v("list", list);
    }
};
