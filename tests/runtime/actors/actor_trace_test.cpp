// Map actors frame by frame at dt = 1/32: routes, turns, blocked steps,
// speeds, jumps with exact landings, autonomous movement, the hero's input,
// the top layer's first step and the enemy's chase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "runtime/actors/EnemyController.h"
#include "runtime/actors/EventController.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/runtime_fixture.h"
#include "runtime/view/SceneMapDraw.h"

using namespace rtest;
using eDir = CharAnimationController::eDir;

namespace {

// 1/32 is exact in binary floating point. At 4 tiles a second a frame moves exactly 0.125, so
// positions can be compared without a tolerance.
constexpr float kDt = 1.f / 32.f;

// Reports the held direction on every query until the test changes it, like a key kept down.
class ScriptedInput : public IDeviceInput {
public:
    InputType held = InputType::NONE;
    InputType dir() const override { return held; }
};

// Builds a route from plain move codes and closes it with one AddModel. That last item is not
// queued as a move: a route of one code gives a queue of size 1. Tests with jumps insert their
// item at the front so that it stays ahead of the closing one.
MoveModel Route(std::vector<int> codes, int loop = 0) {
    MoveModel m;
    m.loop = loop;
    m.moveList.clear();
    for (int c : codes) m.moveList.push_back(MakeCommand<MoveItemModel>(c));
    m.moveList.push_back(MakeCommand<AddModel>());
    return m;
}

class Actors : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // gameRun is static and some tests switch it off, so it is set both here and in TearDown
        // to keep a paused game from reaching another test.
        EventBaseController::gameRun = true;
        map = Map(9, 9);
        view = eng::Node::Create("SceneMapDraw")->AddComponent<SceneMapDraw>();
        view->Initialize(Tiles(), map);
        sprite = eng::Sprite::Create(eng::Texture::Create(32, 48), {0, 0, 32, 48}, {0.5f, 0.2f}, 32);
    }
    void TearDown() override {
        EventBaseController::gameRun = true;
        RuntimeTest::TearDown();
    }
    // Centre of a cell. Rows grow downwards while world y falls, so Cell(3, 4) has x 3.5 and y
    // -4.5; z is the depth that belongs to this y.
    static eng::Vec3 Cell(int x, int y) { return {x + 0.5f, -y - 0.5f, EventBaseController::DepthAt(-y - 0.5f)}; }

    // Creates an actor on a cell and connects its map questions to the fixture: walls come from
    // the view, occupants from the occupancy function, and finished steps go to arrivals.
    template <class T = EventController>
    T* Actor(int x, int y, int speed = 4) {
        eng::Node* n = eng::Node::Create("actor");
        n->SetParent(view->node());
        n->position = Cell(x, y);
        n->AddComponent<eng::SpriteRenderer>();
        T* a = n->AddComponent<T>();
        a->SetSprite(sprite);
        a->SetMoveSpeed(speed);
        SceneMapDraw* v = view;
        a->IsCollionFunc = [v](eng::Vec3 p, eng::Vec3 d) { return v->GetCollisionAtPosition(p, d); };
        // Reads the occupancy member at the time of the call, so a test can replace that function
        // and the actor follows.
        a->IsEventCollion = [this](eng::Vec3 p, int) { return occupancy(p); };
        a->DoEventCheck = [this](eng::Vec3 p, int m) { arrivals.push_back({p, m, frame}); };
        // World y is zero or negative on the map, so -y is compared with the height. The right and
        // bottom edges are already outside.
        a->IsOnMapFunc = [this](eng::Vec3 p) {
            return p.x >= 0 && p.y <= 0 && p.x < map->Width && -p.y < map->Height;
        };
        return a;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so everything that happens in the first frame is stamped 1.
            ++frame;
            Step(1, kDt);
        }
    }
    // Frames until the actor is idle with nothing queued (at most `limit`).
    int FramesUntilIdle(EventBaseController* a, int limit = 200) {
        // Runs at least one frame, so a queued step can start before the state is read. Only the
        // state is looked at: the actor also counts as idle between two queued steps. Returns -1
        // if the limit is reached.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (a->state == 0) return i;
        }
        return -1;
    }

    struct Arrival {
        eng::Vec3 at;
        int mindex, frame;
    };
    std::shared_ptr<MapInfoModel> map;
    SceneMapDraw* view = nullptr;
    std::shared_ptr<eng::Sprite> sprite;
    // By default every cell is free. Of the answers tried in these tests, only 1 blocks a step; 0,
    // 2 and -1 let it pass.
    std::function<int(eng::Vec3)> occupancy = [](eng::Vec3) { return 0; };
    std::vector<Arrival> arrivals;
    int frame = 0;
};

TEST_F(Actors, FaceUpThenStepLeftFrameByFrame) {
    auto* a = Actor(4, 4);
    a->InputMovement(Route({7, 1}));
    Frame();  // the turn takes the frame
    EXPECT_EQ(a->CurrentDir(), eDir::UP);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->position(), Cell(4, 4));
    Frame();  // the step starts and moves at once
    EXPECT_EQ(a->CurrentDir(), eDir::LEFT);
    EXPECT_EQ(a->state, 1);
    // One frame at 4 tiles a second covers 4 / 32 = 0.125 of a cell.
    EXPECT_FLOAT_EQ(a->position().x, 4.5f - 0.125f);
    EXPECT_TRUE(a->isRun());
    Frame(6);
    EXPECT_EQ(a->state, 1);
    EXPECT_TRUE(arrivals.empty());
    Frame();  // eighth frame of the step at 4 tiles a second
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->position(), Cell(3, 4));
    ASSERT_EQ(arrivals.size(), 1u);
    // One frame for the turn and eight for the step give 9.
    EXPECT_EQ(arrivals[0].frame, 9);
    EXPECT_EQ(arrivals[0].at, Cell(3, 4));
    EXPECT_FALSE(a->isRun());
}

TEST_F(Actors, ABlockedStepOnlyTurns) {
    struct Case {
        const char* what;
        bool wall;      // a wall tile on the left
        int occupant;   // what the occupancy answers for the left cell
        bool blocked;
    } cases[] = {
        {"wall", true, 0, true},
        {"solid event", false, 1, true},
        {"passable event", false, 2, false},
        {"nothing", false, 0, false},
        {"the placeholder answer", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes plain floor when the case has no wall, which also removes the wall of an earlier
        // case. The view is initialised again to take in the changed map.
        SetCell(*map, 3, 4, {c.wall ? T(15, 0) : T(0, 0), E, E});
        view->Initialize(Tiles(), map);
        // Only positions with x between 3 and 4, the cell to the left, give the case's answer.
        occupancy = [&](eng::Vec3 p) { return p.x < 4 && p.x > 3 ? c.occupant : 0; };
        auto* a = Actor(4, 4);
        a->InputMovement(Route({1, 3}));
        Frame();
        EXPECT_EQ(a->CurrentDir(), eDir::LEFT);
        EXPECT_EQ(a->state, c.blocked ? 0 : 1);
        if (c.blocked) {
            EXPECT_EQ(a->position(), Cell(4, 4));
            Frame();  // the next code on the next frame
            EXPECT_EQ(a->CurrentDir(), eDir::UP);
            // The blocked code was used up and is not tried again: the actor goes on with code 3,
            // the step up.
            EXPECT_EQ(a->state, 1);
        }
        a->node()->Destroy();
    }
}

TEST_F(Actors, TurnAndStepCodes) {
    // Codes 8 and 9 turn left and right as seen by the actor, so 8 takes a character facing down
    // to the right of the screen. Code 10 turns round, 16 steps forward, and 17 steps back without
    // changing the facing. A positive dy means a lower row.
    struct Case {
        const char* what;
        eDir start;
        std::vector<int> codes;
        eDir facing;
        int dx, dy;  // cells moved
    } cases[] = {
        {"four left turns", eDir::DOWN, {8, 8, 8, 8}, eDir::DOWN, 0, 0},
        {"left turn from down", eDir::DOWN, {8}, eDir::RIGHT, 0, 0},
        {"right turn from down", eDir::DOWN, {9}, eDir::LEFT, 0, 0},
        {"left then right", eDir::LEFT, {8, 9}, eDir::LEFT, 0, 0},
        {"four right turns", eDir::UP, {9, 9, 9, 9}, eDir::UP, 0, 0},
        {"turn round", eDir::RIGHT, {10}, eDir::LEFT, 0, 0},
        {"face codes", eDir::DOWN, {6, 5, 4, 7}, eDir::UP, 0, 0},
        {"back a step keeps the facing", eDir::RIGHT, {17}, eDir::RIGHT, -1, 0},
        {"forward after turning round", eDir::UP, {10, 16}, eDir::DOWN, 0, 1},
        {"step codes", eDir::DOWN, {0, 2, 2}, eDir::RIGHT, 2, 1},
        {"unknown codes do nothing", eDir::LEFT, {-3, 1000}, eDir::LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = Actor(4, 4);
        a->SetCurrentDir(c.start);
        a->InputMovement(Route(c.codes));
        // The longest route here is three steps of 8 frames, so 100 frames only end a route that
        // hangs.
        for (int i = 0; i < 100 && a->isRun(); ++i) Frame();
        EXPECT_FALSE(a->isRun());
        EXPECT_EQ(a->CurrentDir(), c.facing);
        EXPECT_EQ(a->position(), Cell(4 + c.dx, 4 + c.dy));
        a->node()->Destroy();
    }
}

TEST_F(Actors, SpeedAndFrequencyCodes) {
    auto* a = Actor(1, 1, 1);
    // Code 23 sets the speed to 5 and uses a frame of its own before the step of code 2 begins.
    a->InputMovement(Route({23, 2}));
    Frame();  // speed 5
    EXPECT_EQ(a->MoveSpeed(), 5);
    // 0.2 s a step: 6.4 frames of 1/32 s, so the seventh frame arrives.
    EXPECT_EQ(FramesUntilIdle(a), 7);
    EXPECT_EQ(a->position(), Cell(2, 1));
    // Codes 28 and 24 set opposite ends of the frequency, one code a frame: first 0.2, then 4.
    a->InputMovement(Route({28, 24}));
    Frame();
    EXPECT_FLOAT_EQ(a->MoveFrequency, 0.2f);
    Frame();
    EXPECT_FLOAT_EQ(a->MoveFrequency, 4.f);
}

TEST_F(Actors, JumpOnTheSpotLandsExactlyAfterAboutTwentyOneFrames) {
    auto* a = Actor(4, 4);
    MoveModel r = Route({});
    r.moveList.insert(r.moveList.begin(), MakeCommand<JumpItemModel>(0, 0));
    a->InputMovement(r);
    std::vector<float> z;
    int frames = 0;
    for (; frames < 60; ++frames) {
        Frame();
        if (a->state == 0) break;
        z.push_back(a->position().z);
        // In the air the actor's z stays 0.2 below the ground depth for its current y, so the
        // depth follows the arc.
        EXPECT_FLOAT_EQ(a->position().z, EventBaseController::DepthAt(a->position().y) - 0.2f);
    }
    // The loop breaks before its counter goes up on the landing frame, hence the added 1.
    EXPECT_EQ(frames + 1, 21);
    EXPECT_EQ(a->position(), Cell(4, 4));
    EXPECT_TRUE(arrivals.empty());  // a landing reports nothing
}

TEST_F(Actors, JumpsLandOnTheirOffsetOverWallsAndNeverOffTheMap) {
    // Here dy counts upwards, against the row numbers: from row 4 a dy of 2 lands on row 2, and -1
    // on row 5. The refused jumps would reach column 7 + 3 = 10 and row 4 - 5 = -1 on a map
    // numbered 0 to 8.
    struct Case {
        const char* what;
        int fromX, dx, dy;
        int toX, toY;
    } cases[] = {
        {"three right over walls", 2, 3, 0, 5, 4},
        {"two up", 4, 0, 2, 4, 2},
        {"diagonal", 4, -2, -1, 2, 5},
        {"off the right edge: nothing", 7, 3, 0, 7, 4},
        {"off the top: nothing", 4, 0, 5, 4, 4},
    };
    // All of row 3 is walled, as are columns 3 and 4 of row 4. The jump up and the jump right must
    // cross walls, while their landing cells stay free.
    for (int x = 0; x < 9; ++x) SetCell(*map, x, 3, {T(15, 0), E, E});
    SetCell(*map, 3, 4, {T(15, 0), E, E});
    SetCell(*map, 4, 4, {T(15, 0), E, E});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->Initialize(Tiles(), map);
        auto* a = Actor(c.fromX, 4);
        // The step right is queued behind the jump. The checks are made before it starts, so it
        // does not alter the expected cell.
        MoveModel r = Route({2});
        r.moveList.insert(r.moveList.begin(), MakeCommand<JumpItemModel>(c.dx, c.dy));
        a->InputMovement(r);
        Frame();
        // A refused jump is listed with its own starting cell as the target; every case starts in
        // row 4.
        const bool refused = c.toX == c.fromX && c.toY == 4;
        if (refused) {
            EXPECT_EQ(a->state, 0);
            EXPECT_EQ(a->position(), Cell(c.fromX, 4));
            a->node()->Destroy();
            continue;
        }
        EXPECT_EQ(a->state, 2);
        // Stops on the landing frame, when the state leaves 2 and the actor has to be exactly on
        // its cell.
        for (int i = 0; i < 60 && a->state == 2; ++i) Frame();
        EXPECT_EQ(a->position(), Cell(c.toX, c.toY));
        a->node()->Destroy();
    }
}

TEST_F(Actors, JumpCodesWithoutAnOffsetAreIgnored) {
    auto* a = Actor(4, 4);
    // Each of the two codes takes a frame without any effect, so the step right begins on the
    // third.
    a->InputMovement(Route({29, 35, 2}));  // plain move items with jump codes
    a->Move(29);
    EXPECT_TRUE(a->jumpQueue.empty());
    Frame(2);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->position(), Cell(4, 4));
    Frame();
    EXPECT_EQ(a->state, 1);  // the step right
    EXPECT_EQ(a->CurrentDir(), eDir::RIGHT);
}

TEST_F(Actors, ANewRouteBringsItsOwnJumpOffsets) {
    auto* a = Actor(4, 4);
    MoveModel first = Route({});
    first.moveList.insert(first.moveList.begin(), MakeCommand<JumpItemModel>(-3, 0));
    a->InputMovement(first);
    MoveModel second = Route({});
    second.moveList.insert(second.moveList.begin(), MakeCommand<JumpItemModel>(2, 0));
    // The second route replaces the first before any frame has run. Had the offset of -3 stayed
    // queued, the jump would go left instead of ending on 4 + 2 = 6.
    a->InputMovement(second);
    for (int i = 0; i < 60 && (a->isRun()); ++i) Frame();
    EXPECT_EQ(a->position(), Cell(6, 4));
}

TEST_F(Actors, LoopingRouteKeepsRunningAndAPlainOneEnds) {
    auto* a = Actor(4, 4);
    a->InputMovement(Route({2, 1}, 1));
    // 80 frames hold ten steps of 8 frames. isRun has to stay true on the frames between steps and
    // at the turn of the loop as well.
    for (int i = 0; i < 80; ++i) {
        Frame();
        ASSERT_TRUE(a->isRun()) << "frame " << i;
    }
    auto* b = Actor(2, 2);
    b->InputMovement(Route({2, 1}));
    EXPECT_TRUE(b->isRun());
    EXPECT_EQ(FramesUntilIdle(b), 8);
    EXPECT_TRUE(b->isRun());  // the second code is still queued
    EXPECT_EQ(FramesUntilIdle(b), 8);
    EXPECT_FALSE(b->isRun());
    EXPECT_EQ(b->position(), Cell(2, 2));
}

TEST_F(Actors, NothingMovesWhileTheGameStands) {
    auto* a = Actor(4, 4);
    a->runani = true;
    a->InputMovement(Route({2}));
    EventBaseController::gameRun = false;
    Frame(10);
    EXPECT_EQ(a->position(), Cell(4, 4));
    // The code is still queued, so a pause delays the route and does not drop it.
    EXPECT_EQ(a->_moveQueue.size(), 1u);
    EXPECT_FALSE(a->manimCtrl->IsAnimated);
    EventBaseController::gameRun = true;
    Frame();
    EXPECT_EQ(a->state, 1);
    EXPECT_TRUE(a->manimCtrl->IsAnimated);
}

TEST_F(Actors, WithoutAGraphicTheQueueWaits) {
    auto* a = Actor(4, 4);
    a->SetSprite(nullptr);
    a->InputMovement(Route({2}));
    Frame(5);
    // An actor without a sprite keeps its code and starts the step once it gets a graphic.
    EXPECT_EQ(a->_moveQueue.size(), 1u);
    a->SetSprite(sprite);
    Frame();
    EXPECT_EQ(a->state, 1);
}

TEST_F(Actors, HeroHeldRightStepsTileAfterTile) {
    ScriptedInput input;
    auto* hero = Actor<PlayerController>(1, 1);
    EXPECT_EQ(hero->mindex, -1);
    EXPECT_EQ(EventBaseController::Player(), hero);
    // The hero is given the address of a local object, which has to live as long as frames are
    // stepped.
    hero->RegisterInput(&input);
    input.held = InputType::RIGHT;
    Frame();
    EXPECT_EQ(hero->state, 1);
    // Together with the frame above this makes the 8 frames of one cell.
    Frame(7);
    EXPECT_EQ(hero->position(), Cell(2, 1));
    EXPECT_EQ(hero->state, 0);
    Frame();  // the next step starts on the frame after the arrival
    EXPECT_EQ(hero->state, 1);
    Frame(7);
    EXPECT_EQ(hero->position(), Cell(3, 1));
    input.held = InputType::NONE;
    Frame(10);
    EXPECT_EQ(hero->position(), Cell(3, 1));
    struct Case {
        InputType in;
        eDir facing;
    } cases[] = {{InputType::UP, eDir::UP}, {InputType::DOWN, eDir::DOWN}, {InputType::LEFT, eDir::LEFT}};
    for (const Case& c : cases) {
        input.held = c.in;
        Frame();
        EXPECT_EQ(hero->CurrentDir(), c.facing);
        input.held = InputType::NONE;
        // The direction was held for one frame, which began a step. Eight more let it finish, so
        // the next case starts from standing.
        Frame(8);
    }
}

TEST_F(Actors, ApproachEveryFrequencyAndNotWhilePaused) {
    auto* hero = Actor<PlayerController>(1, 4);
    (void)hero;
    auto* a = Actor(7, 4);
    a->MoveType = 2;
    a->MoveFrequency = 4;
    std::vector<int> startFrames;
    int lastState = 0;
    // 288 frames cover starts at 1, 129 and 257; a fourth would come at 385. Three steps take the
    // actor from column 7 to column 4.
    for (int i = 0; i < 32 * 9; ++i) {
        Frame();
        // Records only the change from standing to walking, so each step counts once.
        if (a->state == 1 && lastState == 0) startFrames.push_back(frame);
        lastState = a->state;
    }
    // The first at once (game time past 0), then every 4 s = 128 frames.
    ASSERT_EQ(startFrames.size(), 3u);
    EXPECT_EQ(startFrames[0], 1);
    EXPECT_EQ(startFrames[1] - startFrames[0], 128);
    EXPECT_EQ(startFrames[2] - startFrames[1], 128);
    EXPECT_EQ(a->position(), Cell(4, 4));
    EventBaseController::gameRun = false;
    // 256 frames are twice the 4 s interval, enough for two more steps if the pause did not hold
    // them back.
    Frame(32 * 8);
    EXPECT_EQ(a->position(), Cell(4, 4));
}

TEST_F(Actors, TopLayerActorsFirstStepTakesTheNormalTime) {
    auto* a = Actor(4, 4);
    a->SetTopLayer(true);
    EXPECT_FLOAT_EQ(a->position().z, -9);
    EXPECT_EQ(a->GetComponent<eng::SpriteRenderer>()->sortingOrder, EventBaseController::kTopLayerOrder);
    a->InputMovement(Route({0}));
    // The actor starts at z -9, far from the depth of its target cell. That distance must not
    // lengthen the step, which takes the usual 8 frames at speed 4 and also brings the actor down
    // from the top layer.
    EXPECT_EQ(FramesUntilIdle(a), 8);
    EXPECT_EQ(a->position(), Cell(4, 5));
    EXPECT_FALSE(a->onTopLayer());
    EXPECT_EQ(a->GetComponent<eng::SpriteRenderer>()->sortingOrder, 0);
}

TEST_F(Actors, FacingTheHeroPrefersVerticalOnTies) {
    auto* hero = Actor<PlayerController>(4, 4);
    // The numbers are directions: 0 down, 1 left, 2 right, 3 up. From (6, 2) the hero at (4, 4) is
    // two cells away on both axes, so the vertical answer 0 wins. On the hero's own cell the
    // result is 0, with 3 as its opposite.
    struct Case {
        int x, y;
        int face, back;
    } cases[] = {
        {6, 4, 1, 2}, {2, 4, 2, 1}, {4, 1, 0, 3}, {4, 7, 3, 0}, {6, 2, 0, 3}, {2, 6, 3, 0}, {4, 4, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto* a = Actor(c.x, c.y);
        EXPECT_EQ(a->FacePlayer(), c.face);
        EXPECT_EQ(a->BackPlayer(), c.back);
        a->node()->Destroy();
    }
    (void)hero;
}

TEST_F(Actors, EnemyChasesInsideFiveAndStrikesEveryTwoSeconds) {
    auto* hero = Actor<PlayerController>(1, 4);
    auto* far = Actor<EnemyController>(6, 4);  // exactly 5 away
    far->InputMovement(Route({3, 0}, 1));
    Frame();
    // A distance of exactly 5 does not start the chase, and the looping route is left as it was.
    EXPECT_FALSE(far->FlowP);
    EXPECT_TRUE(far->loop);
    far->node()->Destroy();

    int strikes = 0;
    auto* e = Actor<EnemyController>(5, 4);  // 4 away
    e->onAttack = [&](EnemyController&) { ++strikes; };
    e->InputMovement(Route({3, 0}, 1));
    // Fixes the next three random draws, so the frames that follow do not depend on chance.
    eng::Random::Get().QueueUnit({0.9, 0.9, 0.9});
    Frame();
    EXPECT_TRUE(e->FlowP);
    // Starting the chase ends the looping route given above.
    EXPECT_FALSE(e->loop);
    EXPECT_EQ(e->CurrentDir(), eDir::LEFT);
    // The strike comes on the first frame within 1.2, even in the middle of a step.
    float before = 0, seen = 0;
    for (int i = 0; i < 200 && strikes == 0; ++i) {
        before = seen;
        // Measured before the frame runs. When the loop ends, seen is the distance the striking
        // frame began with and before is that of one frame earlier, so the two enclose the strike
        // distance.
        seen = e->position().x - hero->position().x;
        Frame();
    }
    ASSERT_EQ(strikes, 1);
    EXPECT_GT(before, EnemyController::kStrikeDistance);
    EXPECT_LE(seen, EnemyController::kStrikeDistance);
    int since = 0;
    for (; since < 10 && e->state != 0; ++since) Frame();
    EXPECT_EQ(e->position(), Cell(2, 4));  // the step it was on still ends on its cell
    // The frames already spent on finishing the step are subtracted, which makes 62 in all since
    // the strike. Three more reach 65, past the 64 frames of 2 s.
    Frame(62 - since);  // under 2 s (64 frames) after the first strike
    EXPECT_EQ(strikes, 1);
    Frame(3);
    EXPECT_EQ(strikes, 2);
    e->Dead();
    // 80 frames exceed the 64 between strikes, so a living enemy would have struck again.
    Frame(80);
    EXPECT_EQ(strikes, 2);
    EXPECT_FALSE(e->HasGraphic());
    (void)hero;
}

}  // namespace

namespace {

// The move queue keeps its order through wrap-around and growth, and keeps
// its storage once grown.
TEST(ReuseQueueTest, OrderSurvivesWrapAndGrowth) {
    struct Case {
        // Moves the head away from the start of the storage, so later items can run past its end
        // and begin again at the front.
        int prefill;  // pushed and popped first, so the head sits mid-buffer
        int count;    // then pushed in one go
    } cases[] = {{0, 3}, {5, 8}, {7, 9}, {6, 20}, {0, 8}, {3, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prefill) + "+" + std::to_string(c.count));
        ReuseQueue<int> q;
        // -1 is not among the values pushed later, so a leftover slot would be noticed.
        for (int i = 0; i < c.prefill; ++i) q.push_back(-1);
        for (int i = 0; i < c.prefill; ++i) q.pop_front();
        EXPECT_TRUE(q.empty());
        for (int i = 0; i < c.count; ++i) q.push_back(i);
        ASSERT_EQ(q.size(), static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            // The index counts from the current front, not from the start of the storage.
            EXPECT_EQ(q[static_cast<size_t>(i)], i);
        }
        for (int i = 0; i < c.count; ++i) {
            ASSERT_FALSE(q.empty());
            EXPECT_EQ(q.front(), i);
            q.pop_front();
        }
        EXPECT_TRUE(q.empty());
    }
    ReuseQueue<std::array<int, 2>> j;
    j.push_back({3, -1});
    j.push_back({0, 0});
    j.clear();
    EXPECT_TRUE(j.empty());
    // After clear() the next item pushed has to be the front, with nothing left of the two earlier
    // pairs.
    j.push_back({1, 2});
    EXPECT_EQ(j.front()[0], 1);
    EXPECT_EQ(j.front()[1], 2);
}

}  // namespace
