/*
 * Checks the screen and world corners that CommonConst derives from the main camera, and the test
 * for a circle leaving the visible area. The fixture sets a portrait screen and an off-centre
 * camera, so a result that ignored the camera position would show.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "shell/utils/CommonConst.h"
#include "support/harness.h"

namespace {

class CommonConstTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseHeadless(720, 1280);
        eng::Node* n = eng::Node::Create("Main Camera");
        n->position = {1, 2, -10};
        cam = n->AddComponent<eng::Camera>();
        cam->isMain = true;
        // This is half the visible height: 18 units high, and 18 * 720 / 1280 = 10.125 wide.
        // Around (1, 2) the view spans x from -4.0625 to 6.0625 and y from -7 to 11.
        cam->orthographicSize = 9;  // 10.125 x 18 units
    }
    eng::Camera* cam = nullptr;
};

TEST_F(CommonConstTest, CornersOfScreenAndWorld) {
    EXPECT_EQ(CommonConst::ScreenLTPos(), (eng::Vec2{0, 1280}));
    EXPECT_EQ(CommonConst::ScreenRBPos(), (eng::Vec2{720, 0}));
    EXPECT_EQ(CommonConst::ScreenCenterPos(), (eng::Vec2{360, 640}));
    EXPECT_NEAR(CommonConst::WorldLTPos().x, 1 - 5.0625f, 1e-4);
    EXPECT_NEAR(CommonConst::WorldLTPos().y, 11, 1e-4);
    EXPECT_NEAR(CommonConst::WorldRBPos().x, 1 + 5.0625f, 1e-4);
    EXPECT_NEAR(CommonConst::WorldRBPos().y, -7, 1e-4);
    EXPECT_NEAR(CommonConst::WorldCenterPos().x, 1, 1e-4);
    EXPECT_NEAR(CommonConst::WorldCenterPos().y, 2, 1e-4);
    // Fixed at first use: moving the camera changes nothing.
    cam->node()->position = {100, 100, 0};
    EXPECT_NEAR(CommonConst::WorldCenterPos().x, 1, 1e-4);
}

TEST_F(CommonConstTest, IsBeyond) {
    struct Case {
        eng::Vec3 pos;
        float radius;
        bool beyond;
    };
    // On the right, 5.5 + 0.5 = 6.0 stays inside 6.0625 while 5.6 + 0.5 = 6.1 doesn't.
    const Case cases[] = {
        {{1, 2, 0}, 1, false},          {{1, 2, 0}, 5.0625f, true},  // touching counts
        {{5.5f, 2, 0}, 0.5f, false},    {{5.6f, 2, 0}, 0.5f, true},
        {{1, 10.4f, 0}, 0.5f, false},   {{1, -6.6f, 0}, 0.5f, true}, {{-3.9f, 2, 5}, 0.1f, false}, {{-4, 2, 5}, 0.1f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonConst::IsBeyond(c.pos, c.radius), c.beyond) << c.pos.x << "," << c.pos.y << " r " << c.radius;
}

}  // namespace
