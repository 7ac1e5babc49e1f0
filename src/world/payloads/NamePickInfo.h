#pragma once
// The request of the switch and variable name picker ("ValueUIController"),
// opened as a child of an editor screen by the buttons that choose a switch or
// a variable. Its result is the chosen index (an int); empty when nothing was
// chosen.
#include <string>

#include "data/core/fields.h"

struct NamePickInfo {
    std::string title;     // "选择开关" or "选择变量"
    int kind = 0;          // kSwitches or kVariables
    int index = -1;        // the index the button holds, -1 none (row 0 preselected)

    static constexpr int kSwitches = 0;
    static constexpr int kVariables = 1;

    template <class V>
    void Fields(V& v) {
        v("title", title);
        v("kind", kind);
        v("index", index);
    }
};
