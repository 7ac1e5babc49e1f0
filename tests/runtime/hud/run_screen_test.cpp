// The map screen of a running game on the template project, headless at
// 720x1280 with frames stepped by hand: the pane queue on the panel (one pane
// at a time, the game loop held while any is open), the bubble's placement,
// choices by the direction buttons and the action button, the number input's
// checks, the menu locked by panes, the hero line and the countdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/platform.h"
#include "data/records/system_records.h"
#include "data/servers/archive_servers.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "runtime/actors/CameraBehaviour.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameFinshUICtrl.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameRunInfo.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/textures/TextureLoader.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "support/ui_capture.h"
#include "ui/controller.h"
#include "ui/factory.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/package.h"
#include "ui/progressbar.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/UI_DialogComponent.h"
#include "ui_bindings/game/UI_HpBar.h"
#include "ui_bindings/game/UI_InputDialog.h"
#include "ui_bindings/game/UI_Joystick.h"
#include "ui_bindings/game/UI_MainPanel.h"
#include "ui_bindings/game/UI_MiniDialog.h"
#include "ui_bindings/game/UI_NormalDialog.h"
#include "ui_bindings/game/UI_OptionDialog.h"
#include "ui_bindings/game/UI_RunPanel.h"
#include "world/effects/RenderScene.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh map screen, but much of what it checks is static: isRun, player and
// eventmanager on GameRunUICtrl, the Config flags and the loaded project. That is why SetUp and
// TearDown reset so much by hand.
class RunScreenTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        Framework2017::UIRoot::lefttop = {};
        eng::Node* cam = eng::Node::Create("Main Camera");
        camera = cam->AddComponent<eng::Camera>();
        camera->isMain = true;
        ui::ObjectFactory::SetLoaderClass<TextureLoader>();
        toasts = std::make_unique<qtest::ToastCapture>();
        Config::isDebug = false;
        Config::isLand = false;
        Config::isGame = false;
        Config::ProjectPath = tmp_ / "project";
        fs::copy(fs::path(QUILLORA_TEST_FIXTURES) / ".." / ".." / "assets" / "NewProject", Config::ProjectPath,
                 fs::copy_options::recursive);
        // Both stores are emptied before the load, so nothing a former test added, such as goods
        // or variables, is still there.
        SingleData::ResetForTest();
        DataManager::Inst().ResetForTest();
        ProjectLoadResult r = SingleData::Load();
        ASSERT_TRUE(r.ok) << r.file << ": " << r.error;
        // The package and its bindings come before the screen is pushed, because the tests reach
        // the view through the bound classes.
        ASSERT_NE(ui::Packages::Add("UI/RunUI"), nullptr);
        RunUI::RunUIBinder::BindAll();
        // A new game on the template's start map.
        screen = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{}));
        State1_0::StateManager::Instance()->Push(screen);
        // The handle turns null once the screen is released, while the raw pointer would dangle.
        // Tests that replace the screen must point the handle at the new one.
        handle_ = eng::Handle<GameRunUICtrl>(screen);
        Step(2);  // entered, then the first frame of the game loop
        ASSERT_TRUE(screen->view());
        ASSERT_TRUE(GameRunUICtrl::eventmanager);
    }
    void TearDown() override {
        // The test may already have closed or replaced the screen, so the handle is asked and not
        // the raw pointer.
        if (GameRunUICtrl* s = handle_.get()) s->RemoveFromParent();
        // The removal gets a frame to take effect while the project data is still loaded; the
        // stores are reset only afterwards.
        Step();
        GameInputUICtrl::Dispose();
        ui::ObjectFactory::ClearRegistrations();
        toasts.reset();
        // This hook is static and would otherwise carry over into the next test.
        BaseController::isForeignScreen = nullptr;
        SingleData::ResetForTest();
        DataManager::Inst().ResetForTest();
        Config::isGame = true;
        Config::isLand = false;
        Config::ProjectPath.clear();
        ShellTest::TearDown();
    }

    // The controller page tells which pane is open: 0 none, 1 choices, 2 bubble, 3 text window, 4
    // number input.
    int Pane() const { return screen->view()->m_c1->selectedIndex(); }
    RunUI::UI_RunPanel* View() const { return screen->view(); }
    EventManager* Manager() const { return GameRunUICtrl::eventmanager; }
    std::string TopName() const {
        auto* s = State1_0::StateManager::Instance()->CurState();
        return s ? s->name() : std::string("<none>");
    }
    // Answers the number pane with a typed text.
    void Type(const std::string& text) { View()->m_input->m_title->SetText(text); }
    // Text pixels (near white) of a rectangle of the last frame.
    int WhiteInk(int x0, int y0, int x1, int y1) {
        // The pixels are those of the last stepped frame, so a change to the view needs a Step
        // before it can be measured.
        eng::Image img = eng::Engine::Get().backend()->ReadFrame();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                eng::Color c = img.GetPixel(x, y);
                // The comparison adds 0 or 1. The rectangle is half open: x1 and y1 are not
                // counted.
                n += c.R8() > 220 && c.G8() > 220 && c.B8() > 220;
            }
        return n;
    }

    eng::Camera* camera = nullptr;
    std::unique_ptr<qtest::ToastCapture> toasts;
    GameRunUICtrl* screen = nullptr;
    eng::Handle<GameRunUICtrl> handle_;
};

TEST_F(RunScreenTest, PanesShowOneAtATimeAndTheLoopWaitsForAnEmptyQueue) {
    EXPECT_TRUE(GameRunUICtrl::isRun);
    EXPECT_EQ(Pane(), 0);
    Manager()->StartTimer(30);
    Step(4);
    // Kept as an exact value: while panes are open the timer is compared for equality, so even one
    // frame's countdown would show.
    const float running = Manager()->timer;
    EXPECT_LT(running, 30.f);

    // Two texts in one step (as two threads would give them): the first shows,
    // the second waits its turn, and nothing steps meanwhile.
    std::vector<int> answered;
    // Each callback notes its own number, so the vector records both that a pane was answered and
    // in which order.
    screen->ShowDialog(2, true, "第一句", [&](int) { answered.push_back(1); });
    eng::Vec3 hero = GameRunUICtrl::player->node()->position;
    screen->ShowMini(hero, "第二句", [&](int) { answered.push_back(2); });
    EXPECT_EQ(screen->panes().size(), 2u);
    EXPECT_EQ(Pane(), 3);
    EXPECT_EQ(View()->m_dialog->m_title->text(), "第一句");
    EXPECT_EQ(View()->m_dialog->y(), GameRunUICtrl::POSITION[2].y);
    EXPECT_TRUE(View()->m_dialog->m_n1->visible());
    EXPECT_FALSE(GameRunUICtrl::isRun);
    // Ten frames are 0.3125 s, which a running countdown would clearly show.
    Step(10);
    EXPECT_FALSE(GameRunUICtrl::isRun);
    EXPECT_EQ(Manager()->timer, running);  // the countdown is frozen too

    screen->FireClick();
    // No frame is stepped between the click and these checks: the click itself answers the first
    // request and opens the second.
    EXPECT_EQ(answered, (std::vector<int>{1}));
    EXPECT_EQ(Pane(), 2);
    EXPECT_EQ(View()->m_mini->m_title->text(), "第二句");
    Step(3);
    EXPECT_EQ(Manager()->timer, running);

    screen->FireClick();
    EXPECT_EQ(answered, (std::vector<int>{1, 2}));
    EXPECT_EQ(Pane(), 0);
    EXPECT_TRUE(screen->panes().empty());
    // Emptying the queue does not restart the loop within the click. The next frame sees the empty
    // queue, sets isRun and lets the timer go on.
    Step(1);
    EXPECT_TRUE(GameRunUICtrl::isRun);
    EXPECT_LT(Manager()->timer, running);
}

TEST_F(RunScreenTest, ABubbleOpensAwayFromTheScreenEdgeItIsNear) {
    RunUI::UI_MiniDialog* m = View()->m_mini;
    const float w = m->width(), h = m->height();
    ASSERT_EQ(w, 360);
    // World points around the hero: right of the middle, left of it, near the top.
    eng::Vec3 hero = GameRunUICtrl::player->node()->position;
    struct Case {
        eng::Vec3 at;
    } cases[] = {{{hero.x + 3, hero.y, 0}}, {{hero.x - 3, hero.y, 0}}, {{hero.x - 12, hero.y, 0}},
                 {{hero.x, hero.y + 9, 0}}};
    for (const Case& c : cases) {
        const eng::Vec2 p = screen->GetScreenPos(c.at.x, c.at.y);
        screen->ShowMini(c.at, "你好");
        ASSERT_EQ(Pane(), 2);
        // Right of the middle the bubble ends at the point, left of it the bubble begins there.
        // With a width of 360, a point at x 500 puts the bubble at 140 and m_n4 at 337 inside it;
        // a point at x -50 puts the bubble at 0.
        if (p.x > 360) {
            EXPECT_FLOAT_EQ(m->x(), p.x - w) << p.x;
            EXPECT_FLOAT_EQ(m->m_n4->x(), w - 23) << p.x;
        } else {
            EXPECT_FLOAT_EQ(m->x(), std::max(p.x, 0.f)) << p.x;
            EXPECT_FLOAT_EQ(m->m_n4->x(), 0) << p.x;
        }
        // The bubble sits 18 pixels above the point and is then kept on the screen. For a height
        // of 100, a point at y 110 would give -8 and so becomes 0.
        const float y = p.y - (h + 18);
        EXPECT_FLOAT_EQ(m->y(), y < 0 ? 0 : std::min(y, 1280 - h)) << p.y;
        // The bubble must be closed before the next round, or the next request would only queue
        // behind it and the old placement would be measured again.
        screen->FireClick();
        ASSERT_EQ(Pane(), 0);
    }
    // The first case really lies right of the middle, the third at the left edge.
    EXPECT_GT(screen->GetScreenPos(hero.x + 3, hero.y).x, 360);
    EXPECT_LT(screen->GetScreenPos(hero.x - 12, hero.y).x, 0);
    // Bubble texts are parsed: variable tags replaced, then cut to 11 + 11.
    SingleData::archve->variables.resize(10);
    // The list is sized first, so that index 3 exists.
    SingleData::archve->variables[3] = 250;
    screen->ShowMini(hero, "金币[v3]枚，[x3]不变，还有很多很多很多字");
    // The value's three digits count and the unknown tag stays: 2 + 3 + 2 + 4 units fill the first
    // line's 11. The second line takes 11 more, and the last character is dropped.
    EXPECT_EQ(m->m_title->text(), "金币250枚，[x3]\n不变，还有很多很多很多");
    screen->FireClick();
}

TEST_F(RunScreenTest, ChoicesMoveWithTheDirectionsAtMostEveryThirdOfASecond) {
    int picked = -1;
    screen->ShowOption({"去森林", "回村子", "再想想"}, [&](int i) { picked = i; });
    ASSERT_EQ(Pane(), 1);
    RunUI::UI_OptionDialog* o = View()->m_option;
    EXPECT_EQ(o->m_n3->numItems(), 3);
    EXPECT_EQ(o->m_n3->selectedIndex(), 0);
    // Three rows of 80 pixels make the list 240 high, and the frame around it adds 40.
    EXPECT_FLOAT_EQ(o->m_n3->height(), 240);
    EXPECT_FLOAT_EQ(o->m_n1->height(), 280);
    Step(2);
    // The rows carry their texts, drawn inside the pane.
    const int x0 = static_cast<int>(o->x()), y0 = static_cast<int>(o->y() + o->m_n3->y());
    // Only the middle 48 pixels of each row are searched, so one row's text cannot count for its
    // neighbour.
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(WhiteInk(x0 + 20, y0 + 80 * row + 16, x0 + 380, y0 + 80 * row + 64), 150) << row;
    Dump("run_screen_choices");
    // The selected row stands out from the others (the direction keys move it).
    auto rowFill = [&](int row) {
        // The probe lies halfway down the row and 12 pixels in, left of the area searched for
        // text, so it reads the row's fill and not a glyph.
        eng::Image img = eng::Engine::Get().backend()->ReadFrame();
        return img.GetPixel(x0 + 12, y0 + 80 * row + 40);
    };
    eng::Color sel = rowFill(0), other = rowFill(1);
    // Red and blue differences are summed, so the rows must differ visibly and not just by a
    // rounding step.
    EXPECT_GT(std::abs(sel.B8() - other.B8()) + std::abs(sel.R8() - other.R8()), 30);

    const eng::Vec3 hero = GameRunUICtrl::player->node()->position;
    // The first move is taken at once; the waiting time only runs between moves.
    screen->MoveInput(InputType::DOWN);
    EXPECT_EQ(o->m_n3->selectedIndex(), 1);
    Step(1);
    EXPECT_EQ(rowFill(1), sel);
    // Just one frame, 1/32 s, has passed since the accepted move.
    screen->MoveInput(InputType::DOWN);  // too soon
    EXPECT_EQ(o->m_n3->selectedIndex(), 1);
    Step(10);  // 0.3125 s
    // Eleven frames, about 0.34 s, now lie behind the last accepted move. RIGHT steps forward
    // through the rows just as DOWN does.
    screen->MoveInput(InputType::RIGHT);
    EXPECT_EQ(o->m_n3->selectedIndex(), 2);
    Step(10);
    screen->MoveInput(InputType::DOWN);  // no row below the last
    EXPECT_EQ(o->m_n3->selectedIndex(), 2);
    Step(10);
    // UP leads from row 2 to row 1, so the press past the end neither wrapped round nor counted a
    // hidden row.
    screen->MoveInput(InputType::UP);
    EXPECT_EQ(o->m_n3->selectedIndex(), 1);
    // The hero stood still throughout.
    EXPECT_EQ(GameRunUICtrl::player->node()->position, hero);

    screen->FireClick();
    // The answer is the selected row's index from zero, here the second of three.
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(Pane(), 0);
}

TEST_F(RunScreenTest, TheNumberPaneKeepsBadInputAndAnswersGoodInput) {
    struct Case {
        const char* typed;
        const char* toast;  // nullptr: accepted
        int value;
    } cases[] = {
        {"-5", nullptr, -5},
        {"999999999", nullptr, 999999999},
        {"+3", nullptr, 3},
        {"1000000000", "超出可输入范围", 0},
        {"-3000000000", "超出可输入范围", 0},
        {"abc", "只能输入数值", 0},
        {"", "只能输入数值", 0},
    };
    for (const Case& c : cases) {
        // The callback holds a reference to this vector, so the pane has to be answered before the
        // round ends, as both branches below do.
        std::vector<int> got;
        screen->ShowInputText([&](int v) { got.push_back(v); });
        ASSERT_EQ(Pane(), 4);
        EXPECT_EQ(View()->m_input->m_title->text(), "");  // emptied for each request
        Type(c.typed);
        // The capture keeps the toasts of earlier rounds, so each round compares against the count
        // before its click.
        const size_t before = toasts->texts().size();
        screen->FireClick();
        if (c.toast) {
            ASSERT_EQ(toasts->texts().size(), before + 1) << c.typed;
            EXPECT_EQ(toasts->texts().back(), c.toast) << c.typed;
            EXPECT_TRUE(got.empty()) << c.typed;
            EXPECT_EQ(Pane(), 4) << c.typed;  // the pane stays for another try
            // A valid number closes the pane that the refused text left open, so the next round
            // starts with an empty queue.
            Type("0");
            screen->FireClick();
        } else {
            EXPECT_EQ(toasts->texts().size(), before) << c.typed;
            EXPECT_EQ(got, (std::vector<int>{c.value})) << c.typed;
        }
        EXPECT_EQ(Pane(), 0) << c.typed;
    }
}

TEST_F(RunScreenTest, TheMenuIsLockedByAPaneAndTheShortcutsAreNot) {
    screen->ShowDialog(0, false, "锁住菜单");
    // The second argument of ShowDialog decides whether m_n1, the window's background, is visible.
    EXPECT_FALSE(View()->m_dialog->m_n1->visible());
    EXPECT_EQ(View()->m_dialog->y(), GameRunUICtrl::POSITION[0].y);
    // With a pane open the click is swallowed without a word: no toast, and the map screen stays
    // on top.
    screen->MenuClick();
    Step();
    EXPECT_EQ(TopName(), "GameRunUICtrl");
    EXPECT_TRUE(toasts->texts().empty());
    screen->FireClick();
    // Without a pane the menu screen is asked for by name (not registered here).
    eng::LogCapture log;
    screen->MenuClick();
    Step();
    EXPECT_TRUE(log.Contains("GameMenuUICtrl"));
}

TEST_F(RunScreenTest, CommandsShowTheirPanesAndAWaitLocksTheMenu) {
    // A text, a wait of 8 frames and a countdown of 2 seconds on the main list.
    auto rows = std::make_shared<CommandVec>();
    auto text = std::make_unique<DialogModel>();
    // The command counts places from 1 while ShowDialog counts from 0, so place 2 ends up at
    // POSITION[1].
    text->place = 2;
    text->showBg = 1;
    text->content = "等一等";
    rows->push_back(CommandPtr(std::move(text)));
    auto wait = std::make_unique<MoreModel>();
    wait->parm = {0, 8, 0};
    rows->push_back(CommandPtr(std::move(wait)));
    auto countdown = std::make_unique<VariableModel>();
    countdown->parm = {3, 1, 2, 0, 0, 0};
    rows->push_back(CommandPtr(std::move(countdown)));
    rows->push_back(MakeCommand<AddModel>());
    Manager()->AddThread(EventManager::ThreadList::Main, rows, false, 1, 0, -1, -1, 0, -1);
    Step();
    ASSERT_EQ(Pane(), 3);
    EXPECT_EQ(View()->m_dialog->m_title->text(), "等一等");
    EXPECT_TRUE(View()->m_dialog->m_n1->visible());
    EXPECT_EQ(View()->m_dialog->y(), GameRunUICtrl::POSITION[1].y);
    Step(3);  // the pane holds the thread
    // The thread already points at row 1, the wait, but does not run it: three frames with the
    // pane open leave the index where it was.
    EXPECT_EQ(Manager()->MainThreadList[0]->executequeue.back()->index, 1);
    screen->FireClick();
    Step();  // the wait starts
    EXPECT_TRUE(screen->isAnimation());
    // The capture begins only after the text pane is closed, so the wait alone is what holds the
    // menu back here.
    eng::LogCapture log;
    screen->MenuClick();
    Step();
    EXPECT_FALSE(log.Contains("GameMenuUICtrl"));  // locked: nothing asked for
    // Ten frames outlast the wait of eight and leave the thread time to reach the countdown row.
    Step(10);
    EXPECT_FALSE(screen->isAnimation());
    EXPECT_TRUE(View()->m_timer->visible());
    const std::string shown = View()->m_timer->text();
    // Part of the two seconds may already have run, so either reading is right.
    EXPECT_TRUE(shown == "2 秒" || shown == "1 秒") << shown;
    screen->MenuClick();
    Step();
    // The same capture held no such entry before, so it comes from this click. The running
    // countdown does not lock the menu as the wait did.
    EXPECT_TRUE(log.Contains("GameMenuUICtrl"));
}

TEST_F(RunScreenTest, TheNumberCommandKeepsItsPaneUntilANumberInRangeIsTyped) {
    auto rows = std::make_shared<CommandVec>();
    auto ask = std::make_unique<MoreModel>();
    ask->parm = {4, 3, 0};  // into variable 3
    rows->push_back(CommandPtr(std::move(ask)));
    rows->push_back(MakeCommand<AddModel>());
    Manager()->AddThread(EventManager::ThreadList::Main, rows, false, 1, 0, -1, -1, 0, -1);
    Step();
    ASSERT_EQ(Pane(), 4);
    Type("1000000000");
    screen->FireClick();
    EXPECT_TRUE(toasts->Shown("超出可输入范围"));
    EXPECT_EQ(Pane(), 4);
    // A refused number leaves the variable untouched and the thread waiting on the same pane.
    EXPECT_EQ(Manager()->GetVariable(3), 0);
    Type("-42");
    screen->FireClick();
    EXPECT_EQ(Pane(), 0);
    // The variable is written within the click, before any frame is stepped.
    EXPECT_EQ(Manager()->GetVariable(3), -42);
    // With the answer in, the thread runs through its last row and is taken off the list.
    Step(2);
    EXPECT_TRUE(Manager()->MainThreadList.empty());
}

TEST_F(RunScreenTest, AGoodsShortcutUsesTheBoundGoodsEvenDuringAPane) {
    GoodsModel tea;
    tea.id = 77;
    tea.name = "茶";
    SingleData::items->push_back(tea);
    ArchiveModel* save = SingleData::archve.get();
    ASSERT_TRUE(save);
    // The first entry serves TriaClick and the second QuadClick.
    save->btnsc = {ButtonBind(2, 77, 0), ButtonBind(2, 78, 0)};  // 78: no such goods
    // The save holds pairs of goods id and count, here two of goods 77.
    save->items.push_back({77, 2});
    screen->ShowDialog(0, false, "不挡快捷键");
    screen->TriaClick();
    // The goods are used although the text pane is still open and the game loop is held.
    EXPECT_EQ(save->items[0].count, 1);
    screen->QuadClick();
    EXPECT_EQ(save->items[0].count, 1);
    screen->TriaClick();
    // Using up the last one removes the whole entry and does not leave a count of zero, so
    // items[0] must not be read from here on.
    EXPECT_TRUE(save->items.empty());
    screen->TriaClick();  // none left: nothing
    EXPECT_TRUE(save->items.empty());
}

TEST_F(RunScreenTest, TheHeroLineAndTheCountdown) {
    // Levels are counted from 0 inside and shown from 1: 4 reads as lv.5.
    screen->SetInfo(4, "艾琳", 37.5f);
    EXPECT_EQ(View()->m_level->text(), "lv.5");
    EXPECT_EQ(View()->m_name->text(), "艾琳");
    EXPECT_DOUBLE_EQ(View()->m_hp->value(), 37.5);
    // Hiding and showing cover both parts of the hero line, the texts and the panel with the HP
    // bar.
    screen->SetHideInfo();
    EXPECT_FALSE(View()->m_info->visible());
    EXPECT_FALSE(View()->m_hppanel->visible());
    screen->SetShowInfo();
    EXPECT_TRUE(View()->m_info->visible());
    EXPECT_TRUE(View()->m_hppanel->visible());
    screen->ShowTimer("3 秒");
    EXPECT_TRUE(View()->m_timer->visible());
    EXPECT_EQ(View()->m_timer->text(), "3 秒");
    screen->HideTimer();
    EXPECT_FALSE(View()->m_timer->visible());
}

TEST_F(RunScreenTest, TwoDefeatsInOneFrameReplaceTheScreenByTheFinishOnce) {
    // The finish screen must be registered by type, or it could not be opened.
    State1_0::UState::RegisterType<GameFinshUICtrl>();
    auto* nav = State1_0::StateManager::Instance();
    ASSERT_EQ(nav->stack()->count(), 1);
    screen->OpenFinsh();
    screen->OpenFinsh();
    // The loop stops within the call, before the screens change, so no game step runs in between.
    EXPECT_FALSE(GameRunUICtrl::isRun);
    Step(2);
    EXPECT_EQ(TopName(), "GameFinshUICtrl");
    // The count stays at one: the finish screen takes the map screen's place, and the second call
    // adds no other.
    EXPECT_EQ(nav->stack()->count(), 1);
    EXPECT_FALSE(handle_.get());  // the map screen is released
    EXPECT_EQ(GameRunUICtrl::eventmanager, nullptr);
}

TEST_F(RunScreenTest, ANewGameWithoutItsStartMapGoesBackWithAToast) {
    // Under the map screen lies the title; the project's start map is gone.
    screen->RemoveFromParent();
    Step(2);
    ASSERT_FALSE(handle_.get());
    // The template has no map 42, so the new game below finds no place to start.
    SingleData::system->StartMapID = 42;
    auto* under = GameBaseUICtrl::CreateK<GameFinshUICtrl>();
    State1_0::StateManager::Instance()->Push(under);
    Step();
    ASSERT_EQ(TopName(), "GameFinshUICtrl");
    auto* again = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{}));
    // The handle is taken before the push, so the test can see that the failing screen releases
    // itself.
    handle_ = eng::Handle<GameRunUICtrl>(again);
    State1_0::StateManager::Instance()->Push(again);
    Step(3);
    EXPECT_TRUE(toasts->Shown("没有设置起始点"));
    EXPECT_FALSE(handle_.get());
    EXPECT_EQ(TopName(), "GameFinshUICtrl");
}

TEST_F(RunScreenTest, ALoadedGameComesBackWithItsToneCountdownAndDisplayFlags) {
    screen->RemoveFromParent();
    Step(2);
    // Writes save slot 2 with the given map, so the same game can be loaded once with a map that
    // exists and once with one that does not.
    auto write = [](int mapId) {
        auto server = DataManager::Make<ArchiveDataServer>(ArchiveDataServer::SlotPath(2));
        ArchiveModel& a = server->Data();
        a.mapID = mapId;
        a.roleID = 0;
        // Cell 209: column 9 of row 10, at 20 cells to a row. The hero's position must lead back
        // to the same number.
        a.pos = 9 + 10 * 20;
        a.dir = 2;
        a.speed = 4;
        // The save keeps the tone in percent; -50 comes back as -0.5 on the effect.
        a.color = {-50, 0, 0, 0};
        a.timer = 5;
        // These are hide flags, so 1 means the hero line is invisible and showinput is false.
        a.hphide = 1;
        a.inputhide = 1;
        EXPECT_TRUE(server->SaveData());
    };
    auto play = [this] {
        // A GameRunInfo with a slot path loads that save, where an empty one starts a new game.
        auto* s = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{ArchiveDataServer::SlotPath(2)}));
        handle_ = eng::Handle<GameRunUICtrl>(s);
        State1_0::StateManager::Instance()->Push(s);
        Step(2);
        return s;
    };
    write(0);
    GameRunUICtrl* s = play();
    ASSERT_TRUE(handle_.get());
    PlayerController* hero = GameRunUICtrl::player.get();
    ASSERT_TRUE(hero);
    EXPECT_EQ(GameRunUICtrl::eventmanager->CellAt(hero->position()), 9 + 10 * 20);
    EXPECT_EQ(static_cast<int>(hero->CurrentDir()), 2);
    EXPECT_EQ(hero->MoveSpeed(), 4);
    RenderScene* tone = camera->node()->GetComponent<RenderScene>();
    ASSERT_TRUE(tone);
    EXPECT_FLOAT_EQ(tone->current.r, -0.5f);
    EXPECT_TRUE(s->view()->m_timer->visible());
    EXPECT_FALSE(s->view()->m_info->visible());
    EXPECT_FALSE(s->showinput);

    // A saved game naming a map the project does not have is refused.
    s->RemoveFromParent();
    Step(2);
    write(42);
    // The data layer's toasts are routed to the popups only for this load, so the capture can see
    // the refusal. The hook is cleared right after, as it would outlast the test.
    DataPlatform::SetToast([](const std::string& text) { PopupManager::ShowMessage(text, true); });
    // The returned pointer is left unused, because the refused screen goes away by itself.
    play();
    DataPlatform::SetToast(nullptr);
    EXPECT_TRUE(toasts->Shown("读档失败"));
    Step(2);
    EXPECT_FALSE(handle_.get());
}

TEST_F(RunScreenTest, InLandscapeTheWindowsTakeTheirOwnHeightsAndTheMapNoRoomBelow) {
    screen->RemoveFromParent();
    Step(2);
    // A landscape project, turned and bound as its title does it, with the
    // touch controls made anew for it.
    GameInputUICtrl::Dispose();
    Config::isLand = true;
    Framework2017::UIRoot::Instance()->RootView();
    Framework2017::UIRoot::TurnScreen(true);
    // The bindings are made again after the turn and before the screen is created, so its view is
    // built for landscape.
    RunUI::RunUIBinder::BindAll();
    ASSERT_TRUE(Framework2017::UIRoot::IsLandscape());
    auto* land = GameBaseUICtrl::CreateK<GameRunUICtrl>(std::any(GameRunInfo{}));
    handle_ = eng::Handle<GameRunUICtrl>(land);
    State1_0::StateManager::Instance()->Push(land);
    Step(3);
    ASSERT_TRUE(land->view());
    EXPECT_FLOAT_EQ(land->view()->width(), 1280);
    ASSERT_TRUE(land->camera());
    EXPECT_EQ(land->camera()->sceneoffsetH, 0);
    // The joystick is shown while the map screen is entered in landscape.
    GameInputUICtrl* input = GameInputUICtrl::Inst();
    ASSERT_TRUE(input->view && input->view->m_joystick);
    EXPECT_TRUE(input->view->m_joystick->visible());
    // The window's y for places 0, 1 and 2 in landscape, used instead of the POSITION table.
    const float heights[] = {10, 230, 400};
    for (int pos = 0; pos < 3; ++pos) {
        land->ShowDialog(pos, true, "横屏的对话");
        EXPECT_FLOAT_EQ(land->view()->m_dialog->y(), heights[pos]) << pos;
        land->FireClick();
    }
    land->ShowDialog(2, true, "村长：勇者啊，北方的森林里出现了魔物，请你去看看吧。");
    Step(2);
    Dump("run_screen_landscape");
    // The window's text is drawn at its landscape place.
    RunUI::UI_NormalDialog* d = land->view()->m_dialog;
    const int x0 = static_cast<int>(d->x()), y0 = static_cast<int>(d->y());
    // The strip is 616 by 40 pixels near the window's top left, so the text has to be drawn inside
    // the window and not merely set.
    EXPECT_GT(WhiteInk(x0 + 28, y0 + 20, x0 + 644, y0 + 60), 300);
    land->FireClick();
}

TEST_F(RunScreenTest, PicturesLieOverThePanesAndMoveByTweens) {
    eng::Image red(40, 20, eng::Color{1, 0, 0, 1});
    auto tex = eng::Texture::FromImage(red, "picture");
    ASSERT_TRUE(tex);
    RunUI::UI_RunPanel* v = View();
    screen->ShowDialog(1, true, "图片盖在对话上");
    // The scales are percent of the texture's size, so 200 and 50 show as 2 and 0.5.
    screen->ShowImage(3, tex, 100, 200, 200, 50, {0.5f, 0.5f}, 0);
    ASSERT_GT(v->numChildren(), 0);
    ui::Object* top = v->children().back();
    auto* pic = dynamic_cast<ui::Loader*>(top);
    ASSERT_TRUE(pic);
    EXPECT_FLOAT_EQ(pic->x(), 100);
    EXPECT_FLOAT_EQ(pic->y(), 200);
    EXPECT_FLOAT_EQ(pic->scaleX(), 2);
    EXPECT_FLOAT_EQ(pic->scaleY(), 0.5f);
    // A second picture goes on top; showing the first again brings it back up.
    screen->ShowImage(4, tex, 0, 0, 100, 100, {0, 0}, 0);
    EXPECT_NE(v->children().back(), pic);
    screen->ShowImage(3, tex, 120, 220, 100, 100, {0.5f, 0.5f}, 0);
    EXPECT_EQ(v->children().back(), pic);

    // A move, scale and turn over one second (32 frames of 1/32 s).
    screen->AniImage(3, 320, 420, 300, 300, 1.f, {0.5f, 0.5f}, 90);
    Step(16);
    // Half of 32 frames: x from 120 to 320 is at 220 and the angle at 45. One frame moves x by
    // 6.25 and the angle by about 2.8, so the tolerances allow for a single frame's shift.
    EXPECT_NEAR(pic->x(), 220, 8);
    EXPECT_NEAR(pic->rotation(), 45, 4);
    // 36 frames in all, past the end of the move, so the targets are reached exactly and then
    // kept.
    Step(20);
    EXPECT_FLOAT_EQ(pic->x(), 320);
    EXPECT_FLOAT_EQ(pic->y(), 420);
    EXPECT_FLOAT_EQ(pic->scaleX(), 3);
    EXPECT_FLOAT_EQ(pic->rotation(), 90);
    // Unknown numbers do nothing; hiding takes the picture off the panel.
    screen->AniImage(9, 0, 0, 100, 100, 1.f, {0, 0}, 0);
    screen->HideImage(9);
    screen->HideImage(3);
    // The pointer is read after the hiding, so the loader has to survive being taken off the
    // panel.
    EXPECT_EQ(pic->parent(), nullptr);
    // The text pane opened at the start was under the pictures all along and still takes the
    // click.
    screen->FireClick();
    EXPECT_EQ(Pane(), 0);
}

// Registered, but neither an editor nor a game screen.
class PlainRunState : public State1_0::UState {};

TEST_F(RunScreenTest, TheEditorOpensGameScreensByNameOnceAllowed) {
    // Being registered is not enough: the name is known from here on, yet the opening below is
    // refused until game screens are allowed.
    State1_0::UState::RegisterType<GameFinshUICtrl>();
    State1_0::UState::RegisterType<PlainRunState>();
    // Before: the editor's opening by name refuses a game screen.
    EXPECT_EQ(BaseController::PushScreen("GameFinshUICtrl"), nullptr);
    // The frames give a wrongly accepted opening time to show before the top screen is checked.
    Step(2);
    EXPECT_EQ(TopName(), "GameRunUICtrl");

    AllowGameScreensByName();
    // The result is null even though the screen does open, so success can only be read from the
    // top of the stack.
    EXPECT_EQ(BaseController::PushScreen("GameFinshUICtrl"), nullptr);  // not an editor screen
    Step(2);
    EXPECT_EQ(TopName(), "GameFinshUICtrl");
    // A state that is no screen of either kind still opens nothing.
    BaseController::PushScreen("PlainRunState");
    Step(2);
    EXPECT_EQ(TopName(), "GameFinshUICtrl");
}

}  // namespace
