#pragma once
// Saved games: the server of one slot file and the server of the slot
// captions ("save.json"). Both read straight from the file system (never the
// package assets), in the private "save" folder that every project and
// every test play shares.
#include <string>
#include <vector>

#include "data/core/data_manager.h"
#include "data/records/archive.h"
#include "data/records/database.h"
#include "data/records/map_records.h"

class ArchiveDataServer : public FileDataServer<ArchiveModel, Codec::Util, Codec::Util> {
public:
    ArchiveModel& Data() { return *model; }
    using FileDataServer::SaveData;
    // Writes the record to another file (a slot) instead of `path`.
    bool SaveData(const std::string& slotPath);

    // The file of slot i (0..5): "save" + i + "1" in the save folder
    // (save01, save11, ... save51).
    static std::string SlotPath(int slot);

    // Why a saved game read from a file cannot be applied to the open
    // project, or empty when it can: its map must be listed and readable,
    // its hero's role must exist, and every saved event must name a listed,
    // readable map and an event on it. (Slots are shared by all projects, so
    // a slot may come from another project.) Map files are read from
    // dataFolder.
    static std::string CheckAgainst(const ArchiveModel& save, const MapListModel& maps,
                                    const std::vector<RoleModel>& roles, const std::string& dataFolder);

protected:
    bool StartsFresh() const override { return true; }
    FileText ReadText(const std::string& p) override;
    // A new game gets the device's identifier; switch and variable values
    // are padded with 0 to the project's counts (longer lists are kept).
    void Repair(ArchiveModel& m) override;
};

class SaveDataServer : public FileDataServer<SaveListModel, Codec::Util, Codec::Util> {
public:
    std::vector<std::string>& Data() { return model->timelist; }

    // Saves the registered game into slot i: the slot file first, then caption
    // i becomes the local time and "save.json" is written. False when either
    // write failed; the slot file and the captions are then as they were.
    bool SaveSlot(int slot, ArchiveDataServer& game);

protected:
    FileText ReadText(const std::string& p) override;
    // A missing file: the save folder is created, and six "空" captions.
    void Repair(SaveListModel& m) override;
};
