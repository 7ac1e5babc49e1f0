/*
 * Changes a running game's state in place. Lookups scan from the front, so the first entry with an
 * id wins. GetEvent creates a missing entry, while Find returns nullptr and Add does not look for
 * an existing one, so callers wanting one entry per id must search first.
 */
#include "data/records/archive.h"

#include <algorithm>
#include <limits>

void ArchiveModel::AddGold(int count) {
    // In 64 bits: gold and count both come from variables and may be large.
    long long g = static_cast<long long>(gold) + count;
    // 999990 plus 50 stops at 999999, and 30 minus 100 stops at 0.
    gold = static_cast<int>(std::clamp<long long>(g, 0, kMaxGold));
}

int ArchiveModel::EventKey(int mapid, int evid) {
    // Map 2, event 5 gives 2 * 9216 + 5 = 18437. Keys stay distinct only while evid is within
    // 0..9215 and the result fits an int.
    long long k = static_cast<long long>(mapid) * kEventKeyStride + evid;
    return static_cast<int>(
        std::clamp<long long>(k, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

ArchiveModel::EventModel& ArchiveModel::GetEvent(int mapid, int evid) {
    const int key = EventKey(mapid, evid);
    for (auto& e : eventlist)
        if (e.id == key) return e;
    EventModel e;
    e.id = key;
    e.dir = -1;
    e.pos = -1;
    e.speed = -1;
    e.indepenes = 0;
    eventlist.push_back(e);
    return eventlist.back();
}

ActorModel* ArchiveModel::GetActor() {
    for (auto& a : actors)
        if (a.id == roleID) return &a;
    return nullptr;
}

GoodsSaveInfo* ArchiveModel::Find(std::vector<GoodsSaveInfo>& list, int id) {
    for (auto& g : list)
        if (g.id == id) return &g;
    return nullptr;
}

GoodsSaveInfo& ArchiveModel::Add(std::vector<GoodsSaveInfo>& list, int id) {
    GoodsSaveInfo g;
    g.id = id;
    g.count = 0;
    list.push_back(g);
    return list.back();
}

void ArchiveModel::Remove(std::vector<GoodsSaveInfo>& list, int id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const GoodsSaveInfo& g) { return g.id == id; });
    if (it != list.end()) list.erase(it);
}
