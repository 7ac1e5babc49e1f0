// Conditions, the variable command and the hero-attribute command, with the
// party services they use (HP, experience, levels, bonuses, equipment, bag).
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/records/database.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "engine/random.h"
#include "runtime/interpreter/EventManager.h"

namespace {

// A parameter list may be shorter than a command's full form; a missing entry reads as 0. An empty
// list therefore selects case 0 in the switches below instead of reading past the end.
int At(const std::vector<int>& p, size_t i) { return i < p.size() ? p[i] : 0; }

// 64-bit arithmetic wrapped to 32 bits, two's complement.
int Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// `ok` separates an unknown operator from a comparison that is merely false, since both return
// false. For example, op 3 with a = 5 and b = 5 gives true, while op 6 gives false with `ok`
// cleared.
bool Compare(int op, int a, int b, bool& ok) {
    ok = true;
    switch (op) {
    case 0: return a > b;
    case 1: return a < b;
    case 2: return a == b;
    case 3: return a >= b;
    case 4: return a <= b;
    case 5: return a != b;
    default: ok = false; return false;
    }
}

}  // namespace

// ---- bag

// The bag of the running saved game (the store's), by type 0 goods,
// 1 weapons, 2 armors.
int EventManager::HeldCount(int type, int id) const {
    const GoodsSaveInfo* g = SingleData::GetSaveItem(type, id);
    return g ? g->count : 0;
}

void EventManager::AddItem(int type, int id, int n) {
    GoodsSaveInfo* g = SingleData::GetSaveItem(type, id);
    if (!g) g = SingleData::AddSaveItem(type, id);
    // The sum is taken in 64 bits and capped before narrowing, so a huge `n` cannot wrap to a
    // negative count: 990 held plus 20 gives 999.
    if (g) g->count = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(g->count) + n, kMaxHeld));
}

void EventManager::RemoveItem(int type, int id, int n) {
    GoodsSaveInfo* g = SingleData::GetSaveItem(type, id);
    if (!g) return;
    const int64_t left = static_cast<int64_t>(g->count) - n;
    // An entry that reaches zero is deleted, not kept with count 0; Judge treats a missing entry
    // as its own case. The cap in the other branch matters for a negative `n`, which raises the
    // count.
    if (left <= 0)
        SingleData::RemoveSaveItem(type, id);
    else
        g->count = static_cast<int>(std::min<int64_t>(left, kMaxHeld));
}

// ---- conditions

bool EventManager::Judge(const EventExecuteUpdate& t, const DecideModel& m) const {
    const auto& p = m.parm;
    const int nvars = savedata ? static_cast<int>(savedata->variables.size()) : 0;
    const int nsw = savedata ? static_cast<int>(savedata->switches.size()) : 0;
    // The first parameter picks what is tested; the meaning of the remaining ones depends on it.
    // Without a saved game both list sizes above are 0, so variable and switch tests fail.
    switch (At(p, 0)) {
    case 0: {
        const int v = At(p, 1);
        if (v < 0 || v >= nvars) return false;
        int operand = At(p, 3);
        // Parameter 4 set to 1 turns the operand from a literal into a variable id. So {0, 5, 3,
        // 7, 1} asks whether variable 5 >= variable 7, and with a last value of 0 whether variable
        // 5 >= 7.
        if (At(p, 4) == 1) {
            if (operand < 0 || operand >= nvars) return false;
            operand = GetVariable(operand);
        }
        bool ok = false;
        const bool r = Compare(At(p, 2), GetVariable(v), operand, ok);
        return ok && r;
    }
    case 1: {
        const int s = At(p, 1);
        // GetSwitch answers 0 for an id outside the list, so without this test a condition "switch
        // is 0" would hold for a switch that does not exist.
        if (s < 0 || s >= nsw) return false;
        return GetSwitch(s) == At(p, 2);
    }
    case 2: {
        // A common event's subject has no self switches on any map.
        if (!SelfRecord(t.eventid)) return false;
        return static_cast<int>(GetSelfSwitch(t.eventid, At(p, 1))) == At(p, 2);
    }
    case 3: {
        // A `lastt` of -1 or less counts as no time left, whatever `timer` still holds, so "less
        // than 10" is then true and "more than 0" false. Both comparisons are strict.
        const float left = lastt <= -1 ? 0.f : timer;
        return At(p, 2) == 0 ? left > static_cast<float>(At(p, 3)) : left < static_cast<float>(At(p, 3));
    }
    case 4:
    case 5:
    case 6: {
        const int type = At(p, 0) - 4;
        // With no bag entry the amount in parameter 3 is not looked at: the "more than" form fails
        // and the "fewer than" form holds. Kinds 4 to 6 map to bag types 0 to 2.
        if (!SingleData::GetSaveItem(type, At(p, 1))) return At(p, 2) != 0;
        const int n = HeldCount(type, At(p, 1));
        return At(p, 2) == 0 ? n > At(p, 3) : n < At(p, 3);
    }
    // Strict both ways: holding exactly the asked amount satisfies neither form.
    case 7: return At(p, 2) == 0 ? Gold() > At(p, 3) : Gold() < At(p, 3);
    case 8: return savedata && savedata->roleID == At(p, 1);
    default: return false;
    }
}

// ---- variables

int EventManager::GetVariableValue(const EventExecuteUpdate& t, const VariableModel& m) const {
    const auto& p = m.parm;
    const int a = At(p, 4), b = At(p, 5);
    const int cells = mapdata ? mapdata->Width * mapdata->Height : 0;
    // Turns a cell index into what lies there, as `b` asks: 1 to 3 read that tile layer, 4 the
    // first occupant. With other values of `b`, V is no cell at all and comes back unchanged as
    // the operand.
    auto mapLookup = [&](int V) -> int {
        if (b >= 1 && b <= 3) {
            if (V < 0 || V >= cells) return -1;
            const auto& layers = mapdata->MapTileList;
            // A map with fewer layers yields an empty list here, which the size test below turns
            // into -1. One branch is a temporary, so the reference holds a copy of the layer, not
            // the map's own list.
            const auto& layer = layers.size() > static_cast<size_t>(b - 1) ? layers[static_cast<size_t>(b - 1)]
                                                                          : std::vector<int>{};
            return static_cast<size_t>(V) < layer.size() ? layer[static_cast<size_t>(V)] : -1;
        }
        if (b == 4) {
            if (V < 0 || V >= cells) return -1;
            const auto occ = Occupants(V);
            // This is a position in the event list, not an event Id. The hero's entry is -1 and
            // comes first, so -1 covers the hero as well as a cell without occupants.
            return occ.empty() ? -1 : occ.front();
        }
        return V;
    };
    switch (At(p, 3)) {
    case 0: return mapLookup(a);
    case 1: return mapLookup(GetVariable(a));
    case 2: return eng::Random::Get().rangeInt(a, b);
    case 3: return HeldCount(0, a);
    case 4: {
        // -1 means the subject of the running thread, and 0 is the hero, as in GetActor.
        const EventBaseController* actor = GetActor(a == -1 ? t.eventid : a);
        if (!actor) return 0;
        const eng::Vec3 pos = actor->position();
        switch (b) {
        case 0: return actor->CellX();
        case 1: return actor->CellY();
        case 2: return static_cast<int>(actor->CurrentDir());
        case 3: return uictrl ? static_cast<int>(uictrl->GetScreenPos(pos.x, pos.y).x) : 0;
        case 4: return uictrl ? static_cast<int>(uictrl->GetScreenPos(pos.x, pos.y).y) : 0;
        // Row-major cell index, the form the map lookups above take: cell (3, 2) on a map 20 wide
        // is 3 + 2 * 20 = 43.
        case 5: return mapdata ? actor->CellX() + actor->CellY() * mapdata->Width : 0;
        default: return 0;
        }
    }
    case 5:
        switch (a) {
        case 0: return MapID();
        case 1: return Gold();
        case 2: return savedata ? savedata->timer : 0;
        case 3: return mapdata ? mapdata->Width : 0;
        case 4: return mapdata ? mapdata->Height : 0;
        default: return 0;
        }
    case 6: return GetRoleAttr(a, b);
    default: return 0;
    }
}

// Attributes 0 to 2 are stored on the actor; 3 to 7 are computed and sit in `prop` at attr - 3, so
// 5 reads prop[2]. The computation, and the need for a career record when a role is named, apply
// to the second group alone.
int EventManager::GetRoleAttr(int role, int attr) const {
    if (attr < 0 || attr > 7) return 0;
    const ActorModel* actor = nullptr;
    std::array<int, 5> prop{};
    if (role < 0) {
        actor = SingleData::actor();
        if (!actor) return 0;
        if (attr >= 3) prop = SingleData::property();
    } else {
        actor = SingleData::GetActor(role);
        if (!actor) return 0;
        if (attr >= 3) {
            const CareerModel* c = SingleData::GetCareer(actor->carr);
            if (!c) return 0;
            prop = SingleData::GetActAttr(actor, c);
        }
    }
    switch (attr) {
    case 0: return actor->level;
    case 1: return actor->exp;
    case 2: return actor->hp;
    default: return prop[static_cast<size_t>(attr - 3)];
    }
}

void EventManager::Variable(EventExecuteUpdate& t, const VariableModel& m) {
    const auto& p = m.parm;
    switch (At(p, 0)) {
    case 0: {
        const int V = GetVariableValue(t, m);
        if (eng::Log::Enabled()) eng::Log::Info("variable operand " + std::to_string(V));
        const int target = At(p, 2);
        // Both sides are widened first, so no sum, difference or product of two ints can overflow
        // before Wrap. A variable at 2147483647 plus 1 becomes -2147483648.
        const int64_t x = GetVariable(target), v = V;
        int64_t r = x;
        switch (At(p, 1)) {
        case 0: r = v; break;
        case 1: r = x + v; break;
        case 2: r = x - v; break;
        case 3: r = x * v; break;
        // By zero the variable stays; in 64 bits INT_MIN / -1 wraps back to INT_MIN.
        case 4: r = v == 0 ? x : x / v; break;
        // The remainder takes the sign of the variable, not of the divisor: -7 by 3 gives -1.
        case 5: r = v == 0 ? x : x % v; break;
        default: break;
        }
        SetVariable(target, Wrap(r));
        break;
    }
    case 1: SetSwitch(At(p, 2), At(p, 1)); break;
    // For switches and self switches the value comes before the id in the list. Here any nonzero
    // value is stored as 1, while the switch case above passes its value on as it is.
    case 2: OperateIndepenes(t.eventid, At(p, 2), At(p, 1) != 0 ? 1 : 0); break;
    case 3:
        if (At(p, 1) == 1)
            StartTimer(At(p, 2));
        else
            StopTimer();
        break;
    case 4:
    case 5:
    case 6: {
        const int type = At(p, 0) - 4;
        if (At(p, 1) == 0)
            AddItem(type, At(p, 2), At(p, 3));
        else
            RemoveItem(type, At(p, 2), At(p, 3));
        break;
    }
    case 7:
        // The negation is done in 64 bits because negating INT_MIN as an int is undefined.
        if (savedata) savedata->AddGold(At(p, 1) == 0 ? At(p, 2) : Wrap(-static_cast<int64_t>(At(p, 2))));
        break;
    case 8: ChangeRoleSkin(At(p, 1)); break;
    default: break;
    }
    // No case returns early, so these checks follow each kind of change, and event and
    // common-event conditions are tested against the new values at once, not at some later change.
    CheckEvent();
    CheckComEvent();
}

// ---- hero attributes

void EventManager::Attr(const AttrModel& m) {
    const auto& p = m.parm;
    const int kind = At(p, 0);
    int N = At(p, 3);
    // Kinds 0 to 3 share the amount form: parameter 2 chooses literal or variable, parameter 1 the
    // sign. With variable 12 at 30, {0, 1, 1, 12} takes 30 HP away. Kinds 4 and 5 must stay
    // outside, since equipping uses the same places for role, slot and id.
    if (kind <= 3) {
        if (At(p, 2) == 1) {
            const int v = At(p, 3);
            // An unlisted variable id gives an amount of 0; the command itself still runs.
            N = savedata && v >= 0 && v < static_cast<int>(savedata->variables.size()) ? GetVariable(v) : 0;
        }
        if (At(p, 1) == 1) N = Wrap(-static_cast<int64_t>(N));
    }
    switch (kind) {
    case 0: AddSubHp(N); break;
    case 1: AddSubExp(N); break;
    case 2: AddSubLv(N); break;
    case 3: AddSubPow(At(p, 4), N); break;
    case 4: WearEqui(At(p, 1), At(p, 2), At(p, 3)); break;
    case 5: FullHp(); break;
    default: break;
    }
}

float EventManager::HpPercent() const {
    const ActorModel* a = SingleData::actor();
    const int max = SingleData::property()[0];
    // Without a hero, or with a maximum that would divide by zero, the bar reads empty. Otherwise
    // 45 of 180 HP gives 25.
    if (!a || max <= 0) return 0;
    return static_cast<float>(a->hp) / static_cast<float>(max) * 100.f;
}

eng::Vec3 EventManager::HeroPos() const {
    const PlayerController* h = hero.get();
    return h ? h->position() : eng::Vec3{0, 0, 0};
}

void EventManager::AddSubHp(int value) {
    ActorModel* a = SingleData::actor();
    if (!a) return;
    a->hp = Wrap(static_cast<int64_t>(a->hp) + value);
    // Shown before the death test, so the number of a fatal hit still appears.
    if (uictrl) uictrl->FloatText(HeroPos(), std::to_string(value), value < 0);
    if (a->hp <= 0) {
        if (uictrl) uictrl->SetHp(0);
        const auto& sw = SingleData::system->menuSwitch;
        // A nonzero entry 5 keeps OpenFinsh from being called, though HP stays at or below zero; a
        // shorter list counts as off.
        const bool immortal = sw.size() > 5 && sw[5];
        if (!immortal && uictrl) uictrl->OpenFinsh();
        return;
    }
    if (uictrl) uictrl->SetHp(HpPercent());
}

void EventManager::AddSubExp(int value) {
    if (!SingleData::actor()) return;
    // When AddExp answers false the HUD is left as it was; the level display and full bar follow a
    // true answer.
    if (!SingleData::AddExp(value)) return;
    if (uictrl) {
        uictrl->SetHp(100);
        uictrl->SetLevel(SingleData::actor()->level);
        if (value > 0) uictrl->FloatText(HeroPos() + eng::Vec3{-0.5f, 0.5f, 0}, "角色升级", false);
    }
}

void EventManager::AddSubLv(int value) {
    if (!SingleData::actor()) return;
    if (!SingleData::AddLv(value)) return;
    if (uictrl) {
        uictrl->SetHp(100);
        uictrl->SetLevel(SingleData::actor()->level);
        // A negative change can also get here; it refreshes the bar and level but shows no
        // level-up text.
        if (value > 0) uictrl->FloatText(HeroPos() + eng::Vec3{-0.5f, 0.5f, 0}, "角色升级", false);
    }
}

void EventManager::AddSubPow(int index, int value) {
    ActorModel* a = SingleData::actor();
    if (!a || index < 0 || index >= 5) {
        if (a) eng::Log::Warning("attribute " + std::to_string(index) + " does not exist");
        return;
    }
    // A shorter bonus list is padded with zeros, so the index below is valid and existing bonuses
    // keep their values.
    if (a->plus.size() < 5) a->plus.resize(5, 0);
    a->plus[static_cast<size_t>(index)] = Wrap(static_cast<int64_t>(a->plus[static_cast<size_t>(index)]) + value);
    // Read after the bonus is stored, because entry 0 is the maximum HP: a lowered maximum must
    // pull the current HP down with it before the percentage is shown.
    const int max = SingleData::property()[0];
    if (a->hp > max) a->hp = max;
    if (uictrl) uictrl->SetHp(HpPercent());
}

void EventManager::FullHp() {
    ActorModel* a = SingleData::actor();
    if (!a) return;
    a->hp = SingleData::property()[0];
    if (uictrl) uictrl->SetHp(100);
}

bool EventManager::WearEqui(int role, int slot, int id) {
    const RoleModel* current = SingleData::role();
    if (!current) return false;
    // A negative role means the current one. The current role must exist even when another is
    // named, as the test above comes first.
    const int asked = role < 0 ? current->id : role;
    const RoleModel* r = SingleData::GetRole(asked);
    // The slot being equipped decides; a slot the role has no rule for is fixed.
    if (!r || slot < 0 || static_cast<size_t>(slot) >= r->equips.size() ||
        r->equips[static_cast<size_t>(slot)].freeze == 1)
        return false;
    ActorModel* a = SingleData::GetActor(asked);
    if (!a) return false;
    // Slots skipped by the growth are filled with -1: equipping slot 3 on a list of one entry
    // leaves slots 1 and 2 at -1.
    if (a->equis.size() <= static_cast<size_t>(slot)) a->equis.resize(static_cast<size_t>(slot) + 1, -1);
    // The id is stored as given, replacing what was there; the bag is not touched here, so moving
    // items in or out is up to the caller.
    a->equis[static_cast<size_t>(slot)] = id;
    return true;
}

// ---- item use and rewards

bool EventManager::UseGood(const GoodsModel& goods) {
    // A consumable is paid for before any effect, so a failed use changes nothing. Other goods are
    // not checked against the bag. The entry must not be used through `g` once it has been
    // removed.
    if (goods.useup == 1) {
        GoodsSaveInfo* g = SingleData::GetSaveItem(0, goods.id);
        if (!g || g->count <= 0) return false;
        if (--g->count <= 0) SingleData::RemoveSaveItem(0, goods.id);
    }
    // The common event and the sound come before the hero test, so goods still do these and answer
    // true when there is no current actor.
    if (goods.eventid >= 0) AddCommomEvent(goods.eventid);
    if (!goods.audio.empty() && uictrl) uictrl->PlayEffect(goods.audio);
    ActorModel* a = SingleData::actor();
    if (!a) return true;
    const int max = SingleData::property()[0];
    if (goods.hpcount > 0) a->hp = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(a->hp) + goods.hpcount, max));
    // The percentage is of the maximum, not of the current HP, and adds to the flat amount: with a
    // maximum of 200, `hpper` 25 restores 50. Fractions are dropped.
    if (goods.hpper > 0) {
        const int64_t add = static_cast<int64_t>(static_cast<double>(max) * goods.hpper * 0.01);
        a->hp = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(a->hp) + add, max));
    }
    // `up` counts from 1, with 0 for no bonus, so 1 raises plus[0]. `max` was read earlier, so the
    // healing above does not see a maximum raised here.
    if (goods.up > 0 && goods.up <= 5) {
        if (a->plus.size() < 5) a->plus.resize(5, 0);
        int& bonus = a->plus[static_cast<size_t>(goods.up - 1)];
        bonus = Wrap(static_cast<int64_t>(bonus) + goods.upcount);
    }
    if (uictrl) uictrl->SetHp(HpPercent());
    return true;
}

void EventManager::PlayerGetStuff(const EnemyModel& enemy) {
    if (uictrl)
        uictrl->Toast("获得 G:" + std::to_string(enemy.gold) + " Exp:" + std::to_string(enemy.exp));
    AddSubExp(enemy.exp);
    if (savedata) savedata->AddGold(enemy.gold);
    for (const DropModel& d : enemy.dropItems) {
        // A denominator below 1 would divide by zero; it drops like 1.
        const double chance = d.denominator > 1 ? 1.0 / d.denominator : 1.0;
        // Drops are rolled independently, so one enemy can give several or none; a denominator of
        // 4 is a chance of one in four. The roll is drawn before the kind is checked, so an entry
        // skipped below still uses up a random number.
        if (!(eng::Random::Get().value01Open() < chance)) continue;
        // Drop kinds count from 1, bag types from 0, hence the d.kind - 1 in the calls below.
        if (d.kind < 1 || d.kind > 3) continue;
        const ItemModel* item = SingleData::GetItemInfo(d.kind - 1, d.id);
        if (!item) continue;
        if (uictrl) uictrl->Toast("获得 " + item->name + " *1");
        AddItem(d.kind - 1, d.id, 1);
    }
}
