#pragma once
// The request of the publishing screen (ReleaseUIController::Info), made by
// the project list and the map list (backups, type 4) and the system
// settings (games, types 2 and 3); the screens are in different folders, so
// the record lives here.
#include <string>

#include "data/core/fields.h"

struct ReleaseInfo {
    std::string packname;  // the game's package name (types 2 and 3)
    std::string version;   // the game's version name (types 2 and 3)
    std::string appname;   // the game's name; the output file's base name (all types)
    std::string code;      // the version code as decimal text (types 2 and 3)
    // 2 a game with the used files only, 3 a game with the whole project, 4 a backup zip.
    int type = 0;

    static constexpr int kGameUsedFiles = 2;
    static constexpr int kGameWholeProject = 3;
    static constexpr int kBackup = 4;

    template <class V>
    void Fields(V& v) {
        v("packname", packname);
        v("version", version);
        v("appname", appname);
        v("code", code);
        v("type", type);
    }
};
