#pragma once
// The servers of "system.json", "tilesets.json" and "version.json".
#include <string>
#include <vector>

#include "data/core/data_manager.h"
#include "data/records/system_records.h"
#include "data/records/tileset.h"

// Every load (also of a missing file) ends with SystemModel::CheckData.
class SystemDataServer : public FileDataServer<SystemModel, Codec::Util, Codec::Util> {
public:
    SystemModel& Data() { return *model; }

protected:
    void Repair(SystemModel& m) override { m.CheckData(); }
};

class TilesetDataServer : public FileDataServer<TilesetList, Codec::Util, Codec::Util> {
public:
    std::vector<TilesetsModel>& Data() { return model->tilesetList; }
    int Count() const { return static_cast<int>(model->tilesetList.size()); }
    // The tileset at that list position; nullptr outside the list.
    TilesetsModel* GetTileAt(int index);
    // Sets the image file of the tileset at that position (nothing outside
    // the list).
    void SetImage(int index, const std::string& p);
    void AddTile(const TilesetsModel& t) { model->tilesetList.push_back(t); }
    // Removes the last tileset; nothing when the list is empty.
    void SubTile();
    // The first tileset with that id; when there is none, a blank tileset
    // the size of the built-in empty image (owned by the server).
    TilesetsModel& GetTile(int id);

protected:
    // An empty list gets one tileset, id 0, sized by the built-in empty image.
    void Repair(TilesetList& m) override;

private:
    TilesetsModel fallback_;
};

// The data version of a project. A file that does not exist on the file
// system reads "0.0"; saving always stores "1.3", so a saved project counts
// as upgraded.
class VersionDataServer : public FileDataServer<VersionModel, Codec::Util, Codec::Util> {
public:
    const std::string& Data() const { return model->version; }
    bool SaveData() override;
    // Writes a new "1.3" record to Config::DataVersionPath() (a new project).
    static bool PutVersion();

protected:
    FileText ReadText(const std::string& p) override;
    void Repair(VersionModel& m) override;
};
