#pragma once
// The server of the map list ("mapinfos.json"): entries, new ids, and the map
// clipboard that copies a map's file under a new id.
#include <optional>
#include <string>
#include <vector>

#include "data/core/data_manager.h"
#include "data/records/map_records.h"

class MapInfoDataServer : public FileDataServer<MapListModel, Codec::Util, Codec::Util> {
public:
    MapListModel& maplist() { return *model; }
    std::vector<MapListItemModel>& MapList() { return model->MapList; }
    // The map clipboard.
    std::optional<MapListItemModel> cache;

    // Position of the first entry with that id; 0 when there is none (so an
    // unlisted map looks like the first: use FindIndex in new code).
    int GetIndex(int mapid) const;
    // Position of the first entry with that id; -1 when there is none.
    int FindIndex(int mapid) const;
    // The first entry with that id, its Order set to its position; nullptr
    // when there is none.
    MapListItemModel* GetMapByID(int id);
    // 0 for an empty list, else the smallest unused id in 0..999; -1 when
    // every id is used.
    int GetNewID() const;
    // A new entry with GetNewID() as its id; not added.
    MapListItemModel NewItem() const;
    void AddItem(const MapListItemModel& item);
    // Deletes the entry's map file when it exists, then removes the entry
    // (the first with the same MapID). False, and the entry kept, when the
    // entry is not listed or the file could not be deleted.
    bool Remove(const MapListItemModel& item);
    void Copy(const MapListItemModel& item);
    // Appends a copy of the clipboard entry under a new id with "copy" after
    // its name, after copying its map file to the new name. Nothing (nullptr)
    // without clipboard, without a free id, when the source file is missing
    // or the destination exists (never overwritten), or when the copy fails.
    // The clipboard stays.
    MapListItemModel* Paste();

    // The folder of the map files (the folder of mapinfos.json).
    std::string DataFolder() const;
};
