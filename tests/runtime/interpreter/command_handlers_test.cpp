// The command handlers on a loaded map: conditions, variables and their
// operands, the bag, self switches and the subject, party attributes and
// equipment, text and bubbles, number input, transfers, audio, system calls
// and the screen command.
#include <climits>

#include "data/records/database.h"
#include "engine/camera.h"
#include "engine/random.h"
#include "runtime/interpreter/interpreter_fixture.h"

using namespace itest;

namespace {

class CommandHandlers : public InterpreterTest {
protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        map->MapEventList = {Event(1, 8, {Page(Vec(Add()), 0)}), Event(2, 20, {Page(Vec(Add()), 0, "")})};
        Load();
        t = Start(List(Vec(Add())), TL::Main, false, 1);
    }
    // A role with a career whose max HP is 50 at every level; the hero.
    void MakeHero(int hp = 50) {
        RoleModel r = FlatCareerRole(4);
        r.equips[0].freeze = 1;  // the weapon cannot be changed
        SingleData::roles->push_back(r);
        RoleModel other = r;
        other.id = 5;
        other.equips[0].freeze = 0;
        other.equips[2].freeze = 1;  // the body armor cannot
        SingleData::roles->push_back(other);
        ASSERT_TRUE(mgr.ChangeRoleSkin(4));
        SingleData::actor()->hp = hp;
        hud.calls.clear();
    }
    bool Judge(std::vector<int> parm) {
        DecideModel m;
        m.parm = std::move(parm);
        return mgr.Judge(*t, m);
    }
    void Variable(std::vector<int> parm) {
        VariableModel m;
        m.parm = std::move(parm);
        mgr.Variable(*t, m);
    }
    EventManager::Thread t;
};

TEST_F(CommandHandlers, TheNineConditionKinds) {
    save->variables[1] = 5;
    save->variables[2] = 7;
    save->switches[3] = 1;
    mgr.OperateIndepenes(1, 2, 1);  // self switch C of event 1
    save->items.push_back({6, 3});
    save->gold = 100;
    save->roleID = 4;
    mgr.StartTimer(10);
    mgr.timer = 9.5f;
    struct Case {
        std::vector<int> parm;
        bool holds;
    } cases[] = {
        {{0, 1, 0, 4, 0, 0}, true},    // 5 > 4
        {{0, 1, 0, 5, 0, 0}, false},   // strictly greater
        {{0, 1, 1, 2, 1, 0}, true},    // 5 < variable 2 (7)
        {{0, 1, 2, 5, 0, 0}, true},    // ==
        {{0, 1, 3, 5, 0, 0}, true},    // not less
        {{0, 1, 4, 4, 0, 0}, false},   // not greater
        {{0, 1, 5, 5, 0, 0}, false},   // not equal
        {{0, 1, 6, 5, 0, 0}, false},   // no such operator
        {{0, 99, 2, 0, 0, 0}, false},  // no such variable
        {{0, 1, 2, 99, 1, 0}, false},  // no such operand variable
        {{1, 3, 1, 0, 0, 0}, true},
        {{1, 3, 0, 0, 0, 0}, false},
        {{1, 4, 0, 0, 0, 0}, true},
        {{2, 2, 1, 0, 0, 0}, true},   // C set
        {{2, 0, 0, 0, 0, 0}, true},   // A clear
        {{3, 0, 0, 9, 0, 0}, true},   // 9.5 s left > 9
        {{3, 0, 1, 10, 0, 0}, true},  // < 10
        {{4, 6, 0, 2, 0, 0}, true},   // 3 held > 2
        {{4, 6, 1, 3, 0, 0}, false},  // not < 3
        {{4, 7, 1, 1, 0, 0}, true},   // not held, "less than 1"
        {{4, 7, 0, 0, 0, 0}, false},  // not held, "greater than 0"
        {{5, 6, 1, 1, 0, 0}, true},   // a weapon not held
        {{7, 0, 0, 99, 0, 0}, true},
        {{7, 0, 1, 100, 0, 0}, false},
        {{8, 4, 0, 0, 0, 0}, true},
        {{8, 5, 0, 0, 0, 0}, false},
        {{9, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        std::string name;
        for (int v : c.parm) name += std::to_string(v) + " ";
        EXPECT_EQ(Judge(c.parm), c.holds) << name;
    }
}

TEST_F(CommandHandlers, VariableArithmeticIsWrappedAndDivisionByZeroLeavesIt) {
    struct Case {
        int start, op, operand, result;
    } cases[] = {
        {3, 0, 9, 9},
        {3, 1, 9, 12},
        {3, 2, 9, -6},
        {-7, 4, 2, -3},
        {-7, 5, 2, -1},
        {7, 5, -2, 1},
        {5, 4, 0, 5},
        {5, 5, 0, 5},
        {INT_MIN, 4, -1, INT_MIN},
        {INT_MIN, 5, -1, 0},
        {INT_MAX, 1, 1, INT_MIN},
        {INT_MIN, 2, 1, INT_MAX},
        {65536, 3, 65536, 0},
        {100000, 3, 100000, 1410065408},
        {3, 9, 9, 3},  // no such operator
    };
    for (const Case& c : cases) {
        save->variables[4] = c.start;
        save->variables[5] = c.operand;
        Variable({0, c.op, 4, 1, 5, 0});  // the operand from variable 5
        EXPECT_EQ(save->variables[4], c.result) << c.start << " op " << c.op << " " << c.operand;
    }
    // A target outside the variables is ignored.
    Variable({0, 0, 99, 0, 1, 0});
    EXPECT_EQ(save->variables.size(), 10u);
}

TEST_F(CommandHandlers, VariableOperandsReadTheGame) {
    map->MapTileList[1][5] = 17;
    save->items.push_back({3, 12});
    save->gold = 321;
    save->timer = 8;
    mgr.RefreshEventPos();
    eng::Random::Get().QueueInt({1, 6});
    struct Case {
        std::vector<int> parm;  // [3] source, [4], [5]
        int value;
    } cases[] = {
        {{0, 0, 4, 0, 42, 0}, 42},
        {{0, 0, 4, 0, 5, 2}, 17},   // tile of layer 2 at cell 5
        {{0, 0, 4, 0, 36, 1}, -1},  // not a cell
        {{0, 0, 4, 0, 8, 4}, 0},    // occupant of cell 8: event position 0
        {{0, 0, 4, 0, 9, 4}, -1},   // nobody
        {{0, 0, 4, 2, 1, 1}, 1},    // random 1 to 1
        {{0, 0, 4, 2, 1, 7}, 6},    // scripted, within 1..6
        {{0, 0, 4, 3, 3, 0}, 12},
        {{0, 0, 4, 3, 4, 0}, 0},
        {{0, 0, 4, 4, 1, 0}, 2},   // event 1's column
        {{0, 0, 4, 4, 1, 1}, 1},   // its row
        {{0, 0, 4, 4, -1, 5}, 8},  // the subject's cell
        {{0, 0, 4, 4, 77, 0}, 0},  // not on this map
        {{0, 0, 4, 5, 0, 0}, 3},
        {{0, 0, 4, 5, 1, 0}, 321},
        {{0, 0, 4, 5, 2, 0}, 8},
        {{0, 0, 4, 5, 3, 0}, 6},
        {{0, 0, 4, 9, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Variable(c.parm);
        std::string name;
        for (int v : c.parm) name += std::to_string(v) + " ";
        EXPECT_EQ(save->variables[4], c.value) << name;
    }
}

TEST_F(CommandHandlers, TheBagKeepsAtMost999AndDropsEmptyEntries) {
    Variable({4, 0, 6, 998, 0, 0});
    Variable({4, 0, 6, 5, 0, 0});
    ASSERT_EQ(save->items.size(), 1u);
    EXPECT_EQ(save->items[0].count, 999);
    Variable({5, 0, 2, 3, 0, 0});
    Variable({5, 1, 2, 5, 0, 0});  // 5 of 3: the entry goes
    EXPECT_TRUE(save->weapons.empty());
    Variable({6, 1, 9, 1, 0, 0});  // not held: nothing
    EXPECT_TRUE(save->armors.empty());
    save->gold = 10;
    Variable({7, 1, 50, 0, 0, 0});
    EXPECT_EQ(save->gold, 0);
    Variable({7, 0, 2000000, 0, 0, 0});
    EXPECT_EQ(save->gold, 999999);
}

TEST_F(CommandHandlers, SelfSwitchesFollowTheSubjectAndCommonSubjectsHaveNone) {
    Variable({2, 1, 0, 0, 0, 0});  // A of the subject, event 1
    EXPECT_TRUE(mgr.GetSelfSwitch(1, 0));
    MoreModel subject;
    subject.parm = {5, 2, 0};
    mgr.More(*t, *t->executequeue.back(), subject);
    Variable({2, 1, 1, 0, 0, 0});
    EXPECT_TRUE(mgr.GetSelfSwitch(2, 1));
    EXPECT_FALSE(mgr.GetSelfSwitch(1, 1));
    // From a variable; variable 0 never names the subject.
    save->variables[0] = 7;
    save->variables[3] = 1;
    subject.parm = {5, 0, 1};
    mgr.More(*t, *t->executequeue.back(), subject);
    EXPECT_EQ(t->eventid, 2);
    subject.parm = {5, 3, 1};
    mgr.More(*t, *t->executequeue.back(), subject);
    EXPECT_EQ(t->eventid, 1);
    subject.parm = {5, 0, 2};  // back to the first subject
    t->eventid = 2;
    mgr.More(*t, *t->executequeue.back(), subject);
    EXPECT_EQ(t->eventid, 1);

    // A common event's subject: its key would be event 10000 - 9216 = 784 on
    // the next map; neither the write nor the test reaches it.
    const size_t records = save->eventlist.size();
    t->eventid = 10000;
    Variable({2, 1, 0, 0, 0, 0});
    EXPECT_EQ(save->eventlist.size(), records);
    save->GetEvent(4, 784).indepenes = 1;
    EXPECT_FALSE(Judge({2, 0, 1, 0, 0, 0}));
    EXPECT_FALSE(Judge({2, 0, 0, 0, 0, 0}));
}

TEST_F(CommandHandlers, ReselectionSeesEveryChangeHoweverItWasMade) {
    // Event 3: page 1 needs variable 5 > 2, page 2 switch 6, page 3 self switch B.
    EventPageModel byVar = Page(Vec(Add()), 0), bySwitch = Page(Vec(Add()), 0), bySelf = Page(Vec(Add()), 0);
    byVar.TriggerVarate = 5;
    byVar.Value = 2;
    bySwitch.TriggerSwitch = 6;
    bySelf.TriggerInward = 1;
    map->MapEventList.push_back(
        Event(3, 30, {Page(Vec(Add()), 0), std::move(byVar), std::move(bySwitch), std::move(bySelf)}));
    Load();
    EXPECT_EQ(mgr.currentPageList[2], 0);
    save->variables[5] = 3;  // written past the commands
    mgr.CheckEvent();
    EXPECT_EQ(mgr.currentPageList[2], 1);
    save->switches[6] = 1;
    Variable({0, 0, 7, 0, 1, 0});  // a command on another variable re-selects too
    EXPECT_EQ(mgr.currentPageList[2], 2);
    save->GetEvent(3, 3).indepenes |= 2;
    mgr.CheckEvent();
    EXPECT_EQ(mgr.currentPageList[2], 3);
    save->GetEvent(3, 3).indepenes = 0;
    save->switches[6] = 0;
    save->variables[5] = 0;
    mgr.CheckEvent();
    EXPECT_EQ(mgr.currentPageList[2], 0);
    // More variables than before (a longer list) start a full pass again.
    save->variables.push_back(0);
    save->variables[5] = 5;
    mgr.CheckEvent();
    EXPECT_EQ(mgr.currentPageList[2], 1);
}

TEST_F(CommandHandlers, NumberInputStoresTheNumberAndReselectsPages) {
    EventPageModel shown = Page(Vec(Add()), 0);
    shown.TriggerVarate = 6;
    shown.Value = 10;
    map->MapEventList[1].PageList.push_back(std::move(shown));
    Load();
    EXPECT_EQ(mgr.currentPageList[1], 0);
    MoreModel m;
    m.parm = {4, 6, 0};
    mgr.More(*t, *t->executequeue.back(), m);
    ASSERT_TRUE(hud.pending);
    hud.pending(11);
    EXPECT_EQ(save->variables[6], 11);
    EXPECT_EQ(mgr.currentPageList[1], 1);
}

TEST_F(CommandHandlers, TextWindowsAndBubbles) {
    DialogModel d;
    d.content = "你好";
    d.place = 1;
    d.showBg = 1;
    mgr.Dialog(*t, d);
    d.place = 0;
    d.targetID = -1;  // the subject, event 1 at (2.5, -1.5) with a 1.5-unit sheet frame
    mgr.Dialog(*t, d);
    d.targetID = 2;  // no graphic: at its anchor
    mgr.Dialog(*t, d);
    d.targetID = 55;  // not on this map
    mgr.Dialog(*t, d);
    t->eventid = 10001;  // a common event as the subject
    d.targetID = -1;
    mgr.Dialog(*t, d);
    d.place = 7;
    mgr.Dialog(*t, d);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"dialog 0 bg 你好", "bubble 2.5,-0.3 你好", "bubble 2.5,-3.5 你好",
                                                   "bubble 0,0 你好", "bubble 0,0 你好"}));
}

TEST_F(CommandHandlers, TransfersFromVariablesRefuseCellsOffTheMap) {
    mgr.ChangeEventPos(0, 1, 1);
    JumpModel j;
    save->variables[1] = 4;
    save->variables[2] = 2;
    save->variables[3] = 3;  // this map
    j.parm = {1, 0, 1, 3, 2};  // x from 1, map from 3, y from 2
    mgr.Jump(*t, j);
    EXPECT_EQ(mgr.CellAt(hero->position()), 4 + 2 * 6);
    j.parm = {1, 0, 1, 3, -1};  // y -1: variable 1 holds a cell index
    mgr.Jump(*t, j);
    EXPECT_EQ(mgr.CellAt(hero->position()), 4);
    save->variables[1] = -1;
    mgr.Jump(*t, j);  // cell -1: refused, the hero stays
    EXPECT_EQ(mgr.CellAt(hero->position()), 4);
    j.parm = {1, 0, 99, 3, -1};  // x from no variable: -1
    mgr.Jump(*t, j);
    EXPECT_EQ(mgr.CellAt(hero->position()), 4);
    j.parm = {0, -1, 30, 3, 0};  // the subject, directly
    mgr.Jump(*t, j);
    EXPECT_EQ(mgr.CellAt(mgr.GetActor(1)->position()), 30);
    j.parm = {0, 0, 7, 88, 0};  // an unknown map: placed here
    mgr.Jump(*t, j);
    EXPECT_EQ(mgr.MapID(), 3);
    EXPECT_EQ(mgr.CellAt(hero->position()), 7);
}

TEST_F(CommandHandlers, AudioSavesItsNamesAndSystemCallsTheirFlags) {
    AudioModel a;
    a.path = "town.ogg";
    a.optiontype = 1;
    mgr.Audio(a);
    a.loop = 1;
    a.path = "rain.ogg";
    mgr.Audio(a);
    a.loop = 2;
    a.path = "hit.wav";
    mgr.Audio(a);
    EXPECT_EQ(save->Bgm, "town.ogg");
    EXPECT_EQ(save->Evn, "rain.ogg");
    a.optiontype = 0;
    a.loop = 0;
    mgr.Audio(a);
    a.loop = 7;
    mgr.Audio(a);
    EXPECT_EQ(save->Bgm, "");
    EXPECT_EQ(save->Evn, "rain.ogg");
    SysEveModel s;
    for (int op : {4, 6}) {
        s.operate = op;
        mgr.System(s);
    }
    EXPECT_EQ(save->inputhide, 1);
    EXPECT_EQ(save->hphide, 1);
    for (int op : {5, 7, 0, 1, 2, 3, 8}) {
        s.operate = op;
        mgr.System(s);
    }
    EXPECT_EQ(save->inputhide, 0);
    EXPECT_EQ(save->hphide, 0);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"bgm town.ogg", "env rain.ogg", "se hit.wav", "bgm off", "input off",
                                                   "info off", "input on", "info on", "finish", "title", "menu",
                                                   "save"}));
}

TEST_F(CommandHandlers, HpExperienceAndLevels) {
    MakeHero(20);
    AttrModel a;
    a.parm = {0, 1, 0, 5, 0};  // HP - 5
    mgr.Attr(a);
    EXPECT_EQ(SingleData::actor()->hp, 15);
    save->variables[2] = 15;
    a.parm = {0, 1, 1, 2, 0};  // HP - variable 2
    mgr.Attr(a);
    EXPECT_EQ(SingleData::actor()->hp, 0);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"float- -5", "hp 30", "float- -15", "hp 0", "finish"}));
    // The immortal switch keeps the game going at 0 HP.
    SingleData::system->menuSwitch.assign(6, false);
    SingleData::system->menuSwitch[5] = true;
    hud.calls.clear();
    mgr.AddSubHp(-3);
    EXPECT_EQ(SingleData::actor()->hp, -3);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"float- -3", "hp 0"}));
    a.parm = {5, 0, 0, 0, 0};
    mgr.Attr(a);
    EXPECT_EQ(SingleData::actor()->hp, 50);
    // A level gained shows the toast, a level lost does not.
    hud.calls.clear();
    a.parm = {2, 0, 0, 2, 0};
    mgr.Attr(a);
    EXPECT_EQ(SingleData::actor()->level, 2);
    a.parm = {2, 1, 0, 1, 0};
    mgr.Attr(a);
    EXPECT_EQ(SingleData::actor()->level, 1);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"hp 100", "level 2", "float 角色升级", "hp 100", "level 1"}));
    // A bonus to max HP that shrinks it lowers HP with it.
    a.parm = {3, 1, 0, 10, 0};
    mgr.Attr(a);
    EXPECT_EQ(SingleData::actor()->hp, 40);
}

TEST_F(CommandHandlers, EquipmentChecksTheSlotItEquips) {
    MakeHero();
    // The current hero's weapon slot is fixed; its body slot is not.
    EXPECT_TRUE(mgr.WearEqui(4, 2, 31));
    EXPECT_EQ(SingleData::GetActor(4)->equis[2], 31);
    EXPECT_FALSE(mgr.WearEqui(4, 0, 9));
    // Another role: its own rules decide.
    EXPECT_TRUE(mgr.WearEqui(5, 0, 9));
    EXPECT_EQ(SingleData::GetActor(5)->equis[0], 9);
    EXPECT_FALSE(mgr.WearEqui(5, 2, 31));
    EXPECT_FALSE(mgr.WearEqui(5, 5, 1));   // no rule for that slot
    EXPECT_FALSE(mgr.WearEqui(77, 1, 1));  // no such role
    EXPECT_FALSE(mgr.WearEqui(-1, 0, 1));  // the current hero's fixed weapon
    SingleData::ChangeArctor(-1);
    EXPECT_FALSE(mgr.WearEqui(5, 0, 2));  // no current hero
}

TEST_F(CommandHandlers, GoodsAreUsedUpAndRewardsDropByChance) {
    MakeHero(10);
    GoodsModel herb;
    herb.id = 3;
    herb.name = "草药";
    herb.hpcount = 25;
    herb.up = 2;
    herb.upcount = 1;
    herb.audio = "heal.wav";
    SingleData::items->push_back(herb);
    EXPECT_FALSE(mgr.UseGood(herb));  // none held
    save->items.push_back({3, 1});
    EXPECT_TRUE(mgr.UseGood(herb));
    EXPECT_TRUE(save->items.empty());
    EXPECT_EQ(SingleData::actor()->hp, 35);
    EXPECT_EQ(SingleData::actor()->plus[1], 1);
    herb.useup = 0;
    herb.hpcount = 0;
    herb.hpper = 50;
    EXPECT_TRUE(mgr.UseGood(herb));  // not used up: needs none held
    EXPECT_EQ(SingleData::actor()->hp, 50);  // not above the maximum

    EnemyModel slime;
    slime.gold = 7;
    slime.exp = 0;
    slime.dropItems = {{1, 3, 1}, {1, 3, 4}, {1, 3, 4}, {1, 99, 1}, {0, 3, 1}};
    eng::Random::Get().QueueUnit({0.5, 0.2, 0.3});  // chance 1/4: the second drop holds, the third does not
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"se heal.wav", "hp 70", "se heal.wav", "hp 100"}));
    hud.calls.clear();
    save->gold = 0;
    mgr.PlayerGetStuff(slime);
    EXPECT_EQ(save->gold, 7);
    ASSERT_EQ(save->items.size(), 1u);
    EXPECT_EQ(save->items[0].count, 2);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"toast 获得 G:7 Exp:0", "toast 获得 草药 *1", "toast 获得 草药 *1"}));
}

TEST_F(CommandHandlers, TheScreenCommandStoresZoomAndToneOnly) {
    PictureModel p;
    p.parm = {3, 50, -20, 0, 100, 10};
    mgr.Picture(*t, p);
    EXPECT_EQ(save->color, (std::vector<int>{50, -20, 0, 100}));
    p.parm = {4, 100, 100, 100, 100, 5};
    mgr.Picture(*t, p);
    EXPECT_EQ(save->color, (std::vector<int>{50, -20, 0, 100}));
    p.parm = {1, 2, 0, 0, 0, 0};
    mgr.Picture(*t, p);
    EXPECT_EQ(save->scale, 2);
    p.parm = {1, 7, 0, 0, 0, 0};  // no such zoom level
    mgr.Picture(*t, p);
    EXPECT_EQ(save->scale, 2);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"tint 0.5,-0.2,0,1 10", "flash 1,1,1,1 5"}));
}

TEST_F(CommandHandlers, ShakesAreCountedInCyclesAndCameraWaitsEndWithTheCamera) {
    eng::Node* cn = eng::Node::Create("Main Camera");
    cn->AddComponent<eng::Camera>();
    CameraBehaviour* cam = cn->AddComponent<CameraBehaviour>();
    hud.cam = cam;
    struct Case {
        int speed, frames;
        float cycle;
        int count;
    } cases[] = {
        {5, 20, 0.5f, 2},    // 20 / 32 s in cycles of 0.5 s
        {9, 20, 0.1f, 7},    // ceil(6.25)
        {10, 20, 0.1f, 7},   // a speed the editor never offers: as 9
        {-3, 32, 0.9f, 2},   // as 1
        {5, 0, 0.5f, 0},
    };
    PictureModel p;
    for (const Case& c : cases) {
        p.parm = {5, 0, c.speed, 4, 0, c.frames};
        mgr.Picture(*t, p);
        EXPECT_NEAR(cam->cycleTime, c.cycle, 1e-5) << c.speed << " " << c.frames;
        EXPECT_EQ(cam->cycleCount, c.count) << c.speed << " " << c.frames;
        EXPECT_FLOAT_EQ(cam->positionShake.x, 2.f);
        cam->StopShake();
    }
    // A zoom that waits holds the thread until the camera has zoomed; a
    // destroyed camera ends the wait too.
    p.parm = {1, 0, 0, 0, 1, 10};
    mgr.Picture(*t, p);
    ASSERT_TRUE(t->iswait());
    EXPECT_TRUE(cam->Zooming());
    cn->Destroy();
    t->DoEvent();
    EXPECT_FALSE(t->iswait());
    hud.cam = nullptr;
}

TEST_F(CommandHandlers, PicturesReadTheirNumbersFromVariablesWhereFlagged) {
    save->variables[1] = 120;
    save->variables[2] = 340;
    save->variables[3] = 50;
    save->variables[4] = 30;
    PhotoModel p;
    p.path = "sun.png";
    p.parm = {0, 2, 1, 2, 3, 3, 4, 0, 4, 1, 1, 1};
    mgr.Photo(*t, p);
    p.parm = {1, 2, 10, 20, 100, 100, 8, 32, 90, 0, 0, 0};
    mgr.Photo(*t, p);
    p.parm = {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    mgr.Photo(*t, p);
    p.path = "../secret.png";
    p.parm[0] = 0;
    mgr.Photo(*t, p);  // outside the picture folder: skipped
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"show 2 sun.png 120,340 50,50 0.5,0.5 30",
                                                   "ani 2 10,20 100,100 1 90", "hide 2"}));
}

}  // namespace
