/*
 * Loads one map file and edits its events by cell, with a clipboard shared by all instances. Cell
 * lookups take the first event whose Pos matches. Cut and Paste are built from Copy, Remove and
 * GetNewID, so an event can move from one map to another.
 */
#include "data/servers/event_data_server.h"

#include "data/verel_extend.h"
#include "engine/log.h"

// One function-local object serves all callers, so the clipboard outlives the map it was filled
// from.
std::optional<MapElementModel>& EventClipboard() {
    static std::optional<MapElementModel> clip;
    return clip;
}

MapInfoModel EventDataServer::Decode(std::string_view text) { return VerelExtend::ToMapInfoModel(text); }

MapInfoModel& EventDataServer::GetMapInfo(const std::string& p) {
    InitData(p);
    return *model;
}

EventDataServer& EventDataServer::NewDataServer(const std::string& p) {
    InitData(p);
    return *this;
}

void EventDataServer::AddEvent(const MapElementModel& item) {
    for (auto& e : model->MapEventList) {
        if (e.Pos == item.Pos) {
            e = item;
            return;
        }
    }
    model->MapEventList.push_back(item);
}

MapElementModel* EventDataServer::GetElementModel(int pos) {
    for (auto& e : model->MapEventList)
        if (e.Pos == pos) return &e;
    return nullptr;
}

int EventDataServer::GetNewID() const {
    const auto& list = model->MapEventList;
    if (list.empty()) return 1;
    // Ids stay below the cell count: a 10 by 10 map allows 1 to 99, and with 1, 2 and 4 in use the
    // result is 3. The product is taken in 64 bits so that large sizes cannot overflow.
    const long long max = static_cast<long long>(model->Width) * model->Height;
    if (max <= 1) return -1;
    std::vector<bool> used(static_cast<size_t>(max), false);
    for (const auto& e : list)
        if (e.Id >= 1 && e.Id < max) used[static_cast<size_t>(e.Id)] = true;
    for (long long id = 1; id < max; ++id)
        if (!used[static_cast<size_t>(id)]) return static_cast<int>(id);
    return -1;
}

bool EventDataServer::Remove(int pos) {
    auto& list = model->MapEventList;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->Pos == pos) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool EventDataServer::Copy(int pos) {
    MapElementModel* e = GetElementModel(pos);
    if (!e) return false;
    EventClipboard() = *e;
    return true;
}

MapElementModel* EventDataServer::Paste(int pos) {
    auto& clip = EventClipboard();
    if (!clip) return nullptr;
    int id = GetNewID();  // before the event on the cell goes, so its id is not reused
    if (id < 0) {
        eng::Log::Warning("no free event id on this map; nothing pasted");
        return nullptr;
    }
    // Position and id are changed on a copy, so the clipboard can be pasted again.
    MapElementModel copy = *clip;
    copy.Pos = pos;
    copy.Id = id;
    Remove(pos);
    model->MapEventList.push_back(std::move(copy));
    return &model->MapEventList.back();
}

bool EventDataServer::Cut(int pos) {
    // On an empty cell Copy fails and the clipboard keeps its former event.
    if (!Copy(pos)) return false;
    Remove(pos);
    return true;
}
