#pragma once
// An event whose tag names an enemy: within 5 units of the hero it drops its
// route and closes in (four steps in five toward the hero, the fifth random),
// and within 1.2 it turns to the hero and strikes every 2 seconds; further
// away it moves as an ordinary event. It carries an HP bar over its head;
// struck down by the hero it loses its graphic, sets self switch D of its
// event, lets the map's pages be chosen again and hands out its rewards.
//
// Both directions of a fight use one damage rule (Combat): attack * 4 -
// defence * 2, spread by the attacker's weapon variance.
#include <array>
#include <functional>
#include <optional>

#include "data/records/database.h"
#include "runtime/actors/EventBaseController.h"
#include "runtime/hud/HpBar.h"

class EventManager;

// A fighter: five attributes (maximum HP, attack, defence, agility, luck)
// and the weapon it strikes with (none when unarmed).
class ICombat {
public:
    virtual ~ICombat() = default;
    virtual int hp() const = 0;
    virtual int att() const = 0;
    virtual int def() const = 0;
    virtual int agi() const = 0;
    virtual int luc() const = 0;
    virtual const WeaponModel* wep() const = 0;
};

struct Combat {
    // What `critical` does to `target`: att * 4 - def * 2 with the
    // attacker's weapon variance (none without a weapon).
    static int MakeDamageValue(const ICombat& target, const ICombat& critical);
    // damage plus a whole number drawn from -a..a, a = damage * variance %
    // (never below 0); a result below 0 becomes 1, exactly 0 stays 0.
    static int ApplyVariance(int damage, int variance);
};

// The current hero as a fighter, built anew for each exchange: its computed
// attributes and the weapon in its equipment slot 0.
class PlayerCombat : public ICombat {
public:
    PlayerCombat();
    std::array<int, 5> parm{};
    const WeaponModel* weapon = nullptr;
    int ani = -1;  // the weapon's animation id; -1 without weapon

    int hp() const override { return parm[0]; }
    int att() const override { return parm[1]; }
    int def() const override { return parm[2]; }
    int agi() const override { return parm[3]; }
    int luc() const override { return parm[4]; }
    const WeaponModel* wep() const override { return weapon; }
};

class EnemyController : public EventBaseController, public ICombat {
public:
    // Starting a route stays reachable beside the override below.
    using EventBaseController::InputMovement;
    static constexpr float kChaseDistance = 5;
    static constexpr float kStrikeDistance = 1.2f;
    static constexpr float kStrikeInterval = 2;
    // A strike lands when the hero stands within this of the struck point (x and y).
    static constexpr float kHitReach = 0.4f;

    bool isDead = false;
    bool FlowP = false;  // chasing
    double attackTimer = 0;
    int enemyId = -1;
    int Hp = 0;
    std::optional<EnemyModel> enemy;
    std::optional<WeaponModel> weapon;
    int ani = -1;  // the weapon's animation id; -1 without weapon
    HpBar hpui;
    // The map this enemy fights on (the hero's HP, the saved game, the
    // display); set by the map loader before SetData. None: it still chases
    // and strikes, but nothing is taken off or handed out.
    EventManager* world = nullptr;
    // Called after each strike (code 14 already queued).
    std::function<void(EnemyController&)> onAttack;

    // The enemy record of that id; none makes a dead, harmless actor.
    void SetData(const EnemyModel* data);
    // Defeated without rewards: no graphic, never fights or moves by itself.
    void Dead();
    // One strike at the cell in front.
    void AttackPlayer();
    // Struck by `attacker`; the defeat when HP reaches 0.
    void Hurt(const ICombat& attacker);

    int hp() const override { return Stat(0); }
    int att() const override { return Stat(1); }
    int def() const override { return Stat(2); }
    int agi() const override { return Stat(3); }
    int luc() const override { return Stat(4); }
    const WeaponModel* wep() const override { return weapon ? &*weapon : nullptr; }

protected:
    void InputMovement() override;

private:
    int Stat(size_t i) const;
    void PlaceBar();
};
