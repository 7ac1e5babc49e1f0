#include "data/servers/system_servers.h"

#include "data/config.h"
#include "engine/files.h"

TilesetsModel* TilesetDataServer::GetTileAt(int index) {
    auto& list = model->tilesetList;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

void TilesetDataServer::SetImage(int index, const std::string& p) {
    if (TilesetsModel* t = GetTileAt(index)) t->path = p;
}

void TilesetDataServer::SubTile() {
    if (!model->tilesetList.empty()) model->tilesetList.pop_back();
}

TilesetsModel& TilesetDataServer::GetTile(int id) {
    for (auto& t : model->tilesetList)
        if (t.id == id) return t;
    fallback_ = TilesetsModel{};
    fallback_.ApplyEmptyTexture();
    return fallback_;
}

void TilesetDataServer::Repair(TilesetList& m) {
    if (!m.tilesetList.empty()) return;
    TilesetsModel t;
    t.id = 0;
    t.ApplyEmptyTexture();
    m.tilesetList.push_back(std::move(t));
}

FileText VersionDataServer::ReadText(const std::string& p) {
    // Only a file on the file system counts (it also marks a folder as a
    // project); the package assets are never asked.
    if (p.empty() || !eng::files::Exists(p)) return {};
    return DataManager::ReadFileText(p, ReadSource::FileSystem);
}

void VersionDataServer::Repair(VersionModel& m) {
    // A damaged marker counts as an old project, so the user is asked before
    // it is upgraded.
    if (status_.missing() || status_.failed()) m.version = "0.0";
}

bool VersionDataServer::SaveData() {
    // The file holds nothing but the marker, so unlike other files a damaged
    // one may be replaced: saving is what marks the project as upgraded.
    model->version = std::string(Config::DataVersion);
    if (path.empty()) return false;
    return DataManager::SaveData(path, *model);
}

bool VersionDataServer::PutVersion() {
    VersionModel v;
    v.version = std::string(Config::DataVersion);
    return DataManager::SaveData(Config::DataVersionPath(), v);
}
