/*
 * Covers how the user interface fits itself to a device: lowering the render resolution, centring
 * the design, building the root and its layers, deciding on tablet or phone, and setting up the
 * cameras. Most tests pick a headless screen size first and then create the component or root,
 * because size and stored preferences are read at that moment. Several results are cached in
 * preferences or singletons, so tests reset the engine or delete a key to get a fresh answer.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/ScreenSetResolution.h"
#include "shell/ui/SystemInfoExtension.h"
#include "shell/ui/UIRoot.h"
#include "support/harness.h"
#include "support/input_helpers.h"
#include "ui/button.h"
#include "ui/stage.h"

using Framework2017::UIRoot;

namespace {

// outW and outH count just where lowered is true; the other rows leave them at 0 and they are not
// compared.
struct ResolutionCase {
    int w, h;
    bool lowered;
    int outW, outH;
};

// The side that reaches the design size first sets the scale. For 1100 x 1920 that is the height:
// 1280 / 1920 * 1100 is 733.3, cut to 733 and then to the even 732. Fixing the width at 720
// instead would leave the height short of 1280.
TEST(ScreenSetResolution, LowersLargeScreensKeepingTheirAspect) {
    const ResolutionCase cases[] = {
        {1080, 1920, true, 720, 1280},  // exactly the design's aspect
        {1080, 2340, true, 720, 1560},  // narrower: width 720
        {1440, 3040, true, 720, 1520},
        {1100, 1920, true, 732, 1280},  // wider: height 1280, 733 made even
        {1600, 2560, true, 800, 1280},
        {720, 1280, false, 0, 0},       // the design itself: nothing stored
        {480, 800, false, 0, 0},        // smaller than the design
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ScreenSetResolution::Compute(c.w, c.h, w, h), c.lowered) << c.w << "x" << c.h;
        if (c.lowered) {
            EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
            EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
        }
    }
}

class ShellRootTest : public qtest::EngineTest {
public:
    void TearDown() override {
        // The metrics source is static and outlives the engine, so it is cleared here to keep one
        // test's screen out of the next.
        SystemInfoExtension::SetMetricsSource(nullptr);
        qtest::EngineTest::TearDown();
    }
};

// Adding the component must lower the resolution by itself: 1080 x 2340 times 2/3 is 720 x 1560,
// checked before a single frame has run.
TEST_F(ShellRootTest, StartUpCountsAsAResumeSoTheFirstFrameIsLowered) {
    UseHeadless(1080, 2340);
    auto* n = eng::Node::Create("Start");
    auto* res = n->AddComponent<ScreenSetResolution>();
    EXPECT_EQ(res->scaleWidth, 720);
    EXPECT_EQ(res->scaleHeight, 1560);
    auto* b = eng::Engine::Get().backend();
    EXPECT_EQ(b->width(), 720);
    EXPECT_EQ(b->height(), 1560);

    // The root view made now centres the design in a 720 x 1560 view.
    UIRoot::Instance()->RootView();
    EXPECT_FLOAT_EQ(ui::Root::Get()->width(), 720);
    EXPECT_FLOAT_EQ(ui::Root::Get()->height(), 1560);
    EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 0);
    // Half of the spare height: (1560 - 1280) / 2.
    EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 140);
    Step(1);
    EXPECT_EQ(Frame().height, 1560);

    // A resume applies the stored values again.
    b->SetRenderResolution(1080, 2340);
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    EXPECT_EQ(b->width(), 720);
    EXPECT_EQ(b->height(), 1560);
}

TEST_F(ShellRootTest, DesignSizedScreenKeepsItsResolution) {
    UseHeadless(720, 1280);
    auto* res = eng::Node::Create("Start")->AddComponent<ScreenSetResolution>();
    // Zero in both fields means that nothing was stored.
    EXPECT_EQ(res->scaleWidth, 0);
    EXPECT_EQ(res->scaleHeight, 0);
    EXPECT_EQ(eng::Engine::Get().backend()->width(), 720);
}

// The offset is half of what the view has beyond 720 x 1280 on each axis, so the square view gives
// (1280 - 720) / 2 = 280 across and 0 down. It is plain arithmetic and needs no engine.
TEST(UIRootLeftTop, CentresTheDesignInTheView) {
    struct Case {
        float w, h, x, y;
    } cases[] = {
        {720, 1280, 0, 0},     // exactly 16:9
        {720, 1560, 0, 140},   // taller
        {800, 1280, 40, 0},    // wider
        {720, 1520, 0, 120},
        {1280, 1280, 280, 0},  // square
    };
    for (const auto& c : cases) {
        eng::Vec2 p = UIRoot::LeftTopFor(c.w, c.h);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.w << "x" << c.h;
    }
}

TEST_F(ShellRootTest, OneRootWithThreeLayersInOrder) {
    UseHeadless(720, 1280);
    // A leftover object of the same name goes first.
    eng::Node* stale = eng::Node::Create("UIRoot");
    // Taken before Instance() runs, since the stale node is gone when that call returns, without
    // waiting for a frame.
    eng::Handle<eng::Node> staleH(stale);
    UIRoot* a = UIRoot::Instance();
    EXPECT_FALSE(staleH);
    EXPECT_EQ(UIRoot::Instance(), a);
    EXPECT_TRUE(a->node()->survivesSceneLoads());

    ui::Component* rootView = a->RootView();
    EXPECT_EQ(rootView->name(), "K_RootView");
    EXPECT_EQ(rootView->parent(), ui::Root::Get());
    // The sorting orders, not the order of creation, decide the place among the children; the gaps
    // leave room for values in between.
    EXPECT_EQ(a->NormalRoot()->sortingOrder(), 0);
    EXPECT_EQ(a->FixedRoot()->sortingOrder(), 500);
    EXPECT_EQ(a->PopupRoot()->sortingOrder(), 1000);
    EXPECT_EQ(a->PopupRoot()->name(), "PopupRoot");
    // Made in any order, they are drawn normal, fixed, popup.
    ASSERT_EQ(rootView->numChildren(), 3);
    EXPECT_EQ(rootView->GetChildAt(0), a->NormalRoot());
    EXPECT_EQ(rootView->GetChildAt(1), a->FixedRoot());
    EXPECT_EQ(rootView->GetChildAt(2), a->PopupRoot());
    // Asked again, the same objects.
    EXPECT_EQ(UIRoot::Instance()->FixedRoot(), a->FixedRoot());
    EXPECT_EQ(rootView->numChildren(), 3);

    auto* v = ui::New<ui::Component>();
    a->PushPopupView(v);
    EXPECT_EQ(v->parent(), a->PopupRoot());
    // (360, 640) is the middle of the 720 x 1280 view.
    EXPECT_FLOAT_EQ(v->x(), 360);
    EXPECT_FLOAT_EQ(v->y(), 640);
    EXPECT_FLOAT_EQ(v->width(), 720);
    // The handle shows whether popping disposed of the view; v itself must not be touched after
    // that.
    ui::Handle<ui::Object> vh(v);
    a->PopPopupView(true);
    EXPECT_FALSE(vh);
}

TEST_F(ShellRootTest, TabletIsADiagonalAboveSixAndAHalfInchesAndTheAnswerIsCached) {
    // 1000 x 2400 pixels at 400 dpi: 2.5 by 6 inches, a diagonal of 6.5 exactly.
    SystemInfoExtension::SetMetricsSource([] { return std::optional<ScreenMetrics>(ScreenMetrics{1000, 2400, 400}); });
    // The limit itself is not a tablet: the square root of 2.5 * 2.5 + 6 * 6 is exactly 6.5, and
    // the diagonal has to be greater.
    EXPECT_FALSE(SystemInfoExtension::IsFalt());
    // The default of -1 tells a stored "no" (0) from no stored answer.
    EXPECT_EQ(eng::Prefs::GetInt("IsFlat", -1), 0);

    // The stored answer decides later starts even when the screen now measures larger.
    eng::Prefs::Reload();
    // 8 by 12.8 inches, a diagonal of about 15, so a new measurement would say tablet.
    SystemInfoExtension::SetMetricsSource([] { return std::optional<ScreenMetrics>(ScreenMetrics{1600, 2560, 200}); });
    EXPECT_FALSE(SystemInfoExtension::IsFalt());

    // Without the key the screen is measured again, and the new answer is stored.
    eng::Prefs::DeleteKey("IsFlat");
    EXPECT_TRUE(SystemInfoExtension::IsFalt());
    EXPECT_EQ(eng::Prefs::GetInt("IsFlat", -1), 1);
    // One more pixel across gives 2.5025 inches, just enough to pass the limit.
    EXPECT_TRUE(SystemInfoExtension::IsTabletScreen({1001, 2400, 400}));
    EXPECT_FALSE(SystemInfoExtension::IsTabletScreen({1000, 2400, 400}));
}

TEST_F(ShellRootTest, DesktopIsNotATabletUnlessThePreferenceSaysSo) {
    UseHeadless(720, 1280);
    EXPECT_FALSE(SystemInfoExtension::IsFalt());
    UIRoot::Instance();
    EXPECT_EQ(ui::Root::Get()->designWidth(), 720);
    EXPECT_EQ(ui::Root::Get()->designHeight(), 1280);

    // The root takes its design size when it is created, so the second half needs a new engine,
    // with the preference set before Instance() is called.
    eng::Engine::Reset();
    UseHeadless(720, 1280);
    eng::Prefs::SetInt("IsFlat", 1);
    EXPECT_TRUE(SystemInfoExtension::IsFalt());
    UIRoot::Instance();
    // A tablet gets a 1920-wide design in place of the 720-wide one.
    EXPECT_EQ(ui::Root::Get()->designWidth(), 1920);
}

// "null" has four characters, as many as the accepted "abcd", so it is refused for its value;
// "abc" is refused for its length.
TEST_F(ShellRootTest, DeviceIdentifierIsReadOnceAndKept) {
    for (const char* bad : {"", "null", "abc"}) {
        eng::Prefs::SetString("DeviceUniqueIdentifierID", bad);
        std::string id = SystemInfoExtension::DeviceUniqueIdentifier();
        // The new id has to pass the same length rule, or it would be replaced again on the next
        // call.
        EXPECT_GT(id.size(), 3u) << bad;
        EXPECT_EQ(eng::Prefs::GetString("DeviceUniqueIdentifierID"), id);
        EXPECT_EQ(SystemInfoExtension::DeviceUniqueIdentifier(), id);
    }
    eng::Prefs::SetString("DeviceUniqueIdentifierID", "abcd");
    EXPECT_EQ(SystemInfoExtension::DeviceUniqueIdentifier(), "abcd");
}

TEST_F(ShellRootTest, MiniCameraDrawsLayerEightOnAHalfBandAndStartsOff) {
    UseHeadless(720, 1280);
    auto* mainNode = eng::Node::Create("Main Camera");
    auto* main = mainNode->AddComponent<eng::Camera>();
    main->isMain = true;
    // Set before Cameras is first used, because this is the position that ResetMain returns to.
    mainNode->position = {3, 4, -10};

    eng::Camera* mini = Cameras::mini();
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->node()->name(), "MiniCamera");
    EXPECT_FALSE(mini->enabled());
    // Layer 8 as a bit mask is 256, with no other layer in it.
    EXPECT_EQ(mini->cullingMask, 1u << 8);
    // The band runs from 0.423 to 0.923 of the screen height.
    EXPECT_FLOAT_EQ(mini->viewport.y, 0.423f);
    EXPECT_FLOAT_EQ(mini->viewport.h, 0.5f);
    EXPECT_EQ(Cameras::main(), main);
    EXPECT_FLOAT_EQ(main->orthographicSize, 9);

    // Position and both sizes are moved away from their starting values, so the checks below can
    // pass only if the resets really write them.
    mainNode->position = {50, 60, -10};
    main->orthographicSize = 3;
    mini->orthographicSize = 12;
    Cameras::ResetMain();
    EXPECT_FLOAT_EQ(mainNode->position.x, 3);
    EXPECT_FLOAT_EQ(main->orthographicSize, 9);
    // Also brings the mini camera back from 12 to 5, which is checked after this call and not
    // after ResetMain.
    Cameras::Reset();
    EXPECT_FLOAT_EQ(mini->orthographicSize, 5);
}

// Scripted input aims in design pixels: a tap there lands on the object a
// screen placed there, whatever the screen's size and letterbox.
TEST_F(ShellRootTest, DesignPointsMapToWhereTouchesArrive) {
    struct Case {
        int w, h;
        float sx, sy;  // stage point of the design point (100, 200)
    } cases[] = {
        {720, 1280, 100, 200},   // the design itself
        {1080, 1920, 150, 300},  // scaled by 1.5
        {800, 1280, 140, 200},   // wider: a 40-pixel letterbox on the left
        {720, 1560, 100, 340},   // taller: 140 above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // The root is a singleton, so each screen size needs a new engine to get its own root and
        // offset.
        eng::Engine::Reset();
        UseHeadless(c.w, c.h);
        UIRoot* root = UIRoot::Instance();
        root->RootView();  // the letterbox offset is the root view's
        auto* button = ui::New<ui::Button>();
        button->SetSize(40, 40);
        // At 40 x 40 the button covers 80 to 120 by 180 to 220 in design pixels, which puts its
        // middle on the tapped point (100, 200).
        button->SetXY(UIRoot::lefttop.x + 80, UIRoot::lefttop.y + 180);
        root->NormalRootAddChild(button);
        int clicks = 0;
        button->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++clicks; });
        eng::Vec2 p = UIRoot::DesignToStage({100, 200});
        EXPECT_FLOAT_EQ(p.x, c.sx);
        EXPECT_FLOAT_EQ(p.y, c.sy);
        qtest::Tap(p);
        EXPECT_EQ(clicks, 1);
        // Just outside the button in design pixels is outside on the stage too.
        qtest::Tap(UIRoot::DesignToStage({79, 200}));
        // 79 is one pixel left of the button and 221 one below its lower edge, so the click count
        // must stay at 1.
        qtest::Tap(UIRoot::DesignToStage({100, 221}));
        EXPECT_EQ(clicks, 1);
    }
}

}  // namespace
