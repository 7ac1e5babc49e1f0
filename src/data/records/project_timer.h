#pragma once
// The editing-time record of "/statis.data": the map list leaves the seconds
// spent in a project there, the project list adds them to the project's total
// and deletes the file.
#include <string>

#include "data/core/fields.h"

struct ProjectTimerModel {
    std::string name;  // the project's name (the map list's title)
    int timer = 0;     // whole seconds, pauses not counted

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("timer", timer);
    }
};
