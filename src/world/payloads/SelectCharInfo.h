#pragma once
// The request and the result of the character picker
// (SelectCharUIController::Info). The event page editor, the role editor and
// the animation editor push the picker by name from other folders, so the
// record lives here.
//
// `selectpath` is read the same way everywhere: "" is no graphic, a name
// beginning with "[" is a tile of the current map's tileset (kTilesetEntry),
// anything else is a sheet file in `rootpath`.
#include <string>
#include <utility>

#include "data/core/fields.h"

struct SelectCharInfo {
    static constexpr const char* kTilesetEntry = "[地图元件]";
    static constexpr int kSheetsOnly = 0;
    static constexpr int kWithTileset = 1;

    int type = kSheetsOnly;  // 1 also offers the current map's tileset
    std::string rootpath;    // the folder of sheets, ending in "/"
    std::string selectpath;  // the sheet's file name (see above)
    // On a sheet the cell 0..15 (column index % 4, row index / 4, row 0 at the
    // top); on the tileset the tile in rows of 8 (column index % 8).
    int index = 0;

    SelectCharInfo() = default;
    SelectCharInfo(std::string root, std::string select, int idx, int t)
        : type(t), rootpath(std::move(root)), selectpath(std::move(select)), index(idx) {}

    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("rootpath", rootpath);
        v("selectpath", selectpath);
        v("index", index);
    }
};
