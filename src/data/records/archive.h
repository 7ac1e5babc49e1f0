#pragma once
// A running game's whole state (one saved game, engine JSON utility), and
// the captions of the six save slots. Both live in the private "save"
// folder, shared by every project and by the editor's test plays.
//
// Pointers and references handed out into the lists below stay valid until
// the next entry is appended to the same list; keep ids, not pointers,
// across such calls.
#include <string>
#include <vector>

#include "data/core/fields.h"
#include "data/records/system_records.h"

// One hero's progress.
struct ActorModel {
    int id = 0;     // role id
    int hp = 0;     // current HP
    int level = 0;  // zero-based
    int exp = 0;    // total experience
    int carr = 0;   // career id
    std::vector<int> equis;  // equipped id per slot 0..4; -1 none
    std::vector<int> plus;   // permanent bonus per attribute
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("hp", hp);
        v("level", level);
        v("exp", exp);
        v("carr", carr);
        v("equis", equis);
        v("plus", plus);
    }
    void CheckData() {}  // no repair
};

// One bag entry.
struct GoodsSaveInfo {
    int id = 0;
    int count = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("count", count);
    }
};

struct ArchiveModel {
    // Saved state of one map event.
    struct EventModel {
        int id = 0;  // map id * 9216 + event id
        int dir = 0;    // negative: the event's own
        int pos = 0;    // negative: the event's own
        int speed = 0;  // negative: the event's own
        int indepenes = 0;  // self switches A..D as bits 0..3
        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("dir", dir);
            v("pos", pos);
            v("speed", speed);
            v("indepenes", indepenes);
        }
    };

    // 96 x 96, the largest number of cells of a map.
    static constexpr int kEventKeyStride = 9216;
    static constexpr int kMaxGold = 999999;

    int roleID = -1;  // current hero; -1 none
    int mapID = 0;
    int pos = 0;
    int dir = 0;
    int speed = 3;
    int gold = 0;  // 0..999999
    std::vector<int> variables;
    std::vector<int> switches;  // 1 on, 0 off
    int timer = 0;
    std::string deviceid;
    std::vector<GoodsSaveInfo> items;
    std::vector<GoodsSaveInfo> weapons;
    std::vector<GoodsSaveInfo> armors;
    std::vector<EventModel> eventlist;
    std::vector<ActorModel> actors;
    std::string Bgm;
    std::string Evn;
    std::vector<int> color{0, 0, 0, 0};  // screen tone, percent
    int scale = 1;                       // index into Config::CameraScaleLevel
    std::vector<ButtonBind> btnsc = std::vector<ButtonBind>(2);  // the HUD reads both by index
    int inputhide = 0;
    int hphide = 0;

    template <class V>
    void Fields(V& v) {
        v("roleID", roleID);
        v("mapID", mapID);
        v("pos", pos);
        v("dir", dir);
        v("speed", speed);
        v("gold", gold);
        v("variables", variables);
        v("switches", switches);
        v("timer", timer);
        v("deviceid", deviceid);
        v("items", items);
        v("weapons", weapons);
        v("armors", armors);
        v("eventlist", eventlist);
        v("actors", actors);
        v("Bgm", Bgm);
        v("Evn", Evn);
        v("color", color);
        v("scale", scale);
        v("btnsc", btnsc);
        v("inputhide", inputhide);
        v("hphide", hphide);
    }
    // The game reads the tone and both buttons by index.
    void AfterRead() {
        PadTo(color, 4);
        PadTo(btnsc, 2);
    }

    // Adds count (may be negative); the result is kept within 0..999999.
    void AddGold(int count);

    // The key of an event's saved state.
    static int EventKey(int mapid, int evid);
    // The entry of that event; appended (dir, pos, speed -1, no self
    // switches) when there is none.
    EventModel& GetEvent(int mapid, int evid);

    GoodsSaveInfo* GetGood(int id) { return Find(items, id); }
    GoodsSaveInfo* GetWeapon(int id) { return Find(weapons, id); }
    GoodsSaveInfo* GetArmor(int id) { return Find(armors, id); }
    // Appends a new entry (count 0) whether or not one exists.
    GoodsSaveInfo& AddGood(int id) { return Add(items, id); }
    GoodsSaveInfo& AddWeapon(int id) { return Add(weapons, id); }
    GoodsSaveInfo& AddArmor(int id) { return Add(armors, id); }
    // Removes the first entry with that id, if any.
    void RemoveGood(int id) { Remove(items, id); }
    void RemoveWeapon(int id) { Remove(weapons, id); }
    void RemoveArmor(int id) { Remove(armors, id); }

    // The actor of the current hero, or nullptr.
    ActorModel* GetActor();

    void CheckData() {}  // no repair

private:
    static GoodsSaveInfo* Find(std::vector<GoodsSaveInfo>& list, int id);
    static GoodsSaveInfo& Add(std::vector<GoodsSaveInfo>& list, int id);
    static void Remove(std::vector<GoodsSaveInfo>& list, int id);
};

// "save.json": the caption of each slot, "空" for a slot never saved, else
// the local time of its last save as "MM/dd/yyyy HH:mm".
struct SaveListModel {
    static constexpr int kSlots = 6;
    static constexpr const char* kEmpty = "空";
    std::vector<std::string> timelist = std::vector<std::string>(kSlots, kEmpty);
    template <class V>
    void Fields(V& v) { v("timelist", timelist); }
    // The save screen shows six captions by index.
    void AfterRead() { PadTo(timelist, kSlots, std::string(kEmpty)); }
};
