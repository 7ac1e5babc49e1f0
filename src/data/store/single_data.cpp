/*
 * Loads a project into the store and answers what is asked of it: record lookups, names, combo
 * lists, and the bag and hero of a saved game. Load reads all servers first, then registers them
 * and aims the store's pointers at their models, so store and servers share the same objects.
 * OpenArchive needs a finished Load to accept an existing save, which it checks against the loaded
 * maps and roles. The hero is kept as ids and looked up on each use, so it does not depend on
 * where the records lie in memory.
 */
#include "data/store/single_data.h"

#include <algorithm>
#include <limits>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/platform.h"
#include "data/servers/archive_servers.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"

// Keeps the two lists parallel: entry i of values belongs to entry i of texts.
void ComboFill::Add(std::string text, int value) {
    texts.push_back(std::move(text));
    values.push_back(std::to_string(value));
}

// ---- loading ----------------------------------------------------------------

namespace {

// A file's name as the user knows it: relative to the project (or to the
// private folder for the save captions; in a game the asset's name).
std::string ShownName(const std::string& path) {
    // Cuts a root only at a folder boundary: the added slash keeps /a/proj from matching
    // /a/project/x, while /a/proj/data/x becomes data/x. A path equal to the root is not cut, so a
    // stripped name is never empty.
    auto strip = [&](const std::string& root) -> std::optional<std::string> {
        if (root.empty()) return std::nullopt;
        std::string r = root;
        if (r.back() != '/') r += '/';
        if (path.size() > r.size() && path.compare(0, r.size(), r) == 0) return path.substr(r.size());
        return std::nullopt;
    };
    // The project is tried first, which gives the shorter name when it lies inside the private
    // folder.
    if (auto s = strip(Config::ProjectPath)) return *s;
    if (auto s = strip(eng::Paths::PrivateRoot())) return *s;
    if (!path.empty() && path.front() == '/') return path.substr(1);
    return path;
}

// Uses the aliasing constructor of shared_ptr: the result points at the list but shares ownership
// of the whole model. The list therefore lives as long as the store holds it, even if its server
// goes away.
template <class T>
ListPtr<T> Alias(const std::shared_ptr<void>& owner, std::vector<T>& list) {
    return ListPtr<T>(owner, &list);
}

// The servers of one project, read but not yet registered.
struct Pending {
    std::unique_ptr<SystemDataServer> system;
    std::unique_ptr<CommonEvDataServer> comeves;
    std::unique_ptr<GoodsDataServer> goods;
    std::unique_ptr<ArmorDataServer> armors;
    std::unique_ptr<WeaponDataServer> weapons;
    std::unique_ptr<CareerDataServer> careers;
    std::unique_ptr<EnemyDataServer> enemies;
    std::unique_ptr<RoleDataServer> roles;
    std::unique_ptr<TilesetDataServer> tilesets;
    std::unique_ptr<AnimaDataServer> animations;
    std::unique_ptr<MapInfoDataServer> maps;
    std::unique_ptr<SaveDataServer> saves;
};

}  // namespace

ProjectLoadResult SingleData::Load() {
    ProjectLoadResult result;
    if (!Config::isGame && !Config::ProjectPath.empty()) {
        // Writes killed half-way leave their temporary files behind.
        for (const std::string& folder : {Config::ProjectPath, Config::SaveLibFolder()}) {
            if (!eng::files::IsDirectory(folder)) continue;
            if (int n = eng::files::RemoveStaleTemporaries(folder))
                eng::Log::Info("removed " + std::to_string(n) + " unfinished temporary file(s) in " + folder);
        }
    }
    // Owns the servers until all are read. An early return destroys them and leaves the store and
    // the registered servers as they were.
    Pending p;
    // Reads one server; false (and the result filled) when its file is damaged.
    auto read = [&result]<class T>(std::unique_ptr<T>& slot, const std::string& path) {
        slot = DataManager::Make<T>(path);
        const LoadStatus& st = slot->Status();
        // A missing file does not count as failed: the server then stands with its repaired
        // default data and the load goes on.
        if (!st.failed()) return true;
        result.ok = false;
        result.file = ShownName(path);
        result.error = st.error;
        result.message = "数据文件损坏: " + result.file;
        eng::Log::Error("project not loaded: " + result.file + ": " + st.error);
        return false;
    };
    // The chain stops at the first damaged file, so the result names that one and the files after
    // it are not read.
    if (!read(p.system, Config::SystemPath()) || !read(p.comeves, Config::CommonEvPath()) ||
        !read(p.goods, Config::GoodsPath()) || !read(p.armors, Config::ArmorPath()) ||
        !read(p.weapons, Config::WeaponPath()) || !read(p.careers, Config::CareerPath()) ||
        !read(p.enemies, Config::EnemyPath()) || !read(p.roles, Config::RolesPath()) ||
        !read(p.tilesets, Config::TilesPath()) || !read(p.animations, Config::AnimationPath()) ||
        !read(p.maps, Config::MapListPath()) || !read(p.saves, Config::SavePath()))
        return result;

    // Every file decoded: register the servers and point the store at them.
    auto& dm = DataManager::Inst();
    // Set takes the server over and p.system is empty afterwards, so the lines below work through
    // the returned reference.
    SystemDataServer& sys = dm.Set(std::move(p.system));
    system = sys.model;
    // Switches and variables are lists inside the system model; a change made through them is a
    // change to the system data.
    switches = Alias(sys.model, sys.model->Switches);
    variables = Alias(sys.model, sys.model->Variables);
    CommonEvDataServer& ce = dm.Set(std::move(p.comeves));
    comeves = Alias(ce.model, ce.model->CommonevList);
    GoodsDataServer& gd = dm.Set(std::move(p.goods));
    items = Alias(gd.model, gd.model->goodslist);
    ArmorDataServer& ar = dm.Set(std::move(p.armors));
    armors = Alias(ar.model, ar.model->armors);
    WeaponDataServer& wp = dm.Set(std::move(p.weapons));
    weapons = Alias(wp.model, wp.model->weapons);
    CareerDataServer& ca = dm.Set(std::move(p.careers));
    careers = Alias(ca.model, ca.model->careers);
    EnemyDataServer& en = dm.Set(std::move(p.enemies));
    enemys = Alias(en.model, en.model->enemies);
    RoleDataServer& ro = dm.Set(std::move(p.roles));
    roles = Alias(ro.model, ro.model->roleList);
    TilesetDataServer& ts = dm.Set(std::move(p.tilesets));
    tilesets = Alias(ts.model, ts.model->tilesetList);
    AnimaDataServer& an = dm.Set(std::move(p.animations));
    animations = Alias(an.model, an.model->animations);
    // Maps and saves get no pointer in the store. They are reached through the DataManager, as
    // OpenArchive does for the maps.
    dm.Set(std::move(p.maps));
    dm.Set(std::move(p.saves));
    return result;
}

// From here on GetEventName and InitEventDropBox read the events of this server's map.
void SingleData::SetEvents(EventDataServer& server) { events = Alias(server.model, server.model->MapEventList); }

// The archive is registered only after it has passed, so a refused save leaves the previous one in
// place.
ArchiveModel* SingleData::OpenArchive(const std::string& slotPath) {
    auto server = DataManager::Make<ArchiveDataServer>(slotPath);
    std::string why;
    if (server->Status().failed()) {
        why = server->Status().error;
    } else if (server->Status().kind == LoadStatus::Kind::Ok) {
        // A saved game from a file; a new game (no file) has nothing to check.
        MapInfoDataServer* maps = DataManager::Inst().Find<MapInfoDataServer>();
        if (!maps) why = "no project is loaded";
        else why = ArchiveDataServer::CheckAgainst(server->Data(), maps->maplist(), *roles, Config::DataLibFolder());
    }
    // An empty reason means accepted; a new game without a file arrives here with none.
    if (!why.empty()) {
        eng::Log::Error("saved game " + slotPath + " refused: " + why);
        DataPlatform::Toast("读档失败");
        return nullptr;
    }
    ArchiveDataServer& s = DataManager::Inst().Set(std::move(server));
    archve = s.model;
    return archve.get();
}

// The lists become empty instead of null, because lookups such as GetComName dereference them
// directly. The archive and the events do become null, a state the methods here test for.
void SingleData::ResetForTest() {
    Emojies.clear();
    eventcopy.reset();
    pagecopy.reset();
    commandcopy.reset();
    mapdata.reset();
    system = std::make_shared<SystemModel>();
    archve.reset();
    tilesets = std::make_shared<std::vector<TilesetsModel>>();
    items = std::make_shared<std::vector<GoodsModel>>();
    armors = std::make_shared<std::vector<ArmorModel>>();
    weapons = std::make_shared<std::vector<WeaponModel>>();
    careers = std::make_shared<std::vector<CareerModel>>();
    enemys = std::make_shared<std::vector<EnemyModel>>();
    comeves = std::make_shared<std::vector<CommonEvModel>>();
    animations = std::make_shared<std::vector<AnimationModel>>();
    roles = std::make_shared<std::vector<RoleModel>>();
    events.reset();
    switches = std::make_shared<std::vector<std::string>>();
    variables = std::make_shared<std::vector<std::string>>();
    heroRole_.reset();
    heroCareer_.reset();
    heroActor_.reset();
}

// ---- lookups and names --------------------------------------------------------

ItemModel* SingleData::GetItemInfo(int type, int id) {
    // The type numbers are those of BagOf (0 items, 1 weapons, 2 armors); the two switches have to
    // stay in step.
    switch (type) {
        case 0: return GetGood(id);
        case 1: return GetWeapon(id);
        case 2: return GetArmor(id);
        default: return nullptr;
    }
}

// A prince of 0 or more is taken as given, and a negative one asks for the item's own. With -1 and
// an item whose prince is 50 the result is 50; without such an item it is 0.
int SingleData::GetPrince(int type, int id, int prince) {
    if (prince >= 0) return prince;
    const ItemModel* item = GetItemInfo(type, id);
    return item ? item->prince : 0;
}

std::string SingleData::GetGoodName(int id) {
    const GoodsModel* g = GetGood(id);
    return g ? g->name : std::string();
}

std::string SingleData::GetWeaponName(int id) {
    // A negative id, such as the -1 GetActor stores for an empty slot, is answered without a
    // lookup.
    const WeaponModel* w = id >= 0 ? GetWeapon(id) : nullptr;
    return w ? w->name : std::string("无");
}

std::string SingleData::GetArmorName(int id) {
    const ArmorModel* a = id >= 0 ? GetArmor(id) : nullptr;
    return a ? a->name : std::string("无");
}

std::string SingleData::GetComName(int id) {
    for (const auto& c : *comeves)
        if (c.id == id) return c.name;
    return "";
}

std::string SingleData::GetRoleName(int id) {
    const RoleModel* r = GetRole(id);
    return r ? r->name : std::string("无");
}

std::string SingleData::GetPRoleName(int id) {
    const RoleModel* r = GetRole(id);
    return r ? r->name : std::string("当前角色");
}

std::string SingleData::GetEventName(int id) {
    // Ids -1 and 0 are fixed choices and not events of the map. Adding 1 turns them into table
    // positions 0 and 1, the texts InitEventDropBox shows for the same values.
    if (id == -1 || id == 0) return std::string(EventConst::DislogString2[static_cast<size_t>(id + 1)]);
    if (id < -1 || !events) return "";
    for (const auto& e : *events)
        if (e.Id == id) return e.Name;
    return "";
}

std::string SingleData::GetEnemyName(int id) {
    const EnemyModel* e = id >= 0 ? GetEnemy(id) : nullptr;
    return e ? e->name : std::string("普通事件");
}

// ---- combo fillers ------------------------------------------------------------

ComboFill SingleData::InitGoodsDropBox(bool shownull) { return InitDropBox(*items, shownull, "无"); }

ComboFill SingleData::InitWeaponDropBox(bool shownull, int careerid) {
    ComboFill f;
    if (shownull) f.Add("无", -1);
    // A careerid of -1 turns the filter off. Otherwise a weapon is asked for as type 0, the slot
    // GetActAttr reads the weapon from.
    for (const auto& w : *weapons)
        if (careerid == -1 || IsCanEqui(careerid, w.id, 0)) f.Add(w.name, w.id);
    return f;
}

ComboFill SingleData::InitArmorDropBox(int part, bool shownull, int careerid) {
    ComboFill f;
    if (shownull) f.Add("无", -1);
    for (const auto& a : *armors) {
        if (part != -1 && a.part != part) continue;
        // An armor's part is also the type under which a career lists it, so it is passed on as
        // the type.
        if (careerid != -1 && !IsCanEqui(careerid, a.id, a.part)) continue;
        f.Add(a.name, a.id);
    }
    return f;
}

ComboFill SingleData::InitCareerDropBox() { return InitDropBox(*careers, false, ""); }
ComboFill SingleData::InitRoleDropBox(bool showself) { return InitDropBox(*roles, showself, "无"); }
// The extra text is the one GetPRoleName returns when it finds no role; the enemy list pairs with
// GetEnemyName in the same way. Change such texts together.
ComboFill SingleData::InitPRoleDropBox() { return InitDropBox(*roles, true, "当前角色"); }
ComboFill SingleData::InitEnemyDropBox() { return InitDropBox(*enemys, true, "普通事件"); }
ComboFill SingleData::InitAniDropBox(bool shownull) { return InitDropBox(*animations, shownull, "无"); }
ComboFill SingleData::InitComDropBox(bool showself) { return InitDropBox(*comeves, showself, "无"); }

ComboFill SingleData::InitEventDropBox(bool showself) {
    ComboFill f;
    if (showself) f.Add(std::string(EventConst::DislogString2[0]), -1);
    f.Add(std::string(EventConst::DislogString2[1]), 0);
    // Without a map's events the fixed entries are the whole list.
    if (events)
        for (const auto& e : *events) f.Add(e.Name, e.Id);
    return f;
}

ComboFill SingleData::InitTilesetDropBox() {
    ComboFill f;
    for (const auto& t : *tilesets) f.Add(t.Text(), t.id);
    return f;
}

// ---- saved-game bag -----------------------------------------------------------

std::vector<GoodsSaveInfo>* SingleData::BagOf(int type) {
    // Null without an open archive or for an unknown type. The bag methods below turn that into a
    // null result or do nothing.
    if (!archve) return nullptr;
    switch (type) {
        case 0: return &archve->items;
        case 1: return &archve->weapons;
        case 2: return &archve->armors;
        default: return nullptr;
    }
}

GoodsSaveInfo* SingleData::GetSaveItem(int type, int id) {
    auto* bag = BagOf(type);
    if (!bag) return nullptr;
    for (auto& g : *bag)
        if (g.id == id) return &g;
    return nullptr;
}

GoodsSaveInfo* SingleData::GetSaveItemAt(int type, int index) {
    auto* bag = BagOf(type);
    if (!bag || index < 0 || static_cast<size_t>(index) >= bag->size()) return nullptr;
    return &(*bag)[static_cast<size_t>(index)];
}

// Appends without looking for an existing entry, so a caller that wants one entry per id asks
// GetSaveItem first. The pointer holds until the bag next changes.
GoodsSaveInfo* SingleData::AddSaveItem(int type, int id) {
    auto* bag = BagOf(type);
    if (!bag) return nullptr;
    GoodsSaveInfo g;
    g.id = id;
    bag->push_back(g);
    return &bag->back();
}

void SingleData::RemoveSaveItem(int type, int id) {
    auto* bag = BagOf(type);
    if (!bag) return;
    // Only the first entry with the id goes; a duplicate would stay.
    auto it = std::find_if(bag->begin(), bag->end(), [id](const GoodsSaveInfo& g) { return g.id == id; });
    if (it != bag->end()) bag->erase(it);
}

// ---- hero ---------------------------------------------------------------------

namespace {

// Clamps instead of wrapping: 2147483647 plus 1 comes back as 2147483647. The sum has to be formed
// in 64 bits before the call, as the callers do with their casts.
int Saturate(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The id is resolved on each call, so a role list that has moved in memory leaves no stale pointer
// behind.
RoleModel* SingleData::role() { return heroRole_ ? GetRole(*heroRole_) : nullptr; }
CareerModel* SingleData::career() { return heroCareer_ ? GetCareer(*heroCareer_) : nullptr; }

ActorModel* SingleData::actor() {
    if (!heroActor_ || !archve) return nullptr;
    for (auto& a : archve->actors)
        if (a.id == *heroActor_) return &a;
    return nullptr;
}

bool SingleData::IsCanEqui(int careerid, int id, int type) {
    // Here careerid is a position in the career list and is not compared with the id field.
    // GetActor passes a career's id, so the two have to agree.
    if (careerid < 0 || static_cast<size_t>(careerid) >= careers->size()) return false;
    for (const auto& e : (*careers)[static_cast<size_t>(careerid)].equis)
        if (e.id == id && e.type == type) return true;
    return false;
}

// Returns the archive's actor, or builds one from the role and its career on the first request and
// appends it, so later calls find the same record. Appending can move the vector, which
// invalidates actor pointers fetched earlier.
ActorModel* SingleData::GetActor(int id) {
    if (!archve) return nullptr;
    for (auto& a : archve->actors)
        if (a.id == id) return &a;
    const RoleModel* r = GetRole(id);
    if (!r) return nullptr;
    const CareerModel* c = GetCareer(r->careerid);
    if (!c) return nullptr;
    ActorModel a;
    a.id = r->id;
    a.carr = c->id;
    a.level = r->slevel;
    a.hp = c->CurveAt(0, r->slevel);
    for (size_t i = 0; i < r->equips.size(); ++i) {
        const int eq = r->equips[i].id;
        // Equipment the career may not wear becomes -1 and is not left out, so that slot i keeps
        // its index. The plus list grows by one zero per slot.
        a.equis.push_back(IsCanEqui(c->id, eq, static_cast<int>(i)) ? eq : -1);
        a.plus.push_back(0);
    }
    // A role starting at level 3 gets the total for level 4, and one starting at 0 gets 0. The
    // total for level 4 is also the upward threshold AddExp uses at level 3; its test is strict,
    // so the actor stays there until it gains more.
    a.exp = r->slevel < 1 ? 0 : CareerModel::ExpForLevel(c->exps, Saturate(static_cast<long long>(r->slevel) + 1));
    eng::Log::Info("new actor " + std::to_string(a.id) + ": level " + std::to_string(a.level) + ", exp " +
                   std::to_string(a.exp));
    archve->actors.push_back(std::move(a));
    return &archve->actors.back();
}

ActorModel* SingleData::ChangeArctor(int id) {
    if (!archve) {
        eng::Log::Warning("ChangeArctor without a saved game");
        return nullptr;
    }
    // A negative id means no hero: the archive stores it as given, and role(), career() and
    // actor() return null from then on.
    if (id < 0) {
        archve->roleID = id;
        heroRole_.reset();
        heroCareer_.reset();
        heroActor_.reset();
        return nullptr;
    }
    // Everything is found first, so a failure leaves the current hero whole.
    const RoleModel* r = GetRole(id);
    if (!r) {
        eng::Log::Warning("ChangeArctor: no role " + std::to_string(id));
        return nullptr;
    }
    const CareerModel* c = GetCareer(r->careerid);
    if (!c) {
        DataPlatform::Toast("角色职业不能为空");
        return nullptr;
    }
    const int careerId = c->id;
    // May create the actor in the archive. The hero ids are written only once it has returned one.
    ActorModel* a = GetActor(id);
    if (!a) return nullptr;
    archve->roleID = id;
    heroRole_ = id;
    heroCareer_ = careerId;
    heroActor_ = a->id;
    return a;
}

// Each attribute is the career's curve at the actor's level, plus the actor's own plus, the
// weapon's parm and the parm of up to four armors: 100 + 5 + 20 + 3 + 2 gives 130. A null actor or
// career gives five zeros.
std::array<int, 5> SingleData::GetActAttr(const ActorModel* a, const CareerModel* c) {
    std::array<int, 5> out{};
    if (!a || !c) return out;
    const WeaponModel* w = GetWeapon(ValueAt(a->equis, 0));
    // An actor without slots counts as unarmed, whatever id ValueAt gave for slot 0.
    const bool hasWeapon = !a->equis.empty() && w;
    std::array<const ArmorModel*, 4> worn{};
    // Slots 1 to 4 land in worn[0] to worn[3]; when equis is shorter, the rest stay null and add
    // nothing.
    for (size_t s = 1; s <= 4; ++s)
        worn[s - 1] = s < a->equis.size() ? GetArmor(a->equis[s]) : nullptr;
    for (int i = 0; i < 5; ++i) {
        // Summed in 64 bits: every term comes from a file.
        long long v = c->CurveAt(i, a->level);
        v += ValueAt(a->plus, i);
        if (hasWeapon) v += ValueAt(w->parm, i);
        for (const ArmorModel* ar : worn)
            if (ar) v += ValueAt(ar->parm, i);
        out[static_cast<size_t>(i)] = Saturate(v);
    }
    return out;
}

std::array<int, 5> SingleData::property() { return GetActAttr(actor(), career()); }

// A preview: the id is put into slot type of a copy, so the hero's real equipment does not change.
// A negative type gives the present attributes.
std::array<int, 5> SingleData::ChangeEqui(int type, int id) {
    const ActorModel* a = actor();
    if (!a || type < 0) return GetActAttr(a, career());
    ActorModel tried = *a;
    // Slots added on the way are empty: with one slot and type 3 the list grows to four, and the
    // new ones hold -1.
    if (tried.equis.size() <= static_cast<size_t>(type)) tried.equis.resize(static_cast<size_t>(type) + 1, -1);
    tried.equis[static_cast<size_t>(type)] = id;
    return GetActAttr(&tried, career());
}

bool SingleData::AddExp(int addvalue) {
    ActorModel* a = actor();
    const RoleModel* r = role();
    const CareerModel* c = career();
    if (!a || !r || !c) return false;
    // The gain is stored in full even at the role's elevel; only the level stops there.
    a->exp = Saturate(static_cast<long long>(a->exp) + addvalue);
    const int old = a->level;
    // An addvalue of 0 counts as upward, so it can still raise a hero whose exp is already past
    // the threshold.
    const int s = addvalue >= 0 ? 1 : -1;
    // The upward test compares with the total of the level the hero shows now
    // (ExpForLevel of level + 1 on a zero-based level), one level earlier than
    // the career editor's table suggests. Existing games level up at these
    // totals, so it stays.
    auto threshold = [&]() { return CareerModel::ExpForLevel(c->exps, Saturate(static_cast<long long>(a->level) + s)); };
    int th = threshold();
    // Moves one level at a time, because the threshold depends on the level. With totals of 100,
    // 250 and 450 for levels 1, 2 and 3, a level 0 hero reaching 300 passes 100 and 250 and stops
    // at level 2. The climb ends at elevel and the fall at 0.
    while ((s == 1 && th < a->exp && a->level < r->elevel) || (s == -1 && a->exp < th && a->level > 0)) {
        a->level += s;
        // Has to follow the level change, since property() reads the actor's level. Attribute 0
        // includes equipment, and hp is set to it on a fall as well.
        a->hp = property()[0];
        eng::Log::Info("hero " + std::to_string(a->id) + " level " + std::to_string(a->level));
        th = threshold();
    }
    return a->level != old;
}

bool SingleData::AddLv(int value) {
    ActorModel* a = actor();
    const CareerModel* c = career();
    if (!a || !role() || !c) return false;
    const int old = a->level;
    // The level is held at 0 or above; elevel is not consulted here, unlike in AddExp.
    a->level = std::max(0, Saturate(static_cast<long long>(a->level) + value));
    // Exp is replaced by the total of the new level, so the next AddExp does not judge that level
    // by the old exp. Level 2 with a value of 3 gives level 5 and the total for 5. A value of 0
    // also resets exp and hp, though the method then returns false.
    a->exp = CareerModel::ExpForLevel(c->exps, a->level);
    a->hp = property()[0];
    if (a->level != old) eng::Log::Info("hero " + std::to_string(a->id) + " level " + std::to_string(a->level));
    return a->level != old;
}
