#pragma once
// Records of a small saved game for the item tests: goods, two weapons,
// three armors, and a hero (role 4, "勇者") whose career may wear the sword
// (weapon 1), both body armors (10, 11) and the sandals (12) but not the axe
// (weapon 2), with its feet slot locked by the role.
#include <memory>
#include <string>
#include <vector>

#include "data/store/single_data.h"

namespace itemstest {

inline GoodsModel Goods(int id, const char* name, int useup, int prince = 10) {
    GoodsModel g;
    g.id = id;
    g.name = name;
    g.describe = std::string(name) + "的说明";
    g.icon = id;
    g.useup = useup;
    g.prince = prince;
    return g;
}

inline WeaponModel Weapon(int id, const char* name, int att, int agi, int prince) {
    WeaponModel w;
    w.id = id;
    w.name = name;
    w.describe = std::string(name) + "的说明";
    w.icon = 20 + id;
    w.prince = prince;
    w.parm = {0, att, 0, agi, 0};
    return w;
}

inline ArmorModel Armor(int id, const char* name, int part, int def) {
    ArmorModel a;
    a.id = id;
    a.name = name;
    a.describe = std::string(name) + "的说明";
    a.icon = 40 + id;
    a.part = part;
    a.prince = 30;
    a.parm = {0, 0, def, 0, 0};
    return a;
}

// Fills the lists of SingleData and starts a saved game with 250 gold and
// the hero as the current role.
inline bool SeedHero() {
    SingleData::system->menuSwitch = std::vector<bool>(6, true);
    *SingleData::items = {Goods(1, "药水", 1), Goods(2, "钥匙", 0)};
    *SingleData::weapons = {Weapon(1, "铁剑", 3, 0, 5), Weapon(2, "巨斧", 8, -1, 50)};
    *SingleData::armors = {Armor(10, "布衣", 2, 4), Armor(11, "皮甲", 2, 6), Armor(12, "草鞋", 3, 1)};
    CareerModel c;
    c.id = 0;
    c.param = std::vector<std::vector<int>>(5, std::vector<int>(99, 5));
    c.equis = {{0, 1}, {2, 10}, {2, 11}, {3, 12}};
    SingleData::careers->push_back(c);
    RoleModel r;
    r.id = 4;
    r.name = "勇者";
    r.careerid = 0;
    r.equips = std::vector<SEquiModel>(5, SEquiModel{});
    for (auto& e : r.equips) e.id = -1;
    r.equips[3].freeze = 1;
    SingleData::roles->push_back(r);
    SingleData::archve = std::make_shared<ArchiveModel>();
    SingleData::archve->gold = 250;
    return SingleData::ChangeArctor(4) != nullptr;
}

inline std::vector<GoodsSaveInfo>& Bag(int kind) {
    auto& a = *SingleData::archve;
    return kind == 0 ? a.items : kind == 1 ? a.weapons : a.armors;
}
inline void Put(int kind, int id, int count) { Bag(kind).push_back(GoodsSaveInfo{id, count}); }
// The bag count of (kind, id); -1 when it has no entry.
inline int Held(int kind, int id) {
    const GoodsSaveInfo* e = SingleData::GetSaveItem(kind, id);
    return e ? e->count : -1;
}

}  // namespace itemstest
