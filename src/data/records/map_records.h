#pragma once
// The map list ("mapinfos.json") and one map file ("map<id>.json"): tile
// layers, events and their pages.
#include <string>
#include <vector>

#include "data/commands/commands.h"

// One page of an event: appearance conditions, trigger, graphic, movement
// and the command list.
struct EventPageModel {
    int Execute = 0;         // 0 action key, 1 player touch, 2 event touch, 3 autorun, 4 parallel
    int TriggerSwitch = -1;  // switch that must be 1; -1 none
    int TriggerVarate = -1;  // variable that must be greater than Value; -1 none
    int Value = 0;
    int TriggerInward = -1;  // self switch 0..3 that must be set; -1 none
    int Pass = 0;
    int FreezeDir = 0;
    int TopLayer = 0;
    int run = 1;
    int idle = 0;
    std::string HeadPath;  // "" none, "[..." a tile, else a character sheet
    int HeadIndex = 0;
    CommandVec CommandList;
    MoveModel MoveRout;
    int MoveType = 0;  // 0 none, 1 random, 2 towards the hero, 3 MoveRout
    int MoveSpeed = 2;
    int MoveFrequency = 2;

    EventPageModel() { CommandList.push_back(MakeCommand<AddModel>()); }

    template <class V>
    void Fields(V& v) {
        v("Execute", Execute);
        v("TriggerSwitch", TriggerSwitch);
        v("TriggerVarate", TriggerVarate);
        v("Value", Value);
        v("TriggerInward", TriggerInward);
        v("Pass", Pass);
        v("FreezeDir", FreezeDir);
        v("TopLayer", TopLayer);
        v("run", run);
        v("idle", idle);
        v("HeadPath", HeadPath, kNullable);
        v("HeadIndex", HeadIndex);
        v("CommandList", CommandList);
        v("MoveRout", MoveRout);
        v("MoveType", MoveType);
        v("MoveSpeed", MoveSpeed);
        v("MoveFrequency", MoveFrequency);
    }
    // A list read as [] (or without its add row) gets its add row back, so
    // the editor can always insert.
    void AfterRead() { EnsureEndsWithAdd(CommandList); }
};

// One event placed on a map cell.
struct MapElementModel {
    int Id = 0;
    int Pos = 0;  // cell index x + y * Width
    std::string Name;
    int tag = -1;  // an enemy id (0 or more) makes the event an enemy
    std::vector<EventPageModel> PageList;

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Pos", Pos);
        v("Name", Name, kNullable);
        v("tag", tag);
        v("PageList", PageList);
    }
};

// One map: size, tileset, parallax, events and three tile layers of
// Width * Height tile ids (-1 empty).
struct MapInfoModel {
    int MapID = 0;
    int Width = 10;
    int Height = 10;
    int TileID = 0;
    std::string FarImg;
    std::vector<MapElementModel> MapEventList;
    std::vector<std::vector<int>> MapTileList;

    static constexpr int kLayers = 3;

    MapInfoModel() : MapInfoModel(10, 10, 0, 0, "") {}
    MapInfoModel(int w, int h, int tilesetId, int mapid, std::string img);

    template <class V>
    void Fields(V& v) {
        v("MapID", MapID);
        v("Width", Width);
        v("Height", Height);
        v("TileID", TileID);
        v("FarImg", FarImg);
        v("MapEventList", MapEventList);
        v("MapTileList", MapTileList);
    }
    // Sizes from a file are clamped to 1..96, layers beyond the three are
    // dropped (with a log line), and short or missing layers are padded with
    // -1 to three layers of Width * Height, so no cell lookup can run past a
    // list.
    void AfterRead();

    bool IsValidTilePos(int x, int y) const;
    bool IsValidTilePos(float x, float y) const;
    // Tile id at cell (x, y) of a layer; -2 outside the map or the layers.
    int GetMapTile(int x, int y, int layer) const;
    int GetMapTile(float x, float y, int layer) const;
};

// One entry of the map list.
struct MapListItemModel {
    int Order = 0;
    int MapID = 0;
    std::string MapName;
    std::string MapPath;  // "map" + id + ".json" in the data folder

    template <class V>
    void Fields(V& v) {
        v("Order", Order);
        v("MapID", MapID);
        v("MapName", MapName);
        v("MapPath", MapPath);
    }

    // "map" + id + ".json".
    static std::string FileNameFor(int mapid);
    // The entry's file name within the data folder. MapPath comes from a file
    // that may have been imported, so only a plain "map<digits>.json" is
    // used; anything else is replaced by the name derived from MapID.
    std::string SafeFileName() const;
};

struct MapListModel {
    std::vector<MapListItemModel> MapList;
    template <class V>
    void Fields(V& v) { v("MapList", MapList); }
};
