#pragma once
// The records that describe a project as a whole and the program's own run:
// the system settings ("system.json"), the data version ("version.json"),
// the start-up record ("config.txt" in the package assets) and the
// named-value lists of the choosers. All use the engine JSON utility.
#include <string>
#include <vector>

#include "data/core/fields.h"

// One shortcut button of the game screen.
struct ButtonBind {
    int type = 0;  // 0 hidden (whatever id says), 1 a weapon, 2 an item
    int id = 0;    // the weapon or item id
    int freeze = 0;  // 1: the player cannot rebind it
    ButtonBind() = default;
    ButtonBind(int t, int i, int f) : type(t), id(i), freeze(f) {}
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("id", id);
        v("freeze", freeze);
    }
};

struct SystemModel {
    std::string packageName;  // "com.quillora.p" + MMddHHmmss for a new record
    std::string vn;           // version name; set by CheckData when empty
    int vc = 0;               // version code, raised by each publishing run
    int StartMapID = 0;
    int StartPos = 0;  // cell index on the start map
    int RoleId = 0;    // starting hero
    std::string GameName;
    std::vector<std::string> Switches;   // switch names (their count is the number of switches)
    std::vector<std::string> Variables;  // variable names
    // 0 items menu, 1 save and load, 2 equipment, 3 HP bar in a new game,
    // 4 portrait (off: landscape), 5 immortal.
    std::vector<bool> menuSwitch;
    // The eight system files, in the order of EventConst::systemname.
    std::vector<std::string> aiList;
    std::vector<ButtonBind> btnsc;  // the two shortcut buttons
    int island = 0;                 // stored and read back only

    SystemModel();

    template <class V>
    void Fields(V& v) {
        v("packageName", packageName);
        v("vn", vn);
        v("vc", vc);
        v("StartMapID", StartMapID);
        v("StartPos", StartPos);
        v("RoleId", RoleId);
        v("GameName", GameName);
        v("Switches", Switches);
        v("Variables", Variables);
        v("menuSwitch", menuSwitch);
        v("aiList", aiList);
        v("btnsc", btnsc);
        v("island", island);
    }

    // Repairs a loaded or new record: a menuSwitch of fewer than six entries
    // and a btnsc of fewer than two are replaced by the defaults (not
    // padded); aiList is padded with empty texts to eight; an empty vn
    // becomes the local time as "yy.MM.ddHHmm".
    void CheckData();

    // The project folder's name for a new record: ProjectPath without the
    // storage root when it starts with it, else its last component.
    static std::string DefaultGameName();
};

struct VersionModel {
    std::string version;
    template <class V>
    void Fields(V& v) { v("version", version); }
};

// "config.txt": whether the program is the editor or a published game.
struct AppRunStateModel {
    // 1 editor; 2 game with only the files it uses; 3 game with the whole
    // project (importable); 4 backup archive of a project.
    int type = 0;
    std::string version;  // version of the program that wrote it
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("version", version);
    }
    // The engine JSON utility's text in ASCII (everything else escaped), as
    // publishing writes it.
    std::string ToAsciiText() const;
};

// A list of named values for the choosers; never stored.
struct ValueModel {
    int id = 0;
    std::string name;
    int state = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("state", state);
    }
};

struct ValueListModel {
    std::vector<ValueModel> valueList;
    template <class V>
    void Fields(V& v) { v("valueList", valueList); }
    // Appends a value with id = the count before adding and state 0.
    void Add();
    // Add() ten times.
    void AddInit();
};
