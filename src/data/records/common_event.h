#pragma once
// Common events ("commonevent.json"), read by the map-file reader and written
// by the JSON mapper.
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "data/config.h"

struct CommonEvModel {
    int id = Config::CommonEventStarID;  // 10000 + position
    std::string name;
    int execute = 0;         // 0 called only, 1 autorun, 2 parallel
    int triggerSwitch = -1;  // -1 none
    CommandVec commandList;

    CommonEvModel() { commandList.push_back(MakeCommand<AddModel>()); }

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name, kNullable);
        v("execute", execute);
        v("triggerSwitch", triggerSwitch);
        v("commandList", commandList);
    }
    void AfterRead() { EnsureEndsWithAdd(commandList); }
};

struct CommonEvListModel {
    std::vector<CommonEvModel> CommonevList;
    CommonEvListModel() { CommonevList.emplace_back(); }
    template <class V>
    void Fields(V& v) { v("CommonevList", CommonevList); }
};
