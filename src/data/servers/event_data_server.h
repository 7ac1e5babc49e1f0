#pragma once
// The server of one map file: the map editor's open map (registered), and
// private instances wherever another map is read (game drawing, publishing).
// Every InitData starts from a fresh map, so a file that cannot be read never
// leaves the previous map standing under the new path; Status() tells
// missing from damaged, and a damaged map is never saved over.
#include <optional>
#include <string>
#include <vector>

#include "data/core/data_manager.h"
#include "data/records/map_records.h"

// The event clipboard of the map editor (SingleData::eventcopy is this object).
std::optional<MapElementModel>& EventClipboard();

class EventDataServer : public FileDataServer<MapInfoModel, Codec::Verel, Codec::Mapper> {
public:
    // InitData(path), then the map. Never throws: a missing or damaged file
    // gives a new 10 by 10 map (see Status()).
    MapInfoModel& GetMapInfo(const std::string& p);
    EventDataServer& NewDataServer(const std::string& p);

    MapInfoModel& Data() { return *model; }
    std::vector<MapElementModel>& eventList() { return model->MapEventList; }
    int MaxMapCount() const { return model->Width * model->Height; }

    // Replaces the first event on the same cell, in place; else appends.
    void AddEvent(const MapElementModel& item);
    MapElementModel* GetElementModel(int pos);
    // 1 without events, else the smallest unused id in 1..MaxMapCount-1; -1
    // when none is free.
    int GetNewID() const;
    bool Remove(int pos);
    bool Copy(int pos);
    // A copy of the clipboard event on cell pos with a new id, replacing the
    // event there. nullptr with an empty clipboard or when no id is free (the
    // map is then unchanged).
    MapElementModel* Paste(int pos);
    bool Cut(int pos);

protected:
    bool StartsFresh() const override { return true; }
    MapInfoModel Decode(std::string_view text) override;
};
