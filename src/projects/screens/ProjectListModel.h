#pragma once
// The list file's root record: the projects of the home screen.
#include <string>
#include <vector>

#include "data/core/fields.h"
#include "world/payloads/ProjectListItemModel.h"

struct ProjectListModel {
    // Oldest first, in the order the entries were added.
    std::vector<ProjectListItemModel> list;

    template <class V>
    void Fields(V& v) {
        v("list", list);
    }
};
