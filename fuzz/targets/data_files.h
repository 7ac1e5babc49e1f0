#pragma once
// Fuzz entries for every record file of a project, read the way the project
// reads it: through its server (so the codec, the repairs and the refusal to
// save over a damaged file all run).
//
// For each input: the file is written to the scratch folder and loaded.
//  - A file that did not load must not be saved over: SaveData fails and the
//    bytes stay as they were.
//  - A file that loaded keeps what the reader promises (lists padded, command
//    lists closed by their add row, list texts that can be built), saves, and
//    reads back equal to what was held.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/commands/command_factory.h"
#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/records/archive.h"
#include "data/records/common_event.h"
#include "data/records/database.h"
#include "data/records/map_records.h"
#include "data/records/system_records.h"
#include "data/records/tileset.h"
#include "data/servers/archive_servers.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"
#include "data_quiet.h"

namespace fuzzentry {

// ---- what each reader promises ----

inline bool EndsWithAdd(const CommandVec& list) {
    return !list.empty() && list.back() && list.back()->TypeName() == AddModel::kTypeName;
}

// Every row has a class and a list text; routes end with their add row.
inline void CheckCommands(const CommandVec& list, const std::string& where) {
    for (const auto& row : list) {
        Check(static_cast<bool>(row), where + ": an empty row");
        Check(CommandFactory::IsKnown(row->TypeName()) && !CommandFactory::IsOld(row->TypeName()),
              where + ": a row of class " + std::string(row->TypeName()));
        (void)row->Text();
        if (auto* move = row.As<MoveModel>()) {
            Check(EndsWithAdd(move->moveList), where + ": a route without its add row");
            CheckCommands(move->moveList, where + " route");
        }
    }
}

inline void Promises(const MapInfoModel& m) {
    Check(m.Width >= 1 && m.Width <= Config::MapMaxWidth && m.Height >= 1 && m.Height <= Config::MapMaxHeight,
          "map size outside 1..96");
    Check(m.MapTileList.size() == static_cast<size_t>(MapInfoModel::kLayers), "map without exactly three layers");
    for (const auto& layer : m.MapTileList)
        Check(layer.size() >= static_cast<size_t>(m.Width) * static_cast<size_t>(m.Height), "a short tile layer");
    for (const auto& ev : m.MapEventList)
        for (const auto& page : ev.PageList) {
            Check(EndsWithAdd(page.CommandList), "a page list without its add row");
            Check(EndsWithAdd(page.MoveRout.moveList), "a page route without its add row");
            CheckCommands(page.CommandList, "page");
            CheckCommands(page.MoveRout.moveList, "page route");
        }
    for (int layer = -1; layer <= MapInfoModel::kLayers; ++layer)
        for (int x : {-1, 0, m.Width - 1, m.Width})
            for (int y : {-1, 0, m.Height - 1, m.Height}) (void)m.GetMapTile(x, y, layer);
}

inline void Promises(const CommonEvListModel& m) {
    Check(!m.CommonevList.empty(), "no common event");
    for (const auto& ev : m.CommonevList) {
        Check(EndsWithAdd(ev.commandList), "a common event without its add row");
        CheckCommands(ev.commandList, "common event");
    }
}

inline void Promises(const SystemModel& m) {
    Check(m.menuSwitch.size() >= 6, "fewer than six menu switches");
    Check(m.btnsc.size() >= 2, "fewer than two buttons");
    Check(m.aiList.size() >= 8, "fewer than eight skin images");
    Check(!m.vn.empty(), "no version name");
}

inline void Promises(const SaveListModel& m) { Check(m.timelist.size() >= 6, "fewer than six captions"); }

inline void Promises(const ArchiveModel& m) {
    Check(m.color.size() >= 4, "a tone of fewer than four values");
    Check(m.btnsc.size() >= 2, "a saved game with fewer than two buttons");
}

inline void Promises(const MapListModel& m) {
    for (const auto& e : m.MapList) {
        std::string name = e.SafeFileName();
        Check(eng::files::IsSafeName(name), "an unsafe map file name: " + name);
    }
}

inline void Promises(const TilesetList& m) { Check(!m.tilesetList.empty(), "no tileset"); }
inline void Promises(const VersionModel&) {}
inline void Promises(const GoodsListModel& m) { Check(!m.goodslist.empty(), "no item"); }
inline void Promises(const WeaponListModel& m) { Check(!m.weapons.empty(), "no weapon"); }
inline void Promises(const ArmorListModel& m) { Check(!m.armors.empty(), "no armor"); }
inline void Promises(const CareerListModel& m) {
    Check(!m.careers.empty(), "no career");
    for (const auto& c : m.careers)
        for (int level : {-1, 0, 1, 50, 99, 1000}) {
            for (int attr = -1; attr <= 5; ++attr) (void)c.CurveAt(attr, level);
            (void)CareerModel::ExpForLevel(c.exps, level);
        }
}
inline void Promises(const EnemyListModel& m) { Check(!m.enemies.empty(), "no enemy"); }
inline void Promises(const RoleListModel& m) {
    Check(!m.roleList.empty(), "no role");
    for (const auto& r : m.roleList) Check(!r.equips.empty(), "a role without equipment slots");
}
inline void Promises(const AnimationListModel& m) { Check(!m.animations.empty(), "no animation"); }

// ---- the load, save and reload ----

template <class Server>
void LoadSaveReload(std::string_view bytes, const std::string& fileName) {
    Quiet quiet;
    const std::string path = PutFile(fileName, bytes);
    Server first;
    first.InitData(path);
    if (first.Status().failed()) {
        Check(!first.SaveData(), fileName + ": saved over a file that did not load");
        auto now = eng::files::ReadFile(path);
        Check(now && *now == bytes, fileName + ": a damaged file was changed");
        return;
    }
    Promises(*first.model);
    Check(first.SaveData(), fileName + ": a loaded file could not be saved");
    Server second;
    second.InitData(path);
    Check(second.Status().kind == LoadStatus::Kind::Ok,
          fileName + ": what was saved does not load: " + second.Status().error);
    Promises(*second.model);
    CheckSame(*first.model, *second.model, fileName + ": saved and read back, the record differs");
}

// The data version: saving always writes the current version, also over a
// damaged file (the file holds nothing else).
inline void VersionFile(std::string_view bytes) {
    Quiet quiet;
    const std::string path = PutFile("version.json", bytes);
    VersionDataServer v;
    v.InitData(path);
    const bool damaged = v.Status().failed();
    Check(!damaged || v.Data() == "0.0", "a damaged version reads as " + v.Data());
    Check(v.SaveData(), "version not saved");
    VersionDataServer again;
    again.InitData(path);
    Check(again.Status().kind == LoadStatus::Kind::Ok && again.Data() == Config::DataVersion,
          "saved version reads as " + again.Data());
}

// The target names and their entries (the fuzzer binaries, the regression
// folders under tests/fixtures/fuzz/ and the replay test use these names).
struct DataTarget {
    const char* name;
    void (*run)(std::string_view);
};

inline const std::vector<DataTarget>& DataTargets() {
    static const std::vector<DataTarget> targets = {
        {"map", [](std::string_view b) { LoadSaveReload<EventDataServer>(b, "map1.json"); }},
        {"system", [](std::string_view b) { LoadSaveReload<SystemDataServer>(b, "system.json"); }},
        {"mapinfos", [](std::string_view b) { LoadSaveReload<MapInfoDataServer>(b, "mapinfos.json"); }},
        {"tilesets", [](std::string_view b) { LoadSaveReload<TilesetDataServer>(b, "tilesets.json"); }},
        {"version", [](std::string_view b) { VersionFile(b); }},
        {"items", [](std::string_view b) { LoadSaveReload<GoodsDataServer>(b, "items.json"); }},
        {"weapons", [](std::string_view b) { LoadSaveReload<WeaponDataServer>(b, "weapons.json"); }},
        {"armors", [](std::string_view b) { LoadSaveReload<ArmorDataServer>(b, "armors.json"); }},
        {"careers", [](std::string_view b) { LoadSaveReload<CareerDataServer>(b, "careers.json"); }},
        {"enemies", [](std::string_view b) { LoadSaveReload<EnemyDataServer>(b, "enemies.json"); }},
        {"roles", [](std::string_view b) { LoadSaveReload<RoleDataServer>(b, "rolelist.json"); }},
        {"animations", [](std::string_view b) { LoadSaveReload<AnimaDataServer>(b, "animations.json"); }},
        {"commonevent", [](std::string_view b) { LoadSaveReload<CommonEvDataServer>(b, "commonevent.json"); }},
        {"savelist", [](std::string_view b) { LoadSaveReload<SaveDataServer>(b, "save/save.json"); }},
        {"archive", [](std::string_view b) { LoadSaveReload<ArchiveDataServer>(b, "save/save01"); }},
    };
    return targets;
}

inline const DataTarget* FindDataTarget(std::string_view name) {
    for (const auto& t : DataTargets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace fuzzentry
