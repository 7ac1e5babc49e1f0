// Fights on the running map: the damage rule with its spread, enemies that
// chase and strike the hero, the hero's attack, HP bars, defeat with its
// self switch, page change and rewards.
#include <algorithm>
#include <climits>

#include "data/records/database.h"
#include "engine/random.h"
#include "runtime/interpreter/interpreter_fixture.h"

using namespace itest;
using eDir = CharAnimationController::eDir;

namespace {

// A fighter with fixed values.
struct Fighter : ICombat {
    int a = 0, d = 0, life = 1;
    const WeaponModel* w = nullptr;
    int hp() const override { return life; }
    int att() const override { return a; }
    int def() const override { return d; }
    int agi() const override { return 0; }
    int luc() const override { return 0; }
    const WeaponModel* wep() const override { return w; }
};

Fighter With(int att, int def, const WeaponModel* w = nullptr) {
    Fighter f;
    f.a = att;
    f.d = def;
    f.w = w;
    return f;
}

WeaponModel Weapon(int id, int variance, int distance = 0) {
    WeaponModel w;
    w.id = id;
    w.name = "剑";
    w.variance = variance;
    w.distance = distance;
    w.ani = -1;
    w.parm = {0, 0, 0, 0, 0};
    return w;
}

TEST(DamageRule, TableWithScriptedSpreadExtremes) {
    const WeaponModel ten = Weapon(1, 10);
    const WeaponModel none = Weapon(2, 0);
    struct Case {
        int att, def;
        const WeaponModel* w;
        int draw;  // the scripted spread draw, clamped by the service into -a..a
        int expect;
    } cases[] = {
        {10, 25, nullptr, 0, 1},      // below 0 becomes 1
        {10, 20, nullptr, 0, 0},      // exactly 0 stays 0
        {50, 20, &ten, INT_MIN, 144}, // 160 - 16: the lowest the spread reaches
        {50, 20, &ten, INT_MAX, 176}, // 160 + 16: the highest
        {50, 20, &ten, 3, 163},
        {50, 20, &none, 0, 160},
        {10, 25, &ten, INT_MAX, 1},   // a negative base has no spread
    };
    for (const Case& c : cases) {
        eng::Random::Get().ClearQueue();
        eng::Random::Get().QueueInt({c.draw});
        EXPECT_EQ(Combat::MakeDamageValue(With(0, c.def), With(c.att, 0, c.w)), c.expect)
            << c.att << " vs " << c.def;
    }
    eng::Random::Get().ClearQueue();
    // Without a weapon nothing is drawn at all.
    const uint64_t before = eng::Random::Get().draws();
    Combat::MakeDamageValue(With(0, 0), With(7, 0));
    EXPECT_EQ(eng::Random::Get().draws(), before);
    // Large values neither overflow nor wrap to a healing blow.
    const WeaponModel wide = Weapon(3, 100);
    eng::Random::Get().QueueInt({INT_MIN});
    EXPECT_EQ(Combat::MakeDamageValue(With(0, 0), With(INT_MAX, 0, &wide)), 0);
    EXPECT_GT(Combat::ApplyVariance(INT_MAX / 2, 200), 0);
    eng::Random::Get().ClearQueue();
}

class CombatTest : public InterpreterTest {
protected:
    static eng::Vec3 Cell(int x, int y) { return EventManager::GetEventPos(static_cast<float>(x), -static_cast<float>(y)); }

    // Enemy record 0: HP 28, attack 10, defence 0; 5 gold, 3 experience,
    // goods 6 always and goods 7 with a chance of one in two.
    void SetUp() override {
        InterpreterTest::SetUp();
        EnemyModel e;
        e.id = 0;
        e.weaponid = -1;
        e.parm = {28, 10, 0, 0, 0};
        e.gold = 5;
        e.exp = 3;
        e.dropItems = {{1, 6, 1}, {1, 7, 2}};
        SingleData::enemys->push_back(e);
        for (int id : {6, 7}) {
            GoodsModel g;
            g.id = id;
            g.name = id == 6 ? "药草" : "解毒草";
            SingleData::items->push_back(g);
        }
        SingleData::weapons->push_back(Weapon(2, 0));
        SingleData::weapons->push_back(Weapon(3, 0, 2));
    }
    // Enemy events at the given cells of the 6 x 6 map: a first page, and a
    // second (without graphic) shown once self switch D is set.
    void LoadEnemies(std::vector<int> cells) {
        int id = 1;
        for (int cell : cells) {
            EventPageModel after = Page(Vec(Add()));
            after.HeadPath.clear();
            after.TriggerInward = 3;
            std::vector<EventPageModel> pages;
            pages.push_back(Page(Vec(Add())));
            pages.push_back(std::move(after));
            MapElementModel ev = Event(id++, cell, std::move(pages));
            ev.tag = 0;
            map->MapEventList.push_back(std::move(ev));
        }
        Load();
        hero->SetSprite(eng::Sprite::Create(eng::Texture::Create(32, 32), {0, 0, 32, 32}, {0.5f, 0.2f}, 32));
    }
    EnemyController* Enemy(size_t i) { return static_cast<EnemyController*>(mgr.actors[i].get()); }
    // Role 4 with a career of 50 HP and 5 in every other attribute, weapon `weapon` in slot 0.
    void MakeHero(int hp, int weapon) {
        SingleData::roles->push_back(FlatCareerRole(4));
        ASSERT_TRUE(mgr.ChangeRoleSkin(4));
        SingleData::actor()->hp = hp;
        SingleData::actor()->equis = {weapon, -1, -1, -1, -1};
        hud.calls.clear();
    }
    int Count(const std::string& call) const { return static_cast<int>(std::count(hud.calls.begin(), hud.calls.end(), call)); }
};

TEST_F(CombatTest, ChasesAtFourPointNineButNotAtFive) {
    LoadEnemies({2 + 2 * 6});
    EnemyController* e = Enemy(0);
    MoveModel route;  // turn up and down, again and again
    route.loop = 1;
    route.moveList.clear();
    for (int code : {7, 4}) route.moveList.push_back(MakeCommand<MoveItemModel>(code));
    route.moveList.push_back(MakeCommand<AddModel>());
    for (float gap : {5.0f, 4.9f}) {
        e->SetPosition(Cell(2, 2));
        e->InputMovement(route);
        hero->SetPosition(Cell(2, 2) - eng::Vec3{gap, 0, 0});
        eng::Random::Get().QueueUnit({0.9});
        Step(1);
        EXPECT_EQ(e->FlowP, gap < 5.0f) << gap;
        EXPECT_EQ(e->loop, gap >= 5.0f) << gap;  // the chase drops the route
        eng::Random::Get().ClearQueue();
    }
}

TEST_F(CombatTest, StrikesHitOnlyTheCellInFrontAndZeroHpEndsTheGame) {
    LoadEnemies({1 + 2 * 6});
    MakeHero(50, -1);
    EnemyController* e = Enemy(0);
    hero->SetPosition(Cell(2, 2));
    e->SetCurrentDir(eDir::RIGHT);
    // attack 10 * 4 - defence 5 * 2
    e->AttackPlayer();
    EXPECT_EQ(SingleData::actor()->hp, 20);
    // Half a cell off the struck point is a miss.
    hero->SetPosition(Cell(2, 2) + eng::Vec3{0, 0.5f, 0});
    e->AttackPlayer();
    EXPECT_EQ(SingleData::actor()->hp, 20);
    e->SetCurrentDir(eDir::DOWN);
    hero->SetPosition(Cell(2, 2));
    e->AttackPlayer();  // facing away
    EXPECT_EQ(SingleData::actor()->hp, 20);
    EXPECT_EQ(Count("finish"), 0);
    e->SetCurrentDir(eDir::RIGHT);
    // Within reach it strikes once every 2 seconds, turning to the hero first.
    SingleData::actor()->hp = 60;
    e->attackTimer = 0;
    hud.calls.clear();
    Step(2 * 32 + 8);
    EXPECT_EQ(Count("float- -30"), 2);
    EXPECT_EQ(SingleData::actor()->hp, 0);
    EXPECT_EQ(Count("finish"), 1);
    // The immortal switch keeps the game going.
    SingleData::system->menuSwitch.assign(6, false);
    SingleData::system->menuSwitch[5] = true;
    e->attackTimer = 0;
    Step(1);
    EXPECT_EQ(SingleData::actor()->hp, -30);
    EXPECT_EQ(Count("finish"), 1);
}

TEST_F(CombatTest, ExactlyZeroHpDefeatsSetsSelfSwitchDAndRewards) {
    LoadEnemies({3 + 2 * 6, 5 + 5 * 6});
    EnemyController* e = Enemy(0);
    ASSERT_FALSE(e->isDead);
    EXPECT_EQ(e->Hp, 28);
    EXPECT_EQ(e->hpui.percent(), 100);  // full before the first blow
    e->Hurt(With(5, 0));  // 20
    EXPECT_EQ(e->Hp, 8);
    EXPECT_NEAR(e->hpui.percent(), 800.f / 28, 0.01);
    e->Hurt(With(1, 0));  // 4: one blow short
    EXPECT_EQ(e->Hp, 4);
    EXPECT_FALSE(e->isDead);
    EXPECT_TRUE(e->hpui.visible());
    const int gold = save->gold;
    eng::Random::Get().QueueUnit({0.0, 0.7});  // the sure drop; the one-in-two misses
    hud.calls.clear();
    e->Hurt(With(1, 0));  // exactly 0 left
    EXPECT_EQ(e->Hp, 0);
    EXPECT_TRUE(e->isDead);
    EXPECT_FALSE(e->hpui.visible());
    EXPECT_TRUE(mgr.GetSelfSwitch(1, 3));
    EXPECT_EQ(save->GetEvent(3, 1).indepenes, 8);
    EXPECT_EQ(mgr.currentPageList[0], 1);  // the page of self switch D at once
    EXPECT_EQ(mgr.currentPageList[1], 0);  // the other enemy keeps its page
    EXPECT_EQ(save->gold, gold + 5);
    EXPECT_EQ(mgr.HeldCount(0, 6), 1);
    EXPECT_EQ(mgr.HeldCount(0, 7), 0);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"float- -4", "toast 获得 G:5 Exp:3", "toast 获得 药草 *1"}));
    eng::Random::Get().ClearQueue();
    // A defeated enemy takes no more blows and shows nothing.
    hud.calls.clear();
    e->Hurt(With(50, 0));
    EXPECT_TRUE(hud.calls.empty());
    EXPECT_EQ(save->gold, gold + 5);
    // It neither moves nor strikes any more.
    hero->SetPosition(e->position() + eng::Vec3{1, 0, 0});
    const eng::Vec3 at = e->position();
    Step(70);
    EXPECT_EQ(e->position(), at);
    EXPECT_FALSE(e->FlowP);
}

TEST_F(CombatTest, AMissingEnemyRecordIsHarmless) {
    map->MapEventList.push_back(Event(1, 8, {Page(Vec(Add()))}));
    map->MapEventList.back().tag = 42;
    Load();
    hud.calls.clear();
    EnemyController* e = Enemy(0);
    EXPECT_TRUE(e->isDead);
    hero->SetPosition(e->position() + eng::Vec3{1, 0, 0});
    e->Hurt(With(50, 0));
    Step(70);
    EXPECT_TRUE(hud.calls.empty());
    EXPECT_FALSE(mgr.GetSelfSwitch(1, 3));
}

TEST_F(CombatTest, TheHeroStrikesTheEnemiesNearTheCellInFront) {
    LoadEnemies({3 + 2 * 6, 4 + 2 * 6});
    hero->SetPosition(Cell(2, 2));
    hero->SetCurrentDir(eDir::RIGHT);
    // Without a weapon the button does nothing.
    MakeHero(50, -1);
    mgr.PlayerAttack();
    EXPECT_EQ(Enemy(0)->Hp, 28);
    // Reach (0 + 1) * 0.4: only the cell in front; attack 5 * 4 = 20.
    SingleData::actor()->equis[0] = 2;
    mgr.PlayerAttack();
    EXPECT_EQ(Enemy(0)->Hp, 8);
    EXPECT_EQ(Enemy(1)->Hp, 28);
    // Reach (2 + 1) * 0.4 = 1.2 takes the next cell too.
    SingleData::actor()->equis[0] = 3;
    mgr.PlayerAttack();
    EXPECT_TRUE(Enemy(0)->isDead);
    EXPECT_EQ(Enemy(1)->Hp, 8);
    EXPECT_EQ(Count("float- -20"), 3);
}

}  // namespace

namespace {

TEST_F(CombatTest, ANewGameTakesTheShortcutBindingsOfTheSystem) {
    SingleData::system->StartMapID = 3;
    SingleData::system->StartPos = 7;
    SingleData::system->btnsc = {ButtonBind(1, 0, 0), ButtonBind(2, 6, 1)};
    ListMaps({});
    SingleData::archve = save;
    ASSERT_TRUE(mgr.StartNewGame());
    ASSERT_EQ(save->btnsc.size(), 2u);
    EXPECT_EQ(save->btnsc[0].type, 1);  // the tri button attacks
    EXPECT_EQ(save->btnsc[1].type, 2);
    EXPECT_EQ(save->btnsc[1].id, 6);
    EXPECT_EQ(save->btnsc[1].freeze, 1);
}

}  // namespace
