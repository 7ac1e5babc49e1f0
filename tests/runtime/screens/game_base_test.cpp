// The game screen base driven through the stack and the real controls: the
// layer and placement of each kind, the controls reaching only the top screen
// and its pop-ups, results through the callback, parking and the back key.
#include <SDL2/SDL_keycode.h>

#include "engine/log.h"
#include "game_fixture.h"

using gametest::GameTest;
using gametest::LogScreen;
using Framework2017::UIRoot;
using UIType = GameBaseUICtrl::UIType;

namespace {

class GameBaseTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        AddPackage();
    }
    LogScreen* Push(const std::string& tag, UIType kind = UIType::Normal, GameBaseUICtrl::Callback cb = {}) {
        auto* s = GameBaseUICtrl::CreateK<LogScreen>(std::any{}, std::move(cb));
        s->tag = tag;
        s->kind = kind;
        s->log = &log;
        Nav()->Push(s);
        Step();
        return s;
    }
    std::vector<std::string> log;
};

TEST_F(GameBaseTest, EachKindShowsOnItsLayerAndOnlyNormalMovesToTheLetterbox) {
    // A screen taller than the design: the design sits 60 pixels down.
    UseHeadless(720, 1400);
    Step();
    ASSERT_NE(UIRoot::Instance()->RootView(), nullptr);
    ASSERT_FLOAT_EQ(UIRoot::lefttop.y, 60);
    struct Case {
        UIType kind;
        ui::Component* (UIRoot::*layer)();
        float x, y;  // where the view lies after entering
    } cases[] = {
        {UIType::Normal, &UIRoot::NormalRoot, 0, 60},
        {UIType::Fix, &UIRoot::FixedRoot, 0, 0},
    };
    for (const Case& c : cases) {
        auto* s = GameBaseUICtrl::CreateK<LogScreen>();
        s->kind = c.kind;
        Nav()->Push(s);
        Step();
        ui::Component* view = s->mview.get();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parent(), (UIRoot::Instance()->*c.layer)()) << static_cast<int>(c.kind);
        EXPECT_FLOAT_EQ(view->x(), c.x);
        EXPECT_FLOAT_EQ(view->y(), c.y);
        Nav()->Pop();
        Step();
    }
    // A pop-up: the wrapper on the top layer with the backdrop first and the
    // view centred on the whole root, not moved by the letterbox.
    auto* p = GameBaseUICtrl::CreateK<LogScreen>();
    p->kind = UIType::Pop;
    p->w = 400;
    p->h = 300;
    Nav()->Push(p);
    Step();
    ui::Component* wrapper = p->mview.get();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->parent(), UIRoot::Instance()->PopupRoot());
    ASSERT_EQ(wrapper->numChildren(), 2);
    ui::Object* backdrop = wrapper->GetChildAt(0);
    ui::Object* view = wrapper->GetChildAt(1);
    EXPECT_FLOAT_EQ(backdrop->width(), ui::Root::Get()->width());
    EXPECT_FLOAT_EQ(backdrop->height(), ui::Root::Get()->height());
    EXPECT_NEAR(backdrop->alpha(), 0.7f, 1e-6);
    eng::Vec2 c = Centre(view);
    EXPECT_NEAR(c.x, 360, 0.5);
    EXPECT_NEAR(c.y, 700, 0.5);
}

TEST_F(GameBaseTest, ABackdropTapCallsThePopupsOwnBackClick) {
    Push("base");
    auto* pop = GameBaseUICtrl::CreateK<LogScreen>();
    pop->tag = "pop";
    pop->kind = UIType::Pop;
    pop->w = 300;
    pop->h = 200;
    pop->log = &log;
    Nav()->CurState()->AddChild(pop);
    Step();
    ASSERT_TRUE(pop->isRunning());
    Tap(40, 40);  // on the backdrop, outside the view
    EXPECT_EQ(pop->backs, 1);
    EXPECT_TRUE(pop->isRunning());  // the override did not leave the parent
    Tap(360, 640);                  // on the view
    EXPECT_EQ(pop->backs, 1);
}

TEST_F(GameBaseTest, ResultsReachTheCallbackAndAScreenWithoutOneExitsQuietly) {
    std::vector<std::any> results;
    auto* a = GameBaseUICtrl::CreateK<LogScreen>(std::string("arg"), [&](const std::any& r) { results.push_back(r); });
    a->setResult = true;
    a->resultOnExit = 42;
    EXPECT_EQ(std::any_cast<std::string>(a->data), "arg");
    Nav()->Push(a);
    Step();
    EXPECT_FALSE(a->data.has_value());  // entering cleared the argument
    Push("cover");                      // covering exits it: the callback runs
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(results[0]), 42);
    Nav()->Pop();
    Step();
    Nav()->Pop();
    Step();
    ASSERT_EQ(results.size(), 2u);

    auto* quiet = Push("quiet");
    quiet->setResult = true;
    quiet->resultOnExit = 7;
    Nav()->Pop();
    Step();  // no callback: nothing to call, nothing thrown
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(GameBaseTest, ControlsReachTheTopScreenAndItsPopupsInOrderAndNothingBelow) {
    LogScreen* below = Push("below");
    LogScreen* top = Push("top");
    auto* pop = GameBaseUICtrl::CreateK<LogScreen>();
    pop->tag = "pop";
    pop->kind = UIType::Pop;
    pop->log = &log;
    top->AddChild(pop);
    Step();
    log.clear();
    qtest::PressKey(SDLK_RETURN);
    qtest::PressKey(SDLK_ESCAPE);
    GameInputUICtrl::Inst()->TriaClick();
    GameInputUICtrl::Inst()->QuadCilck();
    EXPECT_EQ(log, (std::vector<std::string>{"top:fire", "pop:fire", "top:menu", "pop:menu", "top:tri", "pop:tri",
                                             "top:quad", "pop:quad"}));
    // Uncovered again, the screen below hears the controls again.
    Nav()->Pop();
    Step();
    log.clear();
    qtest::PressKey(SDLK_SPACE);
    EXPECT_EQ(log, std::vector<std::string>{"below:fire"});
    (void)below;
}

TEST_F(GameBaseTest, AParkedPopupComesBackWithItsViewAndWithoutASecondInit) {
    LogScreen* base = Push("base");
    auto* pop = GameBaseUICtrl::CreateK<LogScreen>();
    pop->kind = UIType::Pop;
    pop->log = &log;
    pop->tag = "pop";
    base->AddChild(pop);
    Step();
    ui::Component* view = pop->mview.get();
    ASSERT_EQ(pop->inits, 1);
    pop->RemoveFromParent(false);
    Step();
    EXPECT_FALSE(pop->isRunning());
    EXPECT_FALSE(pop->isDispose());
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_EQ(pop->GetParent(), nullptr);
    log.clear();
    qtest::PressKey(SDLK_RETURN);
    EXPECT_EQ(log, std::vector<std::string>{"base:fire"});  // parked: deaf

    base->AddChild(pop);
    Step();
    EXPECT_TRUE(pop->isRunning());
    EXPECT_EQ(pop->inits, 1);
    EXPECT_EQ(pop->enters, 2);
    EXPECT_EQ(pop->mview.get(), view);
    EXPECT_EQ(view->parent(), UIRoot::Instance()->PopupRoot());

    // Removed for good, it is released and its view disposed.
    ui::Handle<ui::Component> hv(view);
    pop->RemoveFromParent(true);
    Step(2);
    EXPECT_FALSE(hv);
}

TEST_F(GameBaseTest, TheBackKeyDoesNothingOnAGameScreen) {
    LogScreen* s = Push("only");
    BackKey();
    Step();
    EXPECT_EQ(Nav()->CurState(), s);
    EXPECT_EQ(s->backs, 0);
}

TEST_F(GameBaseTest, ByNameAScreenThatIsNotThereIsLoggedAndNothingIsMade) {
    GameBaseUICtrl* base = Push("base");
    eng::LogCapture log;
    EXPECT_EQ(GameBaseUICtrl::PushScreen("GameNoSuchUICtrl"), nullptr);
    EXPECT_TRUE(log.Contains("GameNoSuchUICtrl"));
    EXPECT_EQ(Nav()->CurState(), base);
    State1_0::UState::RegisterType<LogScreen>();
    GameBaseUICtrl* made = GameBaseUICtrl::PushScreen("LogScreen", std::string("x"));
    ASSERT_NE(made, nullptr);
    Step();
    EXPECT_EQ(Nav()->CurState(), made);
    EXPECT_EQ(TopName(), "LogScreen");
}

}  // namespace
