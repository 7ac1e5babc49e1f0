/*
 * Loads and repairs saved games, writes them into slots and checks whether one fits the open
 * project. SaveSlot ties the two servers together: it writes the game through ArchiveDataServer,
 * then the captions through its own SaveData, and undoes the first when the second fails.
 * CheckAgainst works on records already in memory and reads only the map files it needs.
 */
#include "data/servers/archive_servers.h"

#include <filesystem>
#include <map>
#include <memory>

#include "data/config.h"
#include "data/platform.h"
#include "data/servers/event_data_server.h"
#include "data/servers/system_servers.h"
#include "engine/files.h"
#include "engine/log.h"

// ---- ArchiveDataServer ----

FileText ArchiveDataServer::ReadText(const std::string& p) {
    return DataManager::ReadFileText(p, ReadSource::FileSystem);
}

void ArchiveDataServer::Repair(ArchiveModel& m) {
    // A record that was read properly keeps the identifier it was saved with.
    if (status_.kind != LoadStatus::Kind::Ok) m.deviceid = DataPlatform::DeviceId();
    // The system server must be registered by now (the project is loaded);
    // without one there is nothing to pad to, and none is made here.
    SystemDataServer* sys = DataManager::Inst().Find<SystemDataServer>();
    if (!sys) {
        eng::Log::Warning("saved game read without a loaded project: switches and variables not padded");
        return;
    }
    PadTo(m.switches, sys->Data().Switches.size(), 0);
    PadTo(m.variables, sys->Data().Variables.size(), 0);
}

// The status tested belongs to the server's own file, not to slotPath: after a failed load every
// slot is refused, so a record that was not really read cannot replace a good save.
bool ArchiveDataServer::SaveData(const std::string& slotPath) {
    if (status_.failed()) {
        datalog::RefusedSave(path);
        return false;
    }
    return DataManager::SaveData(slotPath, *model);
}

std::string ArchiveDataServer::SlotPath(int slot) {
    // The slot number is not range-checked here; SaveSlot does that before it calls.
    return Config::SaveLibFolder() + "save" + std::to_string(slot) + "1";
}

// Returns the reason for the first mismatch found, in the order map, role, events.
std::string ArchiveDataServer::CheckAgainst(const ArchiveModel& save, const MapListModel& maps,
                                            const std::vector<RoleModel>& roles, const std::string& dataFolder) {
    // Each map is read at most once; nullptr marks a map that cannot be used.
    std::map<int, std::shared_ptr<MapInfoModel>> read;
    std::string folder = dataFolder;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // Finds the list entry, loads its file through a temporary server and hands out the model,
    // which the shared_ptr keeps alive after that server is gone.
    auto mapOf = [&](int mapid) -> std::shared_ptr<MapInfoModel> {
        auto it = read.find(mapid);
        if (it != read.end()) return it->second;
        std::shared_ptr<MapInfoModel> result;
        for (const auto& e : maps.MapList) {
            if (e.MapID != mapid) continue;
            if (auto file = eng::files::SafeJoin(folder, e.SafeFileName())) {
                EventDataServer server;
                server.InitData(*file);
                if (server.Status().kind == LoadStatus::Kind::Ok) result = server.model;
            }
            // The first entry with this id decides; a later duplicate is not tried when its file
            // fails.
            break;
        }
        // Failures are stored as well, so many events on one unusable map cost a single read
        // attempt.
        read[mapid] = result;
        return result;
    };

    if (!mapOf(save.mapID)) return "map " + std::to_string(save.mapID) + " is not in this project or cannot be read";
    // A negative roleID skips the role check.
    if (save.roleID >= 0) {
        bool found = false;
        for (const auto& r : roles)
            if (r.id == save.roleID) found = true;
        if (!found) return "role " + std::to_string(save.roleID) + " does not exist";
    }
    for (const auto& ev : save.eventlist) {
        // Must come before the split: division truncates towards zero, so a key of -1 would
        // otherwise pass as map 0.
        if (ev.id < 0) return "saved event key " + std::to_string(ev.id) + " is invalid";
        // The key packs map and event into one number: 2 * kEventKeyStride + 1 is event 1 on map
        // 2.
        const int mapid = ev.id / ArchiveModel::kEventKeyStride;
        const int evid = ev.id % ArchiveModel::kEventKeyStride;
        auto map = mapOf(mapid);
        // Tested before the hero is skipped, so a hero entry still needs a usable map.
        if (!map) return "saved event on map " + std::to_string(mapid) + ", which is not in this project";
        // Id 0 is the hero, saved with every map's events; no map event has it.
        if (evid == 0) continue;
        bool found = false;
        for (const auto& e : map->MapEventList)
            if (e.Id == evid) found = true;
        if (!found)
            return "saved event " + std::to_string(evid) + " does not exist on map " + std::to_string(mapid);
    }
    return "";
}

// ---- SaveDataServer ----

FileText SaveDataServer::ReadText(const std::string& p) {
    return DataManager::ReadFileText(p, ReadSource::FileSystem);
}

void SaveDataServer::Repair(SaveListModel& m) {
    // Only a missing file is replaced by a fresh list. After a failed read the status stays
    // failed, and SaveSlot then refuses to write.
    if (!status_.missing()) return;
    m = SaveListModel{};
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !eng::files::IsDirectory(folder) && !eng::files::MakeDirs(folder))
        eng::Log::Warning("cannot create the save folder " + folder);
}

bool SaveDataServer::SaveSlot(int slot, ArchiveDataServer& game) {
    if (slot < 0 || slot >= SaveListModel::kSlots) return false;
    if (status_.failed()) {
        // The captions cannot be written over a damaged file, so the slot
        // is not touched either.
        datalog::RefusedSave(path);
        return false;
    }
    const std::string slotPath = ArchiveDataServer::SlotPath(slot);
    // The slot and its caption change together: the old game is kept until
    // the captions are written and put back when they cannot be.
    const std::optional<std::string> oldGame = eng::files::ReadFile(slotPath);
    if (!game.SaveData(slotPath)) return false;
    auto& captions = model->timelist;
    // A captions file may hold fewer entries than there are slots; padding makes the index below
    // valid.
    PadTo(captions, SaveListModel::kSlots, std::string(SaveListModel::kEmpty));
    std::string before = captions[static_cast<size_t>(slot)];
    // Set in memory first because SaveData writes the model; the old text in before is restored if
    // that write fails.
    captions[static_cast<size_t>(slot)] = DataPlatform::Now().Caption();
    if (!SaveData()) {
        captions[static_cast<size_t>(slot)] = before;
        if (oldGame) {
            auto r = eng::files::WriteFileAtomic(slotPath, *oldGame, false);
            if (!r) eng::Log::Error("cannot put the old saved game back: " + r.error);
        } else {
            // There was no earlier content to put back, so undoing means deleting the new file.
            // The error_code overload reports a file system error through its result instead of
            // throwing.
            std::error_code ec;
            if (!std::filesystem::remove(slotPath, ec))
                eng::Log::Error("cannot remove the new saved game " + slotPath);
        }
        return false;
    }
    return true;
}
