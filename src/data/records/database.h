#pragma once
// The database of a project: goods, weapons, armors, roles, careers,
// enemies and animations, one list file each in the data folder (written by
// the JSON mapper, `id` and `name` first). A record's id is its position in
// its list (editors append with id = count and remove only the last).
//
// Lists inside records that code reads by index (attribute modifiers,
// career curves) can be short in a file: they are repaired only where the
// Parts say (CheckData, run by the editors; the game reads records as
// stored), so every such read goes through the bounds-checked accessors
// below, where a missing entry reads 0.
#include <concepts>
#include <string>
#include <vector>

#include "data/core/fields.h"

// A database record with an id and a name, as generic code (lookups, combo
// fillers) sees it.
template <class T>
concept IIDModel = requires(const T& t) {
    { t.id } -> std::convertible_to<int>;
    { t.name } -> std::convertible_to<std::string>;
};

// Number of attributes (hp, attack, defence, agility, luck) and of levels on
// a career curve.
inline constexpr int kAttrCount = 5;
inline constexpr int kCurveLevels = 99;

// v[i], or 0 when i lies outside v.
inline int ValueAt(const std::vector<int>& v, long long i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}

// Base of roles, careers, enemies and animations.
struct IDModel {
    int id = 0;
    std::string name;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name, kNullable);
    }
};

// Base of goods, weapons and armors.
struct ItemModel {
    int id = 0;
    std::string name;
    std::string describe;  // shown in the game
    int icon = 0;          // cell of "IconSet.png", 16 a row; below 0 none
    int prince = 0;        // price
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name, kNullable);
        v("describe", describe, kNullable);
        v("icon", icon);
        v("prince", prince);
    }
};

struct GoodsModel : ItemModel {
    int eventid = -1;  // common event started on use; -1 none
    int useup = 1;     // 1: one is used up per use
    int hpper = 0;     // HP restored, percent of the maximum
    int hpcount = 0;   // HP restored, points
    int up = 0;        // attribute 1..5 raised for good; 0 none
    int upcount = 0;
    std::string audio;  // sound effect; empty none
    template <class V>
    void Fields(V& v) {
        ItemModel::Fields(v);
        v("eventid", eventid);
        v("useup", useup);
        v("hpper", hpper);
        v("hpcount", hpcount);
        v("up", up);
        v("upcount", upcount);
        v("audio", audio, kNullable);
    }
};

struct WeaponModel : ItemModel {
    int angle = 0;
    int people = 0;
    int distance = 0;  // the game reaches (distance + 1) * 0.4 units
    int variance = 0;  // damage spread, percent
    int ani = 0;       // attack animation id
    std::vector<int> parm;  // the five attribute modifiers
    template <class V>
    void Fields(V& v) {
        ItemModel::Fields(v);
        v("angle", angle);
        v("people", people);
        v("distance", distance);
        v("variance", variance);
        v("ani", ani);
        v("parm", parm);
    }
    // parm with fewer than five values becomes 1, 0, 0, 0, 0 (a short list
    // is replaced, not padded).
    void CheckData();
};

struct ArmorModel : ItemModel {
    int part = 1;  // equipment slot 1..4
    std::vector<int> parm;
    template <class V>
    void Fields(V& v) {
        ItemModel::Fields(v);
        v("part", part);
        v("parm", parm);
    }
    // As WeaponModel::CheckData.
    void CheckDate();
};

// One slot of a role's starting equipment.
struct SEquiModel {
    int freeze = 0;  // 1: the player cannot change it in the game
    int id = 0;      // weapon id for slot 0, armor id for 1..4; -1 none
    template <class V>
    void Fields(V& v) {
        v("freeze", freeze);
        v("id", id);
    }
};

struct RoleModel : IDModel {
    std::string descript;
    std::string path;  // character sheet in the character folder
    int careerid = 0;
    int slevel = 0;  // start level, zero-based
    int elevel = 0;  // top level, zero-based
    std::vector<SEquiModel> equips;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("descript", descript, kNullable);
        v("path", path, kNullable);
        v("careerid", careerid);
        v("slevel", slevel);
        v("elevel", elevel);
        v("equips", equips);
    }
    // No equips: one empty slot (id -1) per equipment slot.
    void CheckData();
};

// One piece of equipment a career may wear.
struct CanEqui {
    int type = 0;  // slot: 0 weapon, 1..4 armor parts
    int id = 0;
    template <class V>
    void Fields(V& v) {
        v("type", type);
        v("id", id);
    }
};

struct CareerModel : IDModel {
    // One curve per attribute, one value per zero-based level.
    std::vector<std::vector<int>> param =
        std::vector<std::vector<int>>(kAttrCount, std::vector<int>(kCurveLevels, 1));
    std::vector<CanEqui> equis;
    std::vector<int> exps{10, 10, 10};  // experience curve a, b, c
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("param", param);
        v("equis", equis);
        v("exps", exps);
    }
    // Fewer than five curves: five curves of 99 ones; fewer than three exps:
    // 10, 10, 10. Both replace the short list.
    void CheckData();

    // Curve attr at a zero-based level. Levels have no upper bound, so a
    // level at or past the curve's end reads the curve's last value (and
    // a negative one the first); a missing curve reads 0.
    int CurveAt(int attr, int level) const;

    // Total experience of a level as shown to the user (zero-based + 1).
    // Single-precision in a fixed order, rounded half to even; levels of 1
    // or below give 0. Saturates at the int range.
    static int ExpForLevel(const std::vector<int>& exps, int level);
};

// One possible drop of an enemy.
struct DropModel {
    int kind = 0;  // 0 nothing, 1 goods, 2 weapon, 3 armor
    int id = -1;
    int denominator = 1;  // chance 1 in denominator
    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("id", id);
        v("denominator", denominator);
    }
};

struct EnemyModel : IDModel {
    int weaponid = 0;
    int gold = 0;
    int exp = 0;
    std::vector<DropModel> dropItems;
    std::vector<int> parm;  // the five attributes
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("weaponid", weaponid);
        v("gold", gold);
        v("exp", exp);
        v("dropItems", dropItems);
        v("parm", parm);
    }
    // No drops: two empty drops; then parm as WeaponModel::CheckData.
    void CheckData();
};

struct AnimationModel : IDModel {
    std::string image;  // sheet in the animation folder
    std::string audio;
    // Frames of sprites; a sprite is [cell, x*100, y*100, sx*100, sy*100, rotation].
    std::vector<std::vector<std::vector<int>>> frames;
    int pos = 0;
    template <class V>
    void Fields(V& v) {
        IDModel::Fields(v);
        v("image", image, kNullable);
        v("audio", audio, kNullable);
        v("frames", frames);
        v("pos", pos);
    }
    // No frames: one empty frame.
    void CheckDate();
};

// ---- list roots ----

struct GoodsListModel {
    std::vector<GoodsModel> goodslist;
    template <class V>
    void Fields(V& v) { v("goodslist", goodslist); }
};

struct WeaponListModel {
    std::vector<WeaponModel> weapons;
    template <class V>
    void Fields(V& v) { v("weapons", weapons); }
    // An empty list gets one weapon with id 0.
    void CheckData();
};

struct ArmorListModel {
    std::vector<ArmorModel> armors;
    template <class V>
    void Fields(V& v) { v("armors", armors); }
};

struct CareerListModel {
    std::vector<CareerModel> careers;
    template <class V>
    void Fields(V& v) { v("careers", careers); }
};

struct EnemyListModel {
    std::vector<EnemyModel> enemies;
    template <class V>
    void Fields(V& v) { v("enemies", enemies); }
    // An empty list becomes one enemy with id 0.
    void CheckData();
};

struct RoleListModel {
    std::vector<RoleModel> roleList;
    RoleListModel() { roleList.emplace_back(); }  // a role file is never empty
    template <class V>
    void Fields(V& v) { v("roleList", roleList); }
};

struct AnimationListModel {
    std::vector<AnimationModel> animations;
    template <class V>
    void Fields(V& v) { v("animations", animations); }
};
