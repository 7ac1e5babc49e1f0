/*
 * Follows screens through their life on the state stack: creation, entering with a slide, being
 * covered, returning a result, being parked and being released. TestScreen builds a small view in
 * code and notes each entry, while the callback given by Make notes each result, so one event list
 * shows the order of both. Pushing and popping take effect at the next update, so tests step the
 * engine before they look; adding or removing a child acts at once. Tests that expect a screen or
 * view to be destroyed watch it through handles, which turn null, instead of raw pointers.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/log.h"
#include "shell/states/StateManager.h"
#include "shell/support/shell_test.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/UIRoot.h"

using Framework2017::UIRoot;
using State1_0::StateManager;
using State1_0::UState;

namespace {

// Lets a screen, which does not know the fixture, write to the running test's list. It is null
// between tests, and Note then drops the text.
std::vector<std::string>* g_events = nullptr;
void Note(const std::string& s) {
    if (g_events) g_events->push_back(s);
}

// A screen whose view is a 720 x 1280 component with a top bar
// (back_btn, com_btn, title) or, for pop-ups, a 400 x 300 panel.
class TestScreen : public BaseController {
public:
    int inits = 0;
    std::any seen;
    // Keeps hold of the view built here, because for pop-ups mview is later replaced by a wrapper
    // around it. As a handle it also shows when the view has been disposed.
    ui::Handle<ui::Component> ownView;

    void OnInit() override {
        ++inits;
        auto* v = ui::New<ui::Component>();
        v->SetName("view");
        // The kind is read here and not at creation, so it must be set before the screen is pushed
        // or added.
        if (uiType == UIType::Normal) {
            v->SetSize(720, 1280);
            auto* top = ui::New<ui::Component>();
            top->SetName("top");
            top->SetSize(720, 98);
            auto* back = ui::New<ui::Button>();
            back->SetName("back_btn");
            back->SetSize(80, 80);
            top->AddChild(back);
            auto* com = ui::New<ui::Button>();
            com->SetName("com_btn");
            com->SetXY(632, 0);
            com->SetSize(80, 80);
            top->AddChild(com);
            auto* t = ui::New<ui::TextField>();
            t->SetName("title");
            top->AddChild(t);
            v->AddChild(top);
        } else {
            v->SetSize(400, 300);
            // Makes the empty panel catch touches itself, so that a tap on it does not reach the
            // backdrop behind.
            v->opaque = true;
        }
        ownView = v;
        mview = v;
        BaseController::OnInit();
    }
    void OnEnter() override {
        // Copied before the base OnEnter, which clears data.
        seen = data;
        Note("enter " + name());
        BaseController::OnEnter();
    }
};

// Turns a result into text for the event list and keeps an empty result apart from one of an
// unexpected type.
std::string AsText(const std::any& a) {
    if (!a.has_value()) return "<empty>";
    if (auto* s = std::any_cast<std::string>(&a)) return *s;
    return "<other>";
}

class BaseControllerTest : public shelltest::ShellTest {
public:
    void SetUp() override {
        ShellTest::SetUp();
        g_events = &events;
    }
    void TearDown() override {
        g_events = nullptr;
        ShellTest::TearDown();
    }
    // The kind is set after CreateK, which works because OnInit has not run yet. The callback
    // takes the name by value, since it may be called long after Make has returned.
    TestScreen* Make(const std::string& name, BaseController::UIType kind = BaseController::UIType::Normal,
                     std::any data = {}) {
        auto* s = BaseController::CreateK<TestScreen>(std::move(data), [this, name](const std::any& r) {
            events.push_back("result " + name + " " + AsText(r));
        }, name);
        s->uiType = kind;
        return s;
    }
    StateManager* nav() { return StateManager::Instance(); }
    std::vector<std::string> events;
};

// An empty name falls back to the type's name. Creation by name needs a registered type that is
// also a BaseController: UState is registered but gives null, just as an unknown name does.
TEST_F(BaseControllerTest, CreateKNamesTheObjectAndKeepsDataAndCallback) {
    auto* a = BaseController::CreateK<TestScreen>(std::string("x"), nullptr, "");
    EXPECT_EQ(a->name(), "TestScreen");
    EXPECT_EQ(a->node()->parent(), nullptr);
    EXPECT_EQ(AsText(a->data), "x");
    auto* b = BaseController::CreateK<TestScreen>({}, nullptr, "Other");
    EXPECT_EQ(b->name(), "Other");

    UState::RegisterType<TestScreen>();
    UState::RegisterType<UState>();
    EXPECT_NE(BaseController::CreateK("TestScreen"), nullptr);
    EXPECT_EQ(BaseController::CreateK(State1_0::StateType::Of<UState>()), nullptr);
    EXPECT_EQ(BaseController::CreateK("NoSuchScreen"), nullptr);
}

// The result of A is empty because its argument was cleared on entering and nothing was stored
// since. The callback fires although A stays on the stack, so a screen can deliver a result each
// time it is covered and not just once.
TEST_F(BaseControllerTest, CoveringScreenDeliversAnEmptyResultBeforeTheNewOneEnters) {
    TestScreen* a = Make("A", BaseController::UIType::Normal, std::string("arg"));
    nav()->Push(a);
    Step(1);
    EXPECT_EQ(AsText(a->seen), "arg");
    EXPECT_FALSE(a->data.has_value());  // entering clears it

    nav()->Push(Make("B"));
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"enter A", "result A <empty>", "enter B"}));
    EXPECT_EQ(a->ownView->parent(), nullptr);  // out of its layer, not disposed
    EXPECT_TRUE(a->ownView);

    // Popping B enters A again, sliding in from the right once more.
    nav()->Pop();
    Step(1);
    EXPECT_EQ(events.back(), "enter A");
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(a->ownView->parent(), UIRoot::Instance()->NormalRoot());
    EXPECT_FLOAT_EQ(a->ownView->x(), 720);
    // One step entered the screen at x 720, the full width; six more finish the slide at 0.
    Step(6);
    EXPECT_FLOAT_EQ(a->ownView->x(), 0);
    EXPECT_EQ(stats->calls, (std::vector<std::string>{"page start A", "page end A", "page start B", "page end B",
                                                      "page start A"}));
}

// ClickComfirm hands over whatever data holds at that moment. A screen on the stack only asks to
// be popped, so its result comes with the next update, while a child is removed and destroyed
// within the call.
TEST_F(BaseControllerTest, ConfirmDeliversTheDataOnTheStackAndAtOnceForAChild) {
    TestScreen* a = Make("A");
    nav()->Push(a);
    Step(1);
    eng::Handle<TestScreen> ah(a);
    a->data = std::string("chosen");
    a->ClickComfirm();
    EXPECT_EQ(events.back(), "enter A");  // a stacked screen leaves at the next update
    Step(1);
    EXPECT_EQ(events.back(), "result A chosen");
    EXPECT_FALSE(ah);

    TestScreen* host = Make("Host");
    nav()->Push(host);
    Step(1);
    TestScreen* pop = Make("Pop", BaseController::UIType::Pop);
    host->AddChild(pop);
    EXPECT_EQ(events.back(), "enter Pop");
    eng::Handle<TestScreen> ph(pop);
    pop->data = std::string("picked");
    pop->ClickComfirm();
    EXPECT_EQ(events.back(), "result Pop picked");
    EXPECT_FALSE(ph);
    EXPECT_TRUE(host->isRunning());
}

TEST_F(BaseControllerTest, TopBarButtonsAndTitle) {
    TestScreen* a = Make("A");
    nav()->Push(a);
    // The slide has to finish first, since the tap at (40, 40) expects the 80 x 80 back button at
    // its resting place.
    Step(6);
    a->SetTitle("地图列表");
    EXPECT_EQ(a->title(), "地图列表");
    eng::Handle<TestScreen> ah(a);
    Tap(40, 40);  // back_btn
    Step(1);
    EXPECT_EQ(events.back(), "result A <empty>");
    EXPECT_FALSE(ah);

    // A view without a top bar has neither handlers nor title.
    TestScreen* p = Make("P", BaseController::UIType::Fix);
    nav()->Push(p);
    Step(1);
    EXPECT_FALSE(p->hasTitle());
    // With no title field in the view the text is dropped, and title() stays empty.
    p->SetTitle("x");
    EXPECT_EQ(p->title(), "");
    EXPECT_EQ(p->ownView->parent(), UIRoot::Instance()->PopupRoot());
}

// The sound is played within the key press itself, but the screen leaves only at the next update.
TEST_F(BaseControllerTest, BackKeyPlaysTheButtonSoundThenReturns) {
    TestScreen* a = Make("A");
    nav()->Push(a);
    Step(1);
    eng::Handle<TestScreen> ah(a);
    BackKey();
    EXPECT_EQ(sounds, 1);
    Step(1);
    EXPECT_EQ(events.back(), "result A <empty>");
    EXPECT_FALSE(ah);
}

TEST_F(BaseControllerTest, PopBackdropTapRemovesTheDialogButATapOnTheViewDoesNot) {
    TestScreen* host = Make("Host");
    nav()->Push(host);
    Step(1);
    TestScreen* pop = Make("Pop", BaseController::UIType::Pop);
    host->AddChild(pop);
    // For a pop-up, mview is a wrapper named after the screen, with the real view as its second
    // child. Code that needs the panel itself must not use mview.
    ui::Component* wrapper = pop->mview.get();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->name(), "Pop");
    EXPECT_EQ(wrapper->parent(), UIRoot::Instance()->FixedRoot());
    EXPECT_EQ(wrapper->GetChildAt(1), pop->ownView.get());
    EXPECT_FLOAT_EQ(pop->ownView->y(), 1280);  // rises from the bottom
    Step(6);
    // (1280 - 300) / 2 puts the panel at y 490 to 790, so the tap at (360, 640) lands on it and
    // the one at (20, 20) lands outside.
    EXPECT_FLOAT_EQ(pop->ownView->y(), (1280 - 300) / 2.f);
    Tap(360, 640);  // on the panel
    EXPECT_TRUE(pop->isRunning());
    eng::Handle<TestScreen> ph(pop);
    Tap(20, 20);  // on the backdrop
    EXPECT_EQ(events.back(), "result Pop <empty>");
    EXPECT_FALSE(ph);
    EXPECT_TRUE(host->isRunning());
    EXPECT_TRUE(stats->calls.size() == 1u && stats->calls[0] == "page start Host");  // pop-ups are not pages
}

// Entering again must stop the running tween and start over from the right edge. The second slide
// reaches the same x after two steps as the first did, which shows that it gets its full length
// and is not driven by two tweens at once.
TEST_F(BaseControllerTest, ReEntryWhileSlidingRestartsTheSlide) {
    TestScreen* a = Make("A");
    nav()->Push(a);
    Step(1);
    Step(2);
    float mid = a->ownView->x();
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 720);
    ui::TweenRef first = a->tween;
    a->EnterAnimation();
    EXPECT_FALSE(first->playing());
    EXPECT_FLOAT_EQ(a->ownView->x(), 720);
    EXPECT_FLOAT_EQ(a->ownView->y(), UIRoot::lefttop.y);
    Step(2);
    EXPECT_FLOAT_EQ(a->ownView->x(), mid);
    Step(4);
    EXPECT_FLOAT_EQ(a->ownView->x(), 0);
}

// The screen object goes at the pop, but its view has to outlive it while the tween still moves
// it. The update that pops it is the first step of the slide and five more make six, when the
// tween ends and disposes the view.
TEST_F(BaseControllerTest, ReleasedWithinTheSlideDisposesItsViewWhenTheTweenEnds) {
    eng::LogCapture cap;
    TestScreen* a = Make("A");
    nav()->Push(a);
    Step(1);
    ui::Handle<ui::Component> view = a->ownView;
    eng::Handle<TestScreen> ah(a);
    nav()->Pop();
    Step(1);  // released: the slide is still running
    EXPECT_FALSE(ah);
    EXPECT_TRUE(view);
    EXPECT_FALSE(cap.Contains("销毁"));
    Step(5);
    EXPECT_FALSE(view);
    EXPECT_TRUE(cap.Contains("销毁"));

    // Released after the slide: the view goes at once.
    TestScreen* b = Make("B");
    nav()->Push(b);
    Step(8);
    ui::Handle<ui::Component> bv = b->ownView;
    nav()->Pop();
    Step(1);
    EXPECT_FALSE(bv);
}

// RemoveFromParent(false) parks a child instead of destroying it: it is paused, moved under the
// backup root, and its view is taken off its layer. It still delivers a result, here an empty one.
// Adding it again enters it with the new data and its existing view.
TEST_F(BaseControllerTest, ParkedChildStaysAliveAndReEntersWithoutASecondInit) {
    eng::LogCapture cap;
    TestScreen* host = Make("Host");
    nav()->Push(host);
    Step(1);
    TestScreen* d = Make("D", BaseController::UIType::Pop, std::string("first"));
    host->AddChild(d);
    d->RemoveFromParent(false);
    EXPECT_TRUE(cap.Contains("backup"));
    EXPECT_TRUE(cap.Contains("没有销毁"));
    EXPECT_EQ(d->state(), UState::STATE_PAUSED);
    EXPECT_EQ(d->node()->parent(), nav()->backupRoot());
    EXPECT_TRUE(host->children().empty());
    EXPECT_EQ(d->mview->parent(), nullptr);
    EXPECT_EQ(events.back(), "result D <empty>");

    d->SetData(std::string("second"));
    host->AddChild(d);
    EXPECT_EQ(d->inits, 1);
    EXPECT_EQ(AsText(d->seen), "second");
    EXPECT_TRUE(d->isRunning());
    EXPECT_EQ(d->mview->parent(), UIRoot::Instance()->FixedRoot());

    // Without a parent state nothing happens.
    TestScreen* loose = Make("Loose");
    // A screen that was never pushed or added has nothing to leave, so its state stays as it was.
    loose->RemoveFromParent(false);
    EXPECT_EQ(loose->state(), UState::STATE_NONE);
}

}  // namespace
