#pragma once
// One project of the home screen's list. The project list pushes the map list
// with it, and the two screens live in different folders, so the record is
// here.
#include <string>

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
