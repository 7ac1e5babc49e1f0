// The game camera on a headless 720x1280 screen, frames stepped by hand at
// 1/32 s: the map clamp, the follow, the move and zoom routines, the shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "runtime/actors/CameraBehaviour.h"
#include "support/harness.h"

namespace {

class CameraBehaviourTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        Step(1);  // a frame delta for the routines' first steps
        eng::Node* n = eng::Node::Create("Main Camera");
        cam = n->AddComponent<eng::Camera>();
        cam->isMain = true;
        cb = n->AddComponent<CameraBehaviour>();
        hero = eng::Node::Create("hero");
    }
    // A map of w x h tiles, the hero followed, the zoom applied at once.
    void Map(int w, int h, float size, int roomBelow = 5) {
        cb->Width = w;
        cb->Height = h;
        cb->sceneoffsetH = roomBelow;
        cb->Target = hero;
        cb->SetScale(size, 0);
    }
    eng::Vec3 Cam() const { return cam->node()->position; }

    eng::Camera* cam = nullptr;
    CameraBehaviour* cb = nullptr;
    eng::Node* hero = nullptr;
};

TEST_F(CameraBehaviourTest, ASmallMapKeepsTheCameraOnItsFixedColumnAndRow) {
    hero->position = {3, -7, 0};
    Map(10, 10, 9);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 9);
    // 10.125 units wide > 10; 18 units high > 10 + 5.
    EXPECT_FLOAT_EQ(Cam().x, 5);
    EXPECT_FLOAT_EQ(Cam().y, -8);
    hero->position = {9, -1, 0};
    Step(30);
    EXPECT_FLOAT_EQ(Cam().x, 5);
    EXPECT_FLOAT_EQ(Cam().y, -8);
    // An odd size is off-centre by half a tile, as the integer halves say.
    hero->position = {0, 0, 0};
    Map(9, 9, 9);
    EXPECT_FLOAT_EQ(Cam().x, 4);
    EXPECT_FLOAT_EQ(Cam().y, -7);
}

TEST_F(CameraBehaviourTest, ALargeMapClampsTheFollowAtItsEdges) {
    // Size 4: the view is 4.5 x 8 units.
    struct Case {
        eng::Vec3 hero;
        int roomBelow;
        float x, y;
    } cases[] = {
        {{30, -30, 0}, 5, 30, -31},     // one unit below the hero (the offset)
        {{0, 0, 0}, 5, 2.25f, -4},      // left and top edges
        {{60, -2, 0}, 5, 57.75f, -4},   // right edge
        {{10, -60, 0}, 5, 10, -61},     // five rows of room below the map
        {{10, -60, 0}, 0, 10, -56},     // none in landscape
    };
    for (const Case& c : cases) {
        hero->position = c.hero;
        Map(60, 60, 4, c.roomBelow);
        EXPECT_FLOAT_EQ(Cam().x, c.x) << c.hero.x << "," << c.hero.y;
        EXPECT_FLOAT_EQ(Cam().y, c.y) << c.hero.x << "," << c.hero.y;
        EXPECT_FLOAT_EQ(Cam().z, 0);
    }
    // The late follow reaches the same clamped point without passing it.
    hero->position = {30, -30, 0};
    Map(60, 60, 4);
    hero->position = {59, -30, 0};
    float last = Cam().x;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        EXPECT_GE(Cam().x, last);
        EXPECT_LE(Cam().x, 57.75f);
        last = Cam().x;
    }
    EXPECT_NEAR(Cam().x, 57.75f, 1e-3);
    EXPECT_NEAR(Cam().y, -31, 1e-3);
}

TEST_F(CameraBehaviourTest, SmoothMoveTakesTheGivenFramesAndPlacingAtOnceStopsFollowing) {
    Map(60, 60, 4);
    cb->SetPos({10, -10, 0}, 0);
    EXPECT_FALSE(cb->Target);
    cb->SetPos({16, -10, 0}, 30);
    EXPECT_TRUE(cb->Moving());
    EXPECT_NEAR(Cam().x, 10.2f, 1e-4);  // the first step runs at once
    for (int i = 1; i < 30; ++i) {
        Step(1);
        EXPECT_NEAR(Cam().x, 10 + 0.2f * static_cast<float>(i + 1), 1e-4) << i;
        EXPECT_TRUE(cb->Moving());
    }
    Step(1);
    EXPECT_FALSE(cb->Moving());
    EXPECT_EQ(Cam().x, 16);
    EXPECT_EQ(Cam().y, -10);

    // Placed at once: clamped, and the hero is no longer followed.
    cb->SetFollow(hero, 0);
    cb->SetPos({100, 5, 3}, 0);
    hero->position = {20, -20, 0};
    Step(10);
    EXPECT_FALSE(cb->Target);
    EXPECT_EQ(Cam().x, 57.75f);
    EXPECT_EQ(Cam().y, -4);
    EXPECT_EQ(Cam().z, 0);
}

TEST_F(CameraBehaviourTest, PlacingAtOnceEndsARunningMoveOrZoom) {
    Map(60, 60, 4);
    cb->SetPos({10, -10, 0}, 0);
    cb->SetPos({40, -40, 0}, 30);
    Step(5);
    cb->SetPos({20, -20, 0}, 0);
    EXPECT_FALSE(cb->Moving());
    for (int i = 0; i < 40; ++i) {
        Step(1);
        ASSERT_EQ(Cam().x, 20) << i;
        ASSERT_EQ(Cam().y, -20) << i;
    }

    cb->SetScale(9, 10);
    Step(3);
    cb->SetScale(6, 0);
    EXPECT_FALSE(cb->Zooming());
    for (int i = 0; i < 20; ++i) {
        Step(1);
        ASSERT_EQ(cam->orthographicSize, 6) << i;
    }
}

TEST_F(CameraBehaviourTest, SmoothZoomChangesByEqualStepsAndEndsExactly) {
    hero->position = {30, -30, 0};
    Map(60, 60, 9);
    cb->SetScale(4, 10);
    EXPECT_TRUE(cb->Zooming());
    EXPECT_FLOAT_EQ(cb->zoomspped, 0.5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 8.5f);
    for (int i = 1; i < 10; ++i) {
        Step(1);
        EXPECT_NEAR(cam->orthographicSize, 8.5f - 0.5f * static_cast<float>(i), 1e-5) << i;
    }
    Step(1);
    EXPECT_FALSE(cb->Zooming());
    EXPECT_EQ(cam->orthographicSize, 4);
    // The limits follow the size: at 4 the camera follows the hero again.
    EXPECT_NEAR(Cam().y, -31, 1e-3);

    cb->SetScale(5, 4);  // growing
    Step(10);
    EXPECT_EQ(cam->orthographicSize, 5);

    // Already at the goal: the first step ends the routine, and nothing
    // reads as running afterwards.
    cb->SetScale(5, 4);
    EXPECT_FALSE(cb->Zooming());
    EXPECT_EQ(cb->ZoomSmooth, 0u);
    cb->SetPos(Cam(), 5);
    EXPECT_FALSE(cb->Moving());
    EXPECT_EQ(cb->PosSmooth, 0u);
}

TEST_F(CameraBehaviourTest, ShakeDecaysPerCycleAndReturnsToItsStart) {
    Map(60, 60, 4);
    cb->SetPos({20, -20, 0}, 0);
    cb->StartShake({6, 0, 0}, 0.25f, 6, 0);  // 8 frames a cycle
    EXPECT_TRUE(cb->Shaking());
    std::vector<float> amplitudes;
    int lastCycle = 0;
    int frames = 1;
    Step(1);
    ++frames;
    // A quarter cycle in (two steps of 1/32 s): the full amplitude.
    EXPECT_NEAR(Cam().x, 26, 1e-4);
    while (cb->ShakeSmoth && frames < 100) {
        Step(1);
        ++frames;
        if (cb->curCycle != lastCycle && cb->ShakeSmoth) {
            lastCycle = cb->curCycle;
            amplitudes.push_back(cb->curPositonShake.x);
        }
    }
    EXPECT_EQ(frames, 48);
    EXPECT_FALSE(cb->Shaking());
    EXPECT_EQ(amplitudes, (std::vector<float>{5, 4, 3, 2, 1}));
    EXPECT_EQ(Cam().x, 20);
    EXPECT_EQ(Cam().y, -20);

    // With smooth > 0 the amplitude stays.
    cb->StartShake({6, 0, 0}, 0.25f, 3, 1);  // 24 frames
    for (int i = 0; i < 30; ++i) {
        Step(1);
        if (cb->ShakeSmoth) {
            EXPECT_EQ(cb->curPositonShake.x, 6);
        }
    }
    EXPECT_FALSE(cb->ShakeSmoth);
    EXPECT_EQ(Cam().x, 20);
}

TEST_F(CameraBehaviourTest, AShakeAfterPlacingDoesNotFollowTheOldTargetAgain) {
    hero->position = {30, -30, 0};
    Map(60, 60, 4);
    cb->StartShake({1, 1, 0}, 0.25f, 2, 0);
    Step(20);
    EXPECT_TRUE(cb->Target == hero);  // the followed hero comes back after a shake

    cb->SetPos({10, -10, 0}, 0);
    cb->StartShake({1, 1, 0}, 0.25f, 2, 0);
    Step(20);
    EXPECT_FALSE(cb->Target);
    Step(30);
    EXPECT_EQ(Cam().x, 10);
    EXPECT_EQ(Cam().y, -10);

    // A cycle of no length ends at once instead of counting for ever.
    cb->StartShake({1, 0, 0}, 0, 6, 0);
    EXPECT_FALSE(cb->ShakeSmoth);
    EXPECT_EQ(Cam().x, 10);
}

TEST_F(CameraBehaviourTest, FollowAtOnceKeepsThePlaceRelativeToTheNewTarget) {
    Map(60, 60, 4);
    cb->SetPos({20, -20, 0}, 0);
    eng::Node* other = eng::Node::Create("event");
    other->position = {22, -21, 0};
    cb->SetFollow(other, 0);
    EXPECT_FLOAT_EQ(cb->offset.x, -2);
    EXPECT_FLOAT_EQ(cb->offset.y, 1);
    other->position = {25, -25, 0};
    Step(1);
    EXPECT_FLOAT_EQ(Cam().x, 23);
    EXPECT_FLOAT_EQ(Cam().y, -24);

    cb->SetFollow(hero, 4);  // damped over 4 frames of the current delta
    EXPECT_FLOAT_EQ(cb->DampTime, 4.f / 32.f);
    EXPECT_EQ(cb->offset, (eng::Vec3{0, 0, 0}));
}

}  // namespace

TEST_F(CameraBehaviourTest, AShakeOfNoCyclesLeavesTheCameraWhereItIs) {
    Map(60, 60, 4);
    cb->SetPos({20, -20, 0}, 0);
    for (int count : {0, -3}) {
        cb->StartShake({3, 0, 0}, 0.5f, count, 0);
        EXPECT_FALSE(cb->Shaking()) << count;
        Step(3);
        EXPECT_EQ(Cam().x, 20) << count;
    }
}
