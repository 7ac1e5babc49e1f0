// Loading a map into the running game: one actor per event with its active
// page (graphic, depth, movement, autorun and parallel threads), the cell
// occupancy, the collision, touch and arrival answers, the action key,
// placement, transfers and the per-event saved state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/interpreter/interpreter_fixture.h"
#include "runtime/runtime_fixture.h"

using namespace rtest;
using eDir = CharAnimationController::eDir;
using TL = EventManager::ThreadList;

namespace {

// A power of two, so sums of frames are exact and the halfway checks don't depend on rounding.
constexpr float kDt = 1.f / 32.f;

// The count of rows includes the closing add row: 2 gives one dialog and the add row, 1 gives the
// add row alone. The tests below use execute 0 for the action key, 1 for hero touch, 2 for event
// touch, 3 for autorun and 4 for parallel.
EventPageModel Page(std::string head = "hero.png", int execute = 0, int rows = 2) {
    EventPageModel p;
    p.HeadPath = std::move(head);
    p.Execute = execute;
    p.CommandList.clear();
    for (int i = 1; i < rows; ++i) p.CommandList.push_back(MakeCommand<DialogModel>());
    p.CommandList.push_back(MakeCommand<AddModel>());
    return p;
}

// The position is a cell index, column plus row times the map width. The width must match the map
// the event goes on: (2, 1) is 8 on a 6-wide map but 10 on an 8-wide one.
MapElementModel Event(int id, int x, int y, std::vector<EventPageModel> pages, int w = 6) {
    MapElementModel e;
    e.Id = id;
    e.Pos = x + y * w;
    e.Name = "ev" + std::to_string(id);
    e.PageList = std::move(pages);
    return e;
}

// Runs a real manager on a 6 x 6 map with id 3 and logs the threads it adds. Tests fill in the
// map, the save and the common events, then call Load; the map and save stay shared with the
// manager, so later changes to them are seen by its checks.
class SceneLoad : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        EventBaseController::gameRun = true;
        hero = itest::SheetAndHero();
        mgr.Init(hero);
        // Records each reported thread in order, so tests can tell that nothing was started as
        // well as what was, even after a thread has left its list.
        mgr.onThreadAdded = [this](const EventManager::EventExecuteUpdate& t, TL list) {
            started.push_back({t.eventid, t.eventpage, list, t.isloop});
        };
        save = std::make_shared<ArchiveModel>();
        save->switches.assign(10, 0);
        save->variables.assign(10, 0);
        map = Map(6, 6);
        map->MapID = 3;
    }
    void TearDown() override {
        // The manager lets go of its scene before the base fixture takes down what it stands on.
        mgr.Dispose();
        RuntimeTest::TearDown();
    }
    // The common events are copied on each load, so a change to the fixture's list has no effect
    // until the next one. The hero gets its sprite afterwards, by hand.
    void Load() {
        ASSERT_TRUE(mgr.LoadScene(map, save, std::make_shared<std::vector<CommonEvModel>>(comevs)));
        hero->SetSprite(eng::Sprite::Create(eng::Texture::Create(32, 32), {0, 0, 32, 32}, {0.5f, 0.2f}, 32));
    }
    // Rows count downwards while world y grows upwards, hence the minus: row 1 is passed as -1.
    static eng::Vec3 Cell(int x, int y) { return EventManager::GetEventPos(static_cast<float>(x), -static_cast<float>(y)); }
    // Id 0 addresses the hero. The refresh belongs to the move: collision and key checks read the
    // occupancy, which would otherwise still show the old cell.
    void PlaceHero(int x, int y) { ASSERT_TRUE(mgr.ChangeEventPos(0, x, y)); mgr.RefreshEventPos(); }

    struct Started {
        int id, page;
        TL list;
        bool loop;
        friend bool operator==(const Started& a, const Started& b) {
            return a.id == b.id && a.page == b.page && a.list == b.list && a.loop == b.loop;
        }
    };
    EventManager mgr;
    PlayerController* hero = nullptr;
    std::shared_ptr<ArchiveModel> save;
    std::shared_ptr<MapInfoModel> map;
    std::vector<CommonEvModel> comevs;
    std::vector<Started> started;
};

TEST_F(SceneLoad, OneActorPerEventUnderTheView) {
    // Ids and list positions differ on purpose: id 0 is reserved, id 2 comes twice and one event
    // lies off the map. Actors keep the position of their event, so the skipped ones leave an
    // empty slot and must be tested for null.
    map->MapEventList = {Event(1, 1, 1, {Page()}), Event(0, 2, 2, {Page()}), Event(2, 3, 1, {Page()}),
                         Event(5, 0, 0, {Page()}), Event(2, 4, 4, {Page()})};
    map->MapEventList[3].Pos = 36;  // off the 6 x 6 map
    map->MapEventList[2].tag = 0;   // an enemy (no record: dead and harmless)
    Load();
    ASSERT_EQ(mgr.actors.size(), 5u);
    EXPECT_FALSE(mgr.actors[1]);  // id 0 is the hero's
    EXPECT_FALSE(mgr.actors[3]);  // off the map
    ASSERT_TRUE(mgr.actors[0] && mgr.actors[2] && mgr.actors[4]);
    EXPECT_EQ(mgr.actors[0]->node()->parent(), mgr.scenemap->node());
    EXPECT_EQ(mgr.actors[0]->node()->name(), "ev1");
    EXPECT_EQ(mgr.actors[0]->position(), Cell(1, 1));
    // Depth follows the row: -1.5 is the middle of row 1, which gives -0.15 - 0.9 = -1.05. Rows
    // further down get a lower z.
    EXPECT_FLOAT_EQ(mgr.actors[0]->position().z, -1.5f * 0.1f - 0.9f);
    EXPECT_EQ(mgr.actors[0]->mindex, 0);
    EXPECT_EQ(mgr.actors[4]->mindex, 4);
    EXPECT_NE(dynamic_cast<EnemyController*>(mgr.actors[2].get()), nullptr);
    EXPECT_TRUE(static_cast<EnemyController*>(mgr.actors[2].get())->isDead);
    ASSERT_EQ(mgr.enemylist.size(), 1u);
    EXPECT_EQ(mgr.GetActor(0), hero);
    EXPECT_EQ(mgr.GetActor(2), mgr.actors[2].get());  // the first with that id
    EXPECT_EQ(mgr.GetActor(5), nullptr);
    EXPECT_EQ(SingleData::mapdata, map);
    EXPECT_EQ(SingleData::archve, save);
    // The previous view goes with its actors on the next load.
    eng::Node* oldView = mgr.scenemap->node();
    Load();
    EXPECT_FALSE(oldView->IsAlive());
    EXPECT_TRUE(hero->node()->IsAlive());
}

TEST_F(SceneLoad, TheLastQualifyingPageWins) {
    // Page 0 has no condition and page 1 has the one listed, so the expected page tells whether
    // that condition held. A -1 for the variable, switch or self switch leaves that part out; the
    // parts that are set must all hold.
    struct Case {
        const char* what;
        int var, value, sw, inward;  // the condition of page 1
        int setVar, setSw, selfBits;
        int page;
    } cases[] = {
        {"no condition", -1, 0, -1, -1, 0, 0, 0, 1},
        {"variable strictly greater", 2, 5, -1, -1, 6, 0, 0, 1},
        {"variable equal fails", 2, 5, -1, -1, 5, 0, 0, 0},
        {"switch on", -1, 0, 4, -1, 0, 1, 0, 1},
        {"switch off", -1, 0, 4, -1, 0, 0, 0, 0},
        {"switch of another value", -1, 0, 4, -1, 0, 2, 0, 0},
        {"self switch C set", -1, 0, -1, 2, 0, 0, 4, 1},
        {"self switch C unset, D set", -1, 0, -1, 2, 0, 0, 8, 0},
        {"all three", 2, 1, 4, 3, 2, 1, 8, 1},
        {"a variable outside the list reads 0", 50, -1, -1, -1, 0, 0, 0, 1},
    };
    // The variable must exceed the value, the switch must be exactly 1, and self switch n is bit
    // n: C is 2, so 4 sets it and 8 does not. A variable at index 50 lies outside the ten saved
    // ones and reads 0, which is greater than -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventPageModel p1 = Page("");
        p1.TriggerVarate = c.var;
        p1.Value = c.value;
        p1.TriggerSwitch = c.sw;
        p1.TriggerInward = c.inward;
        map->MapEventList = {Event(1, 2, 2, {Page(), p1})};
        save->variables[2] = c.setVar;
        save->switches[4] = c.setSw;
        // Drops the self switches of the previous case; the lookup after it makes a new record for
        // map 3, event 1.
        save->eventlist.clear();
        save->GetEvent(3, 1).indepenes = c.selfBits;
        Load();
        EXPECT_EQ(mgr.currentPageList[0], c.page);
        // Page 0 shows the sheet, page 1 nothing.
        EXPECT_EQ(mgr.actors[0]->HasGraphic(), c.page == 0);
    }
}

TEST_F(SceneLoad, PagesApplyGraphicDepthAndMovement) {
    EventPageModel sheet = Page("hero.png");
    // Four frames per direction: 9 = 2 * 4 + 1, so row 2 is the direction and 1 the frame.
    sheet.HeadIndex = 9;  // facing right, default frame 1
    sheet.MoveSpeed = 4;
    sheet.MoveFrequency = 0;
    sheet.MoveType = 1;
    sheet.run = 0;
    sheet.idle = 1;
    EventPageModel frozen = Page("hero.png");
    // A frozen page shows the single cell named by its index, 5 = 1 * 4 + 1, and gets no animation
    // frames at all.
    frozen.FreezeDir = 1;
    frozen.HeadIndex = 5;
    frozen.TopLayer = 1;
    EventPageModel tile = Page("[tile]");
    tile.HeadIndex = 3;
    // A file that isn't there and a path that climbs out of the folder end the same way: the actor
    // exists but has no graphic, and the load still succeeds.
    EventPageModel missing = Page("nobody.png");
    EventPageModel escaping = Page("../hero.png");
    EventPageModel route = Page("hero.png");
    route.MoveType = 3;
    route.MoveRout.loop = 1;
    route.MoveRout.moveList.insert(route.MoveRout.moveList.begin(), MakeCommand<MoveItemModel>(2));
    map->MapEventList = {Event(1, 0, 0, {sheet}),   Event(2, 1, 0, {frozen}),   Event(3, 2, 0, {tile}),
                         Event(4, 3, 0, {missing}), Event(5, 4, 0, {escaping}), Event(6, 5, 0, {route})};
    Load();
    // Borrowed from the manager, which owns the actors; such a pointer is good until the next
    // load.
    auto* a = mgr.actors[0].get();
    EXPECT_EQ(a->manimCtrl->GetSpriteFrames().size(), 16u);
    EXPECT_EQ(a->CurrentDir(), eDir::RIGHT);
    EXPECT_EQ(a->DirFrameToInt(), 9);
    // Page values are converted on the way to the actor: speed 4 arrives as 5 and frequency 0 as
    // 4.
    EXPECT_EQ(a->MoveSpeed(), 5);
    EXPECT_FLOAT_EQ(a->MoveFrequency, 4);
    EXPECT_EQ(a->MoveType, 1);
    EXPECT_FALSE(a->runani);
    EXPECT_TRUE(a->idleani);

    auto* f = mgr.actors[1].get();
    EXPECT_TRUE(f->manimCtrl->GetSpriteFrames().empty());
    ASSERT_NE(f->Img(), nullptr);
    EXPECT_FLOAT_EQ(f->Img()->rect.x, 32);   // cell 5: column 1
    EXPECT_FLOAT_EQ(f->Img()->rect.y, 96);   // row 1 from the top
    EXPECT_FLOAT_EQ(f->position().z, -9);
    EXPECT_TRUE(f->onTopLayer());

    auto* t = mgr.actors[2].get();
    ASSERT_NE(t->Img(), nullptr);
    EXPECT_FLOAT_EQ(t->Img()->rect.w, 32);  // a tile of the 256-wide empty tileset
    EXPECT_FALSE(mgr.actors[3]->HasGraphic());
    EXPECT_FALSE(mgr.actors[4]->HasGraphic());
    EXPECT_TRUE(mgr.actors[5]->loop);
    EXPECT_EQ(mgr.actors[5]->_moveQueue.size(), 1u);
}

TEST_F(SceneLoad, AutorunAndParallelPagesStartOnceAndEndOnAPageChange) {
    EventPageModel autorun = Page("", 3, 1);  // one row still makes a thread
    // Listed after the autorun page, so it takes over as soon as switch 1 is on.
    EventPageModel parallel = Page("", 4, 3);
    parallel.TriggerSwitch = 1;
    map->MapEventList = {Event(7, 1, 1, {autorun, parallel})};
    CommonEvModel ce;
    ce.id = 10000;
    ce.execute = 2;
    ce.triggerSwitch = 2;
    // Set before Load, which hands the manager a copy.
    comevs = {ce};
    save->switches[2] = 1;
    Load();
    EXPECT_EQ(started, (std::vector<Started>{{7, 0, TL::Main, true}, {10000, 0, TL::Com, true}}));
    mgr.CheckEvent();
    mgr.CheckComEvent();
    EXPECT_EQ(started.size(), 2u);  // nothing changed, nothing added
    // The page change starts the parallel thread at once but leaves the autorun thread in its list
    // with the looping taken away, so a pass under way is not cut short.
    save->switches[1] = 1;
    mgr.CheckEvent();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[2], (Started{7, 1, TL::Multi, true}));
    ASSERT_EQ(mgr.MainThreadList.size(), 1u);
    EXPECT_FALSE(mgr.MainThreadList[0]->isloop);  // ends after its pass
    // A transfer keeps the common thread, empties the others.
    mgr.LoadScene(map, save, mgr.comevdata);
    EXPECT_EQ(mgr.ComThreadList.size(), 1u);
    EXPECT_TRUE(mgr.MainThreadList.empty());
    ASSERT_EQ(mgr.MultiThreadList.size(), 1u);
    EXPECT_EQ(mgr.MultiThreadList[0]->eventpage, 1);
}

TEST_F(SceneLoad, OccupancyFollowsActorsAndSkipsOffMapOnes) {
    map->MapEventList = {Event(1, 2, 2, {Page()}), Event(2, 2, 2, {Page()}), Event(3, 4, 1, {Page()})};
    Load();
    PlaceHero(2, 2);
    const int cell = 2 + 2 * 6;
    auto occ = mgr.Occupants(cell);
    // Occupants are positions in the actor list, not event ids, and -1 is the hero: the events
    // with ids 1 and 2 appear as 0 and 1.
    EXPECT_EQ(std::vector<int>(occ.begin(), occ.end()), (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(mgr.Occupants(-1).size(), 0u);
    EXPECT_EQ(mgr.Occupants(36).size(), 0u);
    // A step changes cell halfway.
    auto* a = mgr.actors[2].get();
    MoveModel r;
    r.moveList.insert(r.moveList.begin(), MakeCommand<MoveItemModel>(1));
    a->SetMoveSpeed(1);
    a->InputMovement(r);
    // The step goes left from column 4. After 15 frames 15/32 of a second has passed, just short
    // of half a cell at this speed; two more make 17/32 and the actor counts for column 3.
    Step(15, kDt);
    mgr.Update();
    EXPECT_EQ(mgr.Occupants(4 + 6).size(), 1u);
    Step(2, kDt);
    mgr.Update();
    EXPECT_EQ(mgr.Occupants(4 + 6).size(), 0u);
    EXPECT_EQ(mgr.Occupants(3 + 6).size(), 1u);
    // An actor pushed off the map by hand is left out.
    a->SetPosition({-3, 1, 0});
    mgr.Update();
    EXPECT_EQ(mgr.Occupants(3 + 6).size(), 0u);
    // Just past the right edge: not wrapped onto the start of the next row.
    a->SetPosition({6.5f, -2.5f, 0});
    mgr.Update();
    EXPECT_EQ(mgr.CellAt(a->position()), -1);
    // Column 6 of row 2 would be index 6 + 12 = 18, which is also column 0 of row 3. The column is
    // therefore checked by itself, and the actor isn't pulled back to the last column either.
    EXPECT_EQ(mgr.Occupants(0 + 3 * 6).size(), 0u);
    EXPECT_EQ(mgr.Occupants(5 + 2 * 6).size(), 0u);
}

TEST_F(SceneLoad, CollisionTouchAndArrival) {
    EventPageModel solidTouch = Page("hero.png", 1);
    EventPageModel passTouch = Page("hero.png", 1);
    passTouch.Pass = 1;
    EventPageModel solidShort = Page("hero.png", 1, 1);  // only its add row
    EventPageModel eventTouch = Page("hero.png", 2);
    EventPageModel noGraphic = Page("", 1);
    // Askers are named by their position in this list: 2 is the event with id 3 and 3 is the one
    // with id 4, while -1 is the hero.
    map->MapEventList = {Event(1, 2, 1, {solidTouch}), Event(2, 3, 2, {passTouch}), Event(3, 1, 2, {solidShort}),
                         Event(4, 4, 4, {eventTouch}), Event(5, 2, 3, {noGraphic})};
    Load();
    PlaceHero(2, 2);
    // The hero asks.
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 1), -1), 1);
    EXPECT_EQ(started.back(), (Started{1, 0, TL::Main, false}));
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 1), -1), 1);
    EXPECT_EQ(started.size(), 1u);  // the guard: that page runs already
    // A passable touch event is reported but not started, because its turn comes on arrival. The
    // short one at (1, 2) blocks without starting, having no row besides the add row, and an event
    // without a graphic does not block.
    EXPECT_EQ(mgr.CheckEventCollider(Cell(3, 2), -1), 2);
    EXPECT_EQ(mgr.CheckEventCollider(Cell(1, 2), -1), 1);
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 3), -1), 2);
    EXPECT_EQ(mgr.CheckEventCollider(Cell(0, 0), -1), 0);
    // Left of column 0: whatever lies off the map is solid.
    EXPECT_EQ(mgr.CheckEventCollider({-0.5f, -0.5f, 0}, -1), 1);
    EXPECT_EQ(started.size(), 1u);
    // Arrival on the passable touch event starts it.
    mgr.CheckEventTriggerExecute(Cell(3, 2), -1);
    EXPECT_EQ(started.back(), (Started{2, 0, TL::Main, false}));
    // An event stepping onto the hero: its own event-touch page starts.
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 2), 3), 1);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started.back(), (Started{4, 0, TL::Main, false}));
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 2), 3), 1);
    EXPECT_EQ(started.size(), 3u);
    // An event bumping into a solid hero-touch event starts nothing.
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 1), 2), 1);
    EXPECT_EQ(started.size(), 3u);
    // The action-key form.
    EXPECT_EQ(mgr.CheckEventCollider(Cell(2, 2)), 1);  // the hero
    EXPECT_EQ(mgr.CheckEventCollider(Cell(3, 2)), 0);  // passable
    EXPECT_EQ(mgr.CheckEventCollider(Cell(1, 2)), 1);
    EXPECT_EQ(mgr.CheckEventCollider({6.5f, -0.5f, 0}), 1);
}

TEST_F(SceneLoad, ActionKeyTriesTheOwnCellFirst) {
    struct Case {
        const char* what;
        bool ownEvent;
        bool frontWall;
        std::vector<int> startedIds;
    } cases[] = {
        {"own cell, free front: only the own event", true, false, {1}},
        {"own cell, wall in front: both", true, true, {1, 2}},
        {"nothing on the own cell: the front", false, false, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        // A new map per case, so the extra event and the wall of one case don't carry over to the
        // next.
        map = Map(6, 6);
        map->MapID = 3;
        EventPageModel front = Page("", 0);  // no graphic: the front cell stays free
        // Both stand on the front cell in this order, so event 2 is found and event 9 never
        // starts.
        map->MapEventList = {Event(2, 2, 1, {front}), Event(9, 2, 1, {Page("", 0)})};
        if (c.ownEvent) map->MapEventList.insert(map->MapEventList.begin(), Event(1, 2, 2, {Page("", 0)}));
        if (c.frontWall) SetCell(*map, 2, 1, {T(15, 0), E, E});
        Load();
        PlaceHero(2, 2);
        hero->SetCurrentDir(eDir::UP);
        // The hero at (2, 2) faces (2, 1). An event started on the own cell ends the search when
        // the front is free; with a wall there the front event is started as well.
        mgr.CheckKayboardTriggerExecute();
        std::vector<int> ids;
        for (const auto& s : started) ids.push_back(s.id);
        EXPECT_EQ(ids, c.startedIds);  // of two events on one cell only the first
    }
}

TEST_F(SceneLoad, AStartedEventTurnsToTheHeroAndBack) {
    map->MapEventList = {Event(1, 2, 1, {Page("hero.png", 0)})};
    Load();
    PlaceHero(2, 2);
    hero->SetCurrentDir(eDir::UP);
    auto* a = mgr.actors[0].get();
    // Set to something other than down, so both the turn and the return show. The hero stands one
    // row below, which makes down the direction facing him.
    a->SetCurrentDir(eDir::LEFT);
    mgr.CheckKayboardTriggerExecute();
    EXPECT_EQ(a->CurrentDir(), eDir::DOWN);
    a->RecoveryFace();
    EXPECT_EQ(a->CurrentDir(), eDir::LEFT);
}

TEST_F(SceneLoad, PlacementRefusesCellsOffTheMap) {
    map->MapEventList = {Event(1, 2, 1, {Page()})};
    Load();
    struct Case {
        int x, y;
        bool ok;
    } cases[] = {{0, 0, true}, {5, 5, true}, {-1, 0, false}, {6, 0, false}, {0, 6, false}, {2, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        PlaceHero(1, 1);
        EXPECT_EQ(mgr.ChangeEventPos(1, c.x, c.y), c.ok);
        // A refused placement leaves the actor where it was.
        EXPECT_EQ(mgr.actors[0]->position(), c.ok ? Cell(c.x, c.y) : Cell(2, 1));
        if (c.ok) mgr.ChangeEventPos(1, 2, 1);
    }
    // This form takes a cell index: 0 to 35 are valid, and 7 = 1 + 1 * 6 is column 1, row 1.
    EXPECT_FALSE(mgr.ChangeEventPos(0, -1));
    EXPECT_FALSE(mgr.ChangeEventPos(0, 36));
    EXPECT_TRUE(mgr.ChangeEventPos(0, 7));
    EXPECT_EQ(hero->position(), Cell(1, 1));
    EXPECT_FALSE(mgr.ChangeEventPos(44, 1, 1));  // no such actor
    mgr.Update();  // and the rebuild finds everyone on the map
    EXPECT_EQ(mgr.Occupants(Cell(1, 1)).size(), 1u);
}

TEST_F(SceneLoad, SavedStateComesBackPerEventAndMap) {
    map->MapEventList = {Event(1, 1, 1, {Page()}), Event(2, 2, 2, {Page()}), Event(3, 3, 3, {Page()})};
    map->MapEventList[2].tag = 0;
    EnemyModel enemy;
    enemy.id = 0;
    // With a record for enemy 0 present, the enemy is not dead for want of one; the saved self
    // switch decides it.
    SingleData::enemys->push_back(enemy);
    auto& r1 = save->GetEvent(3, 1);
    r1.pos = 5 + 4 * 6;
    // 14 = 3 * 4 + 2, direction and default frame in one number, coded like a page's head index.
    r1.dir = 14;  // facing up, default frame 2
    r1.speed = 2;
    save->GetEvent(3, 2).pos = 99;  // off the map: the event stays
    save->GetEvent(3, 3).indepenes = 4;  // self switch C: defeated
    save->GetEvent(4, 1).pos = 0;  // another map's record
    Load();
    EXPECT_EQ(mgr.actors[0]->position(), Cell(5, 4));
    EXPECT_EQ(mgr.actors[0]->CurrentDir(), eDir::UP);
    EXPECT_EQ(mgr.actors[0]->manimCtrl->DefaultFrame, 2);
    EXPECT_EQ(mgr.actors[0]->MoveSpeed(), 2);
    EXPECT_EQ(mgr.actors[1]->position(), Cell(2, 2));
    auto* e = static_cast<EnemyController*>(mgr.actors[2].get());
    EXPECT_TRUE(e->isDead);
    EXPECT_FALSE(e->HasGraphic());

    PlaceHero(4, 0);
    hero->SetCurrentDir(eDir::LEFT);
    mgr.ChangeEventPos(2, 0, 5);
    // Writes positions and directions into the per-event records, the hero's under id 0: (0, 5)
    // becomes 30 and (4, 0) becomes 4.
    mgr.SaveEventPosDir();
    EXPECT_EQ(save->GetEvent(3, 2).pos, 30);
    EXPECT_EQ(save->GetEvent(3, 0).pos, 4);
    // Here left is stored with its frame, 1 * 4 + 0 = 4, while the save's own field further down
    // holds the bare direction, 1.
    EXPECT_EQ(save->GetEvent(3, 0).dir, 4);
    mgr.RefreshSaveEventPos();
    EXPECT_EQ(save->pos, 4);
    EXPECT_EQ(save->dir, 1);
}

TEST_F(SceneLoad, SelfSwitchesOfCommonEventIdsTouchNothing) {
    map->MapEventList = {Event(1, 1, 1, {Page()})};
    Load();
    mgr.OperateIndepenes(1, 3, 1);
    EXPECT_TRUE(mgr.GetSelfSwitch(1, 3));
    EXPECT_EQ(save->GetEvent(3, 1).indepenes, 8);
    // 10000 on map 3 is the key of event 784 on map 4.
    const size_t before = save->eventlist.size();
    mgr.OperateIndepenes(10000, 0, 1);
    EXPECT_FALSE(mgr.GetSelfSwitch(10000, 0));
    // Compared before the next lookup, because looking up an absent event adds a record and would
    // change the size.
    EXPECT_EQ(save->eventlist.size(), before);
    EXPECT_EQ(save->GetEvent(4, 784).indepenes, 0);
    mgr.OperateIndepenes(1, 3, 0);
    EXPECT_FALSE(mgr.GetSelfSwitch(1, 3));
}

TEST_F(SceneLoad, TransfersGoOnlyToOtherListedMaps) {
    eng::files::MakeDirs(Config::DataLibFolder());
    auto& maps = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    // Map 3 is listed too, so its refusal below comes from being the current map and not from
    // being unknown.
    for (int id : {3, 4}) {
        MapListItemModel item;
        item.MapID = id;
        item.MapPath = MapListItemModel::FileNameFor(id);
        maps.MapList().push_back(item);
    }
    auto other = Map(8, 5);
    other->MapEventList = {Event(1, 6, 4, {Page()}, 8)};
    EventDataServer server;
    // The entry is filled by reference and then saved to disk, where the transfer finds it under
    // the file name listed for id 4.
    server.GetMapInfo(Config::DataLibFolder() + "map4.json") = *other;
    ASSERT_TRUE(server.SaveData());

    map->MapEventList = {Event(1, 1, 1, {Page()})};
    Load();
    // Moved away from its start cell, so the record checked at the end can only come from the save
    // made on leaving.
    mgr.ChangeEventPos(1, 2, 2);
    EXPECT_FALSE(mgr.LoadSceneByID(3));   // the current map
    EXPECT_FALSE(mgr.LoadSceneByID(77));  // not listed
    EXPECT_EQ(mgr.MapID(), 3);
    // Both refusals before this left map 3 in place. A successful transfer changes the map id in
    // the manager and the save together, and the actors are those of the new map.
    EXPECT_TRUE(mgr.LoadSceneByID(4));
    EXPECT_EQ(mgr.MapID(), 4);
    EXPECT_EQ(save->mapID, 4);
    EXPECT_EQ(mgr.scenemap->Width(), 8);
    ASSERT_EQ(mgr.actors.size(), 1u);
    EXPECT_EQ(mgr.actors[0]->position(), EventManager::GetEventPos(6, -4));
    EXPECT_EQ(save->GetEvent(3, 1).pos, 2 + 2 * 6);  // saved on leaving
}

}  // namespace
