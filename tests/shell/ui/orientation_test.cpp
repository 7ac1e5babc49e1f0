// Turning the screen between portrait and landscape at run time: headless,
// and once in a real window under Xvfb.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "shell/ui/ScreenSetResolution.h"
#include "shell/ui/UIRoot.h"
#include "support/harness.h"
#include "ui/graph.h"
#include "ui/stage.h"

using Framework2017::UIRoot;

namespace {

class Orientation : public qtest::EngineTest {};

// Turns the screen to landscape, repeats the turn, then turns back, checking render target, design
// size, layers and offset on the way. The second case is taller than the design, so its margin
// must move from top to side and back.
TEST_F(Orientation, TurnsTheTargetTheDesignTheLayersAndLeftTop) {
    struct Case {
        int screenW, screenH;
        float portraitLeftTopY;
    };
    // 140 is half of the height left over by the design: (1560 - 1280) / 2.
    const Case cases[] = {{720, 1280, 0}, {720, 1560, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenH);
        // Starts each case from a fresh engine, so the root is built for this case's screen size.
        eng::Engine::Reset();
        UseHeadless(c.screenW, c.screenH);
        UIRoot* r = UIRoot::Instance();
        // Asking for a layer builds the root view, which lefttop depends on.
        r->NormalRoot();
        EXPECT_FALSE(UIRoot::IsLandscape());
        EXPECT_FLOAT_EQ(UIRoot::lefttop.y, c.portraitLeftTopY);

        UIRoot::TurnScreen(true);
        // Fetched once after the reset and used through both turns, so the turns must resize this
        // backend and not replace it.
        auto* b = eng::Engine::Get().backend();
        EXPECT_TRUE(UIRoot::IsLandscape());
        EXPECT_EQ(b->screenWidth(), c.screenH);
        EXPECT_EQ(b->screenHeight(), c.screenW);
        EXPECT_EQ(b->width(), c.screenH);
        EXPECT_EQ(b->height(), c.screenW);
        EXPECT_EQ(ui::Root::Get()->designWidth(), 1280);
        EXPECT_EQ(ui::Root::Get()->designHeight(), 720);
        // At 720 x 1560 the landscape view is 1560 x 720: the height matches the design and the
        // spare 280 go to the width, 140 on each side.
        EXPECT_FLOAT_EQ(ui::Root::Get()->width(), static_cast<float>(c.screenH));
        EXPECT_FLOAT_EQ(ui::Root::Get()->height(), 720);
        EXPECT_FLOAT_EQ(UIRoot::lefttop.x, c.portraitLeftTopY) << "the design centred across the wide view";
        EXPECT_FLOAT_EQ(UIRoot::lefttop.y, 0);
        EXPECT_FLOAT_EQ(r->NormalRoot()->width(), static_cast<float>(c.screenH));
        EXPECT_FLOAT_EQ(r->NormalRoot()->height(), 720);
        // A frame has to be drawn at the new size before its image is read.
        Step(1);
        eng::Image f = Frame();
        EXPECT_EQ(f.width, c.screenH);
        EXPECT_EQ(f.height, c.screenW);

        UIRoot::TurnScreen(true);  // already so: nothing changes
        EXPECT_FLOAT_EQ(UIRoot::lefttop.x, c.portraitLeftTopY);

        UIRoot::TurnScreen(false);
        EXPECT_EQ(b->width(), c.screenW);
        EXPECT_EQ(b->height(), c.screenH);
        EXPECT_EQ(ui::Root::Get()->designWidth(), 720);
        EXPECT_FLOAT_EQ(UIRoot::lefttop.x, 0);
        EXPECT_FLOAT_EQ(UIRoot::lefttop.y, c.portraitLeftTopY);
        Step(1);
        EXPECT_EQ(Frame().width, c.screenW);
    }
}

TEST_F(Orientation, DrawingAndTouchesFollowTheTurn) {
    UseHeadless(720, 1280);
    UIRoot::Instance()->NormalRoot();
    UIRoot::TurnScreen(true);
    // A box at the right end of the landscape view is drawn and hit there.
    auto* g = ui::New<ui::Graph>();
    // The box spans x 1200 to 1260 and y 600 to 660, with its middle at (1230, 630). That x lies
    // beyond a 720-wide portrait view, so a leftover portrait mapping in drawing or input would
    // miss it.
    g->SetXY(1200, 600);
    g->SetSize(60, 60);
    g->SetFillColor({1, 0, 0, 1});
    UIRoot::Instance()->NormalRoot()->AddChild(g);
    int clicks = 0;
    g->AddListener(ui::Ev::Click, [&](ui::EventContext&) { ++clicks; });
    Step(1);
    eng::Image f = Frame();
    EXPECT_EQ(f.GetPixel(1230, 630).R8(), 255);
    eng::InputInjector::TouchDown(0, 1230, 630);
    // Press and release go into separate frames, as a real tap would.
    Step(1);
    eng::InputInjector::TouchUp(0, 1230, 630);
    Step(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Orientation, AResumeKeepsATurnedScreenTurned) {
    // A large screen whose render resolution is lowered: the stored size is
    // portrait, and a resume after turning must not turn it back.
    UseHeadless(1080, 1920);
    // Adding the component lowers 1080 x 1920 by a factor of 1.5 to 720 x 1280 at once, without a
    // frame.
    eng::Node::Create("Start")->AddComponent<ScreenSetResolution>();
    auto* b = eng::Engine::Get().backend();
    ASSERT_EQ(b->width(), 720);
    UIRoot::Instance()->RootView();
    UIRoot::TurnScreen(true);
    EXPECT_EQ(b->width(), 1280);
    EXPECT_EQ(b->height(), 720);
    // Pausing and then unpausing is what counts as a resume.
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    EXPECT_EQ(b->width(), 1280);
    EXPECT_EQ(b->height(), 720);
    UIRoot::TurnScreen(false);
    // After turning back, the same resume must leave the portrait size as it is.
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    EXPECT_EQ(b->width(), 720);
    EXPECT_EQ(b->height(), 1280);
}

// Runs inside xvfb-run (started by the test below): a real window turns.
TEST(OrientationWindow, RealWindowTurns) {
    // The variable is set by the parent test's command line, so an ordinary run skips this test.
    if (!std::getenv("QUILLORA_XVFB_CHILD")) GTEST_SKIP() << "runs only inside the Xvfb test below";
    eng::Engine::Reset();
    auto b = eng::Backend::CreateWindowed(720, 1280, "turn");
    ASSERT_TRUE(b) << SDL_GetError();
    ASSERT_FALSE(b->headless());
    // Ownership moves to the engine below; this raw pointer stays usable until the engine is
    // reset.
    eng::Backend* bp = b.get();
    eng::Engine::Get().SetBackend(std::move(b));
    UIRoot::Instance()->NormalRoot();
    auto* g = ui::New<ui::Graph>();
    // The box fills the bottom right corner of the 1280 x 720 view; the pixel read later, (1230,
    // 670), is its middle.
    g->SetXY(1180, 620);
    g->SetSize(100, 100);
    g->SetFillColor({0, 1, 0, 1});
    UIRoot::TurnScreen(true);
    UIRoot::Instance()->NormalRoot()->AddChild(g);
    // X handles window resizes asynchronously, so several frames run before SDL is asked for the
    // size.
    for (int i = 0; i < 5; ++i) eng::Engine::Get().Step(1.f / 30);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(bp->window(), &ww, &wh);
    EXPECT_GT(ww, wh) << "the window took the landscape aspect: " << ww << "x" << wh;
    eng::Image f = bp->ReadFrame();
    EXPECT_EQ(f.width, 1280);
    EXPECT_EQ(f.height, 720);
    EXPECT_EQ(f.GetPixel(1230, 670).G8(), 255);
    UIRoot::TurnScreen(false);
    for (int i = 0; i < 5; ++i) eng::Engine::Get().Step(1.f / 30);
    SDL_GetWindowSize(bp->window(), &ww, &wh);
    EXPECT_LT(ww, wh) << ww << "x" << wh;
    EXPECT_EQ(bp->ReadFrame().width, 720);
    // Resets before the mark is written, so a crash while closing the window leaves no mark.
    eng::Engine::Reset();
    // Tells the parent that this ran to its end without a failure.
    if (const char* mark = std::getenv("QUILLORA_XVFB_MARK"); mark && !::testing::Test::HasFailure())
        if (FILE* f = std::fopen(mark, "wb")) std::fclose(f);
}

// Starts this same test binary again under a virtual X server, filtered to the window test, and
// judges it by exit status and mark file.
TEST(OrientationWindow, UnderXvfb) {
    if (std::getenv("QUILLORA_XVFB_CHILD")) GTEST_SKIP() << "the child itself";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // readlink does not end the path with a zero, which is why one byte of the buffer was held
    // back.
    self[n] = '\0';
    // SDL loads the X libraries itself and keeps what they allocate for the
    // process, so leaks are left to the headless runs.
    qtest::TempDir tmp;
    std::string mark = tmp / "ran";
    // The 1600 x 1600 virtual screen has room for the window in both orientations, and -a lets
    // xvfb-run pick a free display number.
    std::string cmd = std::string("QUILLORA_XVFB_CHILD=1 QUILLORA_XVFB_MARK=") + mark +
                      " SDL_VIDEODRIVER=x11 LSAN_OPTIONS=detect_leaks=0 " +
                      "xvfb-run -a -s '-screen 0 1600x1600x24' " + self +
                      " --gtest_filter=OrientationWindow.RealWindowTurns --gtest_brief=1 >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // Exit status 0 alone is not enough: a skipped test, or a filter that matches nothing, also
    // ends with 0.
    EXPECT_EQ(::access(mark.c_str(), F_OK), 0) << "the window test ran to its end: " << cmd;
}

}  // namespace
