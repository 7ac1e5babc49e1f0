#pragma once
// The loaded project, for the whole run: the system record and every
// database list, the map open in the editor or the game, the running saved
// game and its current hero, the editor clipboards and the emoji table; and
// the lookups, names, combo fillers and hero rules that editors and game
// share.
//
// The lists are the very lists the registered servers hold: each is a
// shared_ptr aliasing its server's root, so an edit through the store is
// written by DataManager::Save<T>(), and a server replaced later can never
// leave the store pointing at freed memory.
//
// The current hero (role, career, actor) is kept by id and looked up on each
// access, so appending to a list never leaves it dangling.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/commands/command_item.h"
#include "data/records/archive.h"
#include "data/records/common_event.h"
#include "data/records/database.h"
#include "data/records/map_records.h"
#include "data/records/system_records.h"
#include "data/records/tileset.h"
#include "data/servers/event_data_server.h"

// What a combo box shows: display texts and, in parallel, the values (ids as
// decimal text). The UI copies it into its widget.
struct ComboFill {
    std::vector<std::string> texts;
    std::vector<std::string> values;
    void Add(std::string text, int value);
};

// The outcome of SingleData::Load.
struct ProjectLoadResult {
    bool ok = true;
    std::string file;     // the file that did not decode, relative to the project
    std::string error;    // the decoder's message
    std::string message;  // for the user: "数据文件损坏: <file>"
};

template <class T>
using ListPtr = std::shared_ptr<std::vector<T>>;

class SingleData {
public:
    SingleData() = delete;

    // ---- state ----
    // Code point -> item URL of the emoji ("ui://..."), filled at start-up.
    static inline std::map<uint32_t, std::string> Emojies;
    // The map editor's event clipboard (the one EventDataServer uses).
    static inline std::optional<MapElementModel>& eventcopy = EventClipboard();
    static inline std::optional<EventPageModel> pagecopy;
    // The command clipboard; unset until the first copy.
    static inline std::optional<CommandVec> commandcopy;
    static inline std::shared_ptr<MapInfoModel> mapdata;
    static inline std::shared_ptr<SystemModel> system = std::make_shared<SystemModel>();
    static inline std::shared_ptr<ArchiveModel> archve;
    static inline ListPtr<TilesetsModel> tilesets = std::make_shared<std::vector<TilesetsModel>>();
    static inline ListPtr<GoodsModel> items = std::make_shared<std::vector<GoodsModel>>();
    static inline ListPtr<ArmorModel> armors = std::make_shared<std::vector<ArmorModel>>();
    static inline ListPtr<WeaponModel> weapons = std::make_shared<std::vector<WeaponModel>>();
    static inline ListPtr<CareerModel> careers = std::make_shared<std::vector<CareerModel>>();
    static inline ListPtr<EnemyModel> enemys = std::make_shared<std::vector<EnemyModel>>();
    static inline ListPtr<CommonEvModel> comeves = std::make_shared<std::vector<CommonEvModel>>();
    static inline ListPtr<AnimationModel> animations = std::make_shared<std::vector<AnimationModel>>();
    static inline ListPtr<RoleModel> roles = std::make_shared<std::vector<RoleModel>>();
    // Events of the map open in the map editor; null when none is open.
    static inline ListPtr<MapElementModel> events;
    static inline ListPtr<std::string> switches = std::make_shared<std::vector<std::string>>();
    static inline ListPtr<std::string> variables = std::make_shared<std::vector<std::string>>();

    // The current hero, set together by ChangeArctor; nullptr when none (or
    // when the record has gone from its list since).
    static RoleModel* role();
    static CareerModel* career();
    static ActorModel* actor();

    // ---- loading ----
    // (Re)loads the whole project: system, common events, goods, armors,
    // weapons, careers, enemies, roles, tilesets, animations, then the map
    // list and the save captions (registered only). Every server is read
    // first; only when all decoded are they registered and the store
    // replaced. A file that does not decode leaves the registry and the
    // store as they were and is named in the result. In a game the paths
    // start with "/data/" and read the package assets.
    static ProjectLoadResult Load();

    // Publishes the open map's event list (the map editor).
    static void SetEvents(EventDataServer& server);
    // Reads a saved game for play: "" starts a new game. A slot that does
    // not decode or that names a map, role or event the project does not
    // have is refused: toast "读档失败", nothing registered or changed,
    // nullptr. Otherwise the server is registered and archve set.
    static ArchiveModel* OpenArchive(const std::string& slotPath);

    // Empties the store (tests, closing a project).
    static void ResetForTest();

    // ---- lookups (first record with that id, or nullptr) ----
    template <class T>
    static T* GetItem(std::vector<T>& list, int id) {
        for (auto& r : list)
            if (r.id == id) return &r;
        return nullptr;
    }
    static GoodsModel* GetGood(int id) { return GetItem(*items, id); }
    static WeaponModel* GetWeapon(int id) { return GetItem(*weapons, id); }
    static ArmorModel* GetArmor(int id) { return GetItem(*armors, id); }
    static EnemyModel* GetEnemy(int id) { return GetItem(*enemys, id); }
    static AnimationModel* GetAnimation(int id) { return GetItem(*animations, id); }
    static RoleModel* GetRole(int id) { return GetItem(*roles, id); }
    static CareerModel* GetCareer(int id) { return GetItem(*careers, id); }
    // Kind 0 goods, 1 weapons, 2 armors; nullptr for any other kind.
    static ItemModel* GetItemInfo(int type, int id);
    // price when 0 or more, else the record's own price (0 when missing).
    static int GetPrince(int type, int id, int prince);

    // ---- names ----
    static std::string GetGoodName(int id);     // "" when missing
    static std::string GetWeaponName(int id);   // "无" when missing
    static std::string GetArmorName(int id);    // "无" when missing
    static std::string GetComName(int id);      // "" when missing
    static std::string GetRoleName(int id);     // "无" when missing
    static std::string GetPRoleName(int id);    // "当前角色" when missing
    // -1 "本事件", 0 "主角", else the event's Name on the open map; "" when
    // missing, without an open map and for ids below -1.
    static std::string GetEventName(int id);
    static std::string GetEnemyName(int id);    // "普通事件" when missing

    // ---- combo fillers ----
    template <class T>
    static ComboFill InitDropBox(const std::vector<T>& list, bool showself, const std::string& nilname) {
        ComboFill f;
        if (showself) f.Add(nilname, -1);
        for (const auto& r : list) f.Add(r.name, r.id);
        return f;
    }
    static ComboFill InitGoodsDropBox(bool shownull);
    static ComboFill InitWeaponDropBox(bool shownull, int careerid);
    static ComboFill InitArmorDropBox(int part, bool shownull, int careerid);
    static ComboFill InitCareerDropBox();
    static ComboFill InitRoleDropBox(bool showself);
    static ComboFill InitPRoleDropBox();
    static ComboFill InitEnemyDropBox();
    static ComboFill InitAniDropBox(bool shownull);
    static ComboFill InitComDropBox(bool showself);
    static ComboFill InitEventDropBox(bool showself);
    static ComboFill InitTilesetDropBox();

    // ---- saved-game bag (type 0 goods, 1 weapons, 2 armors) ----
    static GoodsSaveInfo* GetSaveItem(int type, int id);
    static GoodsSaveInfo* GetSaveItemAt(int type, int index);
    static GoodsSaveInfo* AddSaveItem(int type, int id);
    static void RemoveSaveItem(int type, int id);

    // ---- hero ----
    // Whether the career at list position careerid may wear item id in slot
    // type; false for a position outside the list.
    static bool IsCanEqui(int careerid, int id, int type);
    // The saved game's actor of that role, made (and appended) from the
    // role and its career when missing; nullptr without a saved game, role
    // or career.
    static ActorModel* GetActor(int id);
    // Makes role id the current hero and returns its actor. A negative id
    // clears the hero. A missing role, or a role without a career (toast
    // "角色职业不能为空"), changes nothing and returns nullptr.
    static ActorModel* ChangeArctor(int id);
    // The five attributes of an actor with a career, at the actor's own
    // level; zeros when either is missing.
    static std::array<int, 5> GetActAttr(const ActorModel* actor, const CareerModel* career);
    // The current hero's attributes (entry 0 is the maximum HP).
    static std::array<int, 5> property();
    // The current hero's attributes with item id in slot type.
    static std::array<int, 5> ChangeEqui(int type, int id);
    // Adds experience to the current hero and moves its level across the
    // thresholds; whether the level changed. False without a hero.
    static bool AddExp(int addvalue);
    // Changes the current hero's level (not below 0, no upper bound), sets
    // its experience to that level's threshold and HP to the maximum;
    // whether the level changed. False without a hero.
    static bool AddLv(int value);

private:
    static inline std::optional<int> heroRole_;
    static inline std::optional<int> heroCareer_;
    static inline std::optional<int> heroActor_;
    static std::vector<GoodsSaveInfo>* BagOf(int type);
};
