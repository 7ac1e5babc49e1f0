#pragma once
// The map screen's argument: which saved game to start from. An empty
// `savapath` is a new game at the system's start map and position.
#include <string>

#include "data/core/fields.h"

struct GameRunInfo {
    std::string savapath;

    template <class V>
    void Fields(V& v) {
        v("savapath", savapath);
    }
};
