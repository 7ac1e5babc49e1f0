/*
 * Keeps the list of maps in step with the map files in its folder. Entries are found by a linear
 * search for their MapID, and new ids come from the lowest gap. Remove and Paste deal with the
 * file first and change the list only afterwards, so a failed file operation leaves the list as it
 * was.
 */
#include "data/servers/map_info_data_server.h"

#include <filesystem>

#include "data/config.h"
#include "engine/files.h"
#include "engine/log.h"

int MapInfoDataServer::GetIndex(int mapid) const {
    int i = FindIndex(mapid);
    return i < 0 ? 0 : i;
}

int MapInfoDataServer::FindIndex(int mapid) const {
    const auto& list = model->MapList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].MapID == mapid) return static_cast<int>(i);
    return -1;
}

MapListItemModel* MapInfoDataServer::GetMapByID(int id) {
    int i = FindIndex(id);
    if (i < 0) return nullptr;
    auto& e = model->MapList[static_cast<size_t>(i)];
    // The position is refreshed on lookup, since removing an entry shifts those after it.
    e.Order = i;
    return &e;
}

int MapInfoDataServer::GetNewID() const {
    const auto& list = model->MapList;
    if (list.empty()) return 0;
    // Ids outside the range are skipped, not used as an index. With 0, 1 and 3 in use the result
    // is 2.
    std::vector<bool> used(Config::MaxMapCount, false);
    for (const auto& e : list)
        if (e.MapID >= 0 && e.MapID < Config::MaxMapCount) used[static_cast<size_t>(e.MapID)] = true;
    for (int id = 0; id < Config::MaxMapCount; ++id)
        if (!used[static_cast<size_t>(id)]) return id;
    return -1;
}

MapListItemModel MapInfoDataServer::NewItem() const {
    MapListItemModel item;
    // With all ids taken this is -1, which the caller has to test before AddItem.
    item.MapID = GetNewID();
    return item;
}

void MapInfoDataServer::AddItem(const MapListItemModel& item) { model->MapList.push_back(item); }

std::string MapInfoDataServer::DataFolder() const {
    std::filesystem::path p(path);
    std::string folder = p.parent_path().string();
    return folder;
}

bool MapInfoDataServer::Remove(const MapListItemModel& item) {
    int i = FindIndex(item.MapID);
    if (i < 0) return false;
    // The file name comes from the listed entry, not from the argument. When there is no such
    // file, only the entry is removed.
    auto file = eng::files::SafeJoin(DataFolder(), model->MapList[static_cast<size_t>(i)].SafeFileName());
    if (file && eng::files::Exists(*file)) {
        // The error_code overload reports a failure without throwing, so the entry can be kept.
        std::error_code ec;
        std::filesystem::remove(*file, ec);
        if (ec) {
            eng::Log::Error("cannot delete map file " + *file + ": " + ec.message());
            return false;
        }
    }
    model->MapList.erase(model->MapList.begin() + i);
    return true;
}

void MapInfoDataServer::Copy(const MapListItemModel& item) { cache = item; }

MapListItemModel* MapInfoDataServer::Paste() {
    if (!cache) return nullptr;
    int id = GetNewID();
    if (id < 0) {
        eng::Log::Warning("map list is full; nothing pasted");
        return nullptr;
    }
    MapListItemModel copy = *cache;
    copy.MapID = id;
    copy.MapName += "copy";
    copy.MapPath = MapListItemModel::FileNameFor(id);
    auto from = eng::files::SafeJoin(DataFolder(), cache->SafeFileName());
    auto to = eng::files::SafeJoin(DataFolder(), copy.MapPath);
    if (!from || !to) return nullptr;
    if (eng::files::Exists(*to)) {
        eng::Log::Warning("map file exists, not overwritten: " + *to);
        return nullptr;
    }
    // Read now and not at the time of Copy, so the new map gets what was saved in between.
    auto bytes = eng::files::ReadFile(*from);
    if (!bytes) {
        eng::Log::Warning("map file to copy is missing: " + *from);
        return nullptr;
    }
    auto w = eng::files::WriteFileAtomic(*to, *bytes, false);
    if (!w) {
        eng::Log::Error("cannot copy map file: " + w.error);
        return nullptr;
    }
    // Listed only once its file is written, so a failed copy leaves no entry without a map.
    model->MapList.push_back(std::move(copy));
    return &model->MapList.back();
}
