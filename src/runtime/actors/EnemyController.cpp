/*
 * Carries the map fights in both directions, from the damage formula to defeat and reward. An
 * enemy's InputMovement picks between its route, a chase and a strike by the distance to the hero;
 * a strike goes through EventManager::AttackPlayer, which takes the damage off the party. The
 * hero's strike starts in EventManager::PlayerAttack and reaches the enemies through Hurt. Both
 * sides use the same Combat rule by way of ICombat, and isDead keeps a defeated enemy from moving
 * or being hurt again.
 */
#include "runtime/actors/EnemyController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "data/store/single_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameRunUICtrl.h"

namespace {

int ClampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ParmAt(const std::vector<int>& parm, size_t i) { return i < parm.size() ? parm[i] : 0; }

float PlaneDistance(eng::Vec3 a, eng::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Strike animations face the way the striker looks: down and left as drawn,
// right and up mirrored.
int StrikeDir(CharAnimationController::eDir d) {
    using D = CharAnimationController::eDir;
    return d == D::DOWN || d == D::LEFT ? 1 : -1;
}

// Gives -1 both for no weapon and for an animation id the data does not know; the strikes play an
// animation only for ids of 0 or more.
int AnimationOf(const WeaponModel* w) {
    if (!w) return -1;
    return SingleData::GetAnimation(w->ani) ? w->ani : -1;
}

}  // namespace

// ---- the damage rule

int Combat::ApplyVariance(int damage, int variance) {
    // The product in 64 bits: a large damage times a large spread must not overflow.
    const double spread = static_cast<double>(static_cast<int64_t>(damage) * variance) * 0.01;
    // A negative spread counts as none, and the upper cap keeps the conversion to int in range.
    // Damage 50 with variance 20 gives a spread of 10, so the result lies between 40 and 60.
    const double capped = std::min(std::max(spread, 0.0), static_cast<double>(std::numeric_limits<int>::max()));
    const int a = static_cast<int>(std::floor(capped));
    const int r = a > 0 ? eng::Random::Get().rangeIntIncl(-a, a) : 0;
    const int result = ClampInt(static_cast<int64_t>(damage) + r);
    // Only a negative result is lifted to 1; exactly 0 stays 0. Callers can thus rely on damage
    // that never heals.
    return result < 0 ? 1 : result;
}

int Combat::MakeDamageValue(const ICombat& target, const ICombat& critical) {
    // The second parameter is the attacker. Attack 20 against defence 15 gives 80 - 30 = 50;
    // attack 10 against defence 25 gives -10, which has no spread and ends as 1.
    const int base = ClampInt(static_cast<int64_t>(critical.att()) * 4 - static_cast<int64_t>(target.def()) * 2);
    const WeaponModel* w = critical.wep();
    return ApplyVariance(base, w ? w->variance : 0);
}

PlayerCombat::PlayerCombat() {
    parm = SingleData::property();
    const ActorModel* a = SingleData::actor();
    // The first equipment slot is the one read as the weapon.
    if (a && !a->equis.empty()) weapon = SingleData::GetWeapon(a->equis[0]);
    ani = AnimationOf(weapon);
}

// ---- set-up and defeat

void EnemyController::SetData(const EnemyModel* data) {
    if (!data) {
        // Without data the enemy counts as dead, so InputMovement and Hurt return before they use
        // any of its values.
        isDead = true;
        return;
    }
    enemyId = data->id;
    isDead = false;
    enemy = *data;
    const WeaponModel* w = SingleData::GetWeapon(data->weaponid);
    if (w) weapon = *w;
    else weapon.reset();
    ani = AnimationOf(wep());
    Hp = hp();
    hpui.Create(GameRunUICtrl::hppanel.get());
    hpui.SetValue(Hp, hp());
}

// Adds the weapon's bonus to the enemy's own value: 30 and 12 give 42. A table too short for the
// index counts as 0.
int EnemyController::Stat(size_t i) const {
    if (!enemy) return 0;
    int64_t v = ParmAt(enemy->parm, i);
    if (weapon) v += ParmAt(weapon->parm, i);
    return ClampInt(v);
}

// Removes the enemy without the consequences of a defeat in Hurt: no event state is written, no
// pages are checked and nothing is handed to the player.
void EnemyController::Dead() {
    isDead = true;
    hpui.Hide();
    SetSprite(nullptr);
}

// ---- the fight

void EnemyController::AttackPlayer() {
    IGameHud* hud = world ? world->uictrl : nullptr;
    const eng::Vec3 at = targetPos();
    if (hud && ani >= 0) hud->PlayAnimation(ani, at, StrikeDir(CurrentDir()));
    EventBaseController* hero = Player();
    // The blow lands on the point from targetPos(), not on the hero, so a hero too far from that
    // point is missed although the animation has played.
    if (!hero || PlaneDistance(hero->position(), at) >= kHitReach) return;
    if (world) world->AttackPlayer(*this);
}

void EnemyController::Hurt(const ICombat& attacker) {
    if (isDead || !HasGraphic()) return;
    const int v = Combat::MakeDamageValue(*this, attacker);
    Hp = ClampInt(static_cast<int64_t>(Hp) - v);
    hpui.SetValue(Hp, hp());
    IGameHud* hud = world ? world->uictrl : nullptr;
    if (hud) hud->FloatText(position(), "-" + std::to_string(v), true);
    if (Hp > 0) return;
    hpui.Hide();
    // Set before the calls into the world below, so anything they trigger already finds this enemy
    // dead and cannot defeat it twice.
    isDead = true;
    SetSprite(nullptr);
    if (!world) return;
    const auto* map = world->mapdata.get();
    // The index is checked against the current map's list before use. The write comes before
    // CheckEvent(), so the check runs with the defeat already recorded.
    if (map && mindex >= 0 && static_cast<size_t>(mindex) < map->MapEventList.size())
        world->OperateIndepenes(map->MapEventList[static_cast<size_t>(mindex)].Id, 3, 1);
    world->CheckEvent();
    if (enemy) world->PlayerGetStuff(*enemy);
}

void EnemyController::PlaceBar() {
    eng::Vec2 p;
    if (HpBar::PanelPoint(GameRunUICtrl::hppanel.get(), position(), p)) hpui.Place(p);
}

void EnemyController::InputMovement() {
    if (isDead) return;
    EventBaseController* hero = Player();
    if (!hero) {
        FlowP = false;
        EventBaseController::InputMovement();
        PlaceBar();
        return;
    }
    const eng::Vec3 d = position() - hero->position();
    const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (dist >= kChaseDistance) {
        FlowP = false;
        EventBaseController::InputMovement();
    } else {
        // Runs only on the first frame of a chase; clearing on every frame would also throw away
        // the steps the chase itself queues.
        if (!FlowP) {
            // The hero is near: the route is dropped for the chase.
            FlowP = true;
            _moveQueue.clear();
            jumpQueue.clear();
            loop = false;
        }
        // Between the two distances about four in five draws use FacePlayer() for the step and the
        // rest use 18. At strike distance or nearer no step is drawn, and the timer alone decides.
        if (dist > kStrikeDistance) {
            // Drawn only when a step can start, which is the only time it counts.
            if (state == 0 && _moveQueue.empty())
                StayMove(eng::Random::Get().value01Closed() > 0.2 ? FacePlayer() : 18);
        } else if (Now() >= attackTimer) {
            // The wait starts with the attempt, so a missed blow costs the same interval as a hit.
            attackTimer = Now() + kStrikeInterval;
            Move(14);
            AttackPlayer();
            if (onAttack) onAttack(*this);
        }
    }
    PlaceBar();
}

// ---- the party's side of a fight

void EventManager::AttackPlayer(const ICombat& source) {
    if (!SingleData::actor()) return;
    const PlayerCombat heroSide;
    // The hero is the target here and the enemy the attacker. The sign turns damage into a loss:
    // 48 becomes a change of -48.
    AddSubHp(-Combat::MakeDamageValue(heroSide, source));
}

void EventManager::PlayerAttack() {
    const PlayerCombat heroSide;
    if (!heroSide.weapon) return;
    PlayerController* h = hero.get();
    if (!h) return;
    const eng::Vec3 at = h->targetPos();
    // A weapon distance of 0 reaches one kHitReach and a distance of 2 reaches three. Every listed
    // enemy strictly inside that radius around the struck point is hurt, each with its own damage
    // roll.
    const float reach = static_cast<float>(heroSide.weapon->distance + 1) * EnemyController::kHitReach;
    if (uictrl && heroSide.ani >= 0) uictrl->PlayAnimation(heroSide.ani, at, StrikeDir(h->CurrentDir()));
    // A defeat re-selects pages, which touches no list of enemies; handles
    // are checked anyway so an enemy gone with its node is passed over.
    for (size_t i = 0; i < enemylist.size(); ++i) {
        EnemyController* e = enemylist[i].get();
        if (e && PlaneDistance(e->position(), at) < reach) e->Hurt(heroSide);
    }
}
