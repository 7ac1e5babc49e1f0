/*
 * Checks that handlers stop running once the owner named at registration has died, whether they
 * hang on events, timers, tweens or transitions. The central test pairs the ways an owner can die
 * with the kinds of listener: it arms two handlers, kills one owner, raises the event and compares
 * two counters that live outside the owners. The other tests cover when two registrations count as
 * the same one, owners that die while handlers are running, and registration for an owner that is
 * already dead. Destroyed objects need one more step before their memory is gone, so the tests
 * step between killing and firing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "ui_test.h"

namespace {

using eng::InputInjector;
using uitest::UiTest;
using Owners = UiTest;

// An engine component that owns handlers; the count lives outside it, so a
// test can read it after the component's memory is gone.
struct Screen : eng::Component {
    // Must be set before an event is raised, since both handlers write through it unchecked.
    int* hits = nullptr;
    void Hit() { ++*hits; }
    void HitCtx(ui::EventContext&) { ++*hits; }
};

// A plain helper object: it names a lifetime token for its handlers.
struct Helper {
    // Has no engine or toolkit base class that could report its death, hence the separate token
    // passed along with it.
    int* hits = nullptr;
    void Hit() { ++*hits; }
};

TEST_F(Owners, ClickAfterTheOwningComponentIsDestroyedRunsNothing) {
    auto* button = Box(root(), 0, 0, 100, 100);
    int hits = 0;
    eng::Node* node = eng::Node::Create("screen");
    auto* screen = node->AddComponent<Screen>();
    screen->hits = &hits;
    button->AddListener(ui::Ev::Click, screen, &Screen::Hit);
    button->AddListener(ui::Ev::Click, screen, &Screen::HitCtx);
    Tap(10, 10);
    // One tap reaches both methods, with and without the event context, so each adds one.
    EXPECT_EQ(hits, 2);

    node->Destroy();
    Step(1);  // the component's memory goes at the end of this frame
    Tap(10, 10);
    EXPECT_EQ(hits, 2);
    EXPECT_FALSE(button->HasListener(ui::Ev::Click));
    EXPECT_EQ(button->ListenerCount(ui::Ev::Click), 0u);
}

TEST_F(Owners, MemberBindingsKeepTheirIdentity) {
    auto* button = Box(root(), 0, 0, 100, 100);
    int hits = 0;
    auto* screen = eng::Node::Create("screen")->AddComponent<Screen>();
    screen->hits = &hits;
    Helper helper{&hits};
    // Declared after the helper and so destroyed before it: handlers bound to the token lose their
    // owner while the helper still exists.
    ui::Lifetime helperLife;
    button->AddListener(ui::Ev::Click, screen, &Screen::Hit);
    button->AddListener(ui::Ev::Click, screen, &Screen::Hit);  // the same: one registration
    button->AddListener(ui::Ev::Click, helperLife, &helper, &Helper::Hit);
    button->AddListener(ui::Ev::Click, helperLife, &helper, &Helper::Hit);
    // Four calls leave two registrations, because owner and method together identify a handler and
    // a repeat of the same pair is not added again.
    EXPECT_EQ(button->ListenerCount(ui::Ev::Click), 2u);
    EXPECT_TRUE(button->HasListener(ui::Ev::Click, ui::KeyOf(screen, &Screen::Hit)));
    Tap(10, 10);
    EXPECT_EQ(hits, 2);

    // Removal takes the same arguments as registration and finds the entry by equal identity, so
    // no handle has to be kept.
    button->RemoveListener(ui::Ev::Click, screen, &Screen::Hit);
    button->RemoveListener(ui::Ev::Click, helperLife, &helper, &Helper::Hit);
    EXPECT_EQ(button->ListenerCount(ui::Ev::Click), 0u);
    Tap(10, 10);
    EXPECT_EQ(hits, 2);
}

TEST_F(Owners, NamedKeysDependOnTheNameNotOnWhereItIsStored) {
    ui::Lifetime life;
    std::string name = "typing";
    EXPECT_EQ(ui::KeyOf(life, "typing"), ui::KeyOf(life, name));
    EXPECT_EQ(ui::KeyOf(life, "typing"), ui::KeyOf(life, std::string_view(name)));
    EXPECT_FALSE(ui::KeyOf(life, "typing") == ui::KeyOf(life, "typed"));
    ui::Lifetime other;
    // The owner is part of the key, so two owners can use the same name without replacing each
    // other's handlers.
    EXPECT_FALSE(ui::KeyOf(life, "typing") == ui::KeyOf(other, "typing"));
}

// One way of ending an owner: what it is, how it dies.
struct OwnerKind {
    const char* name;
    // Returns a live owner and appends the function that ends it, so the index in `kill` follows
    // the order of the `make` calls.
    std::function<ui::Owner(std::vector<std::function<void()>>& kill)> make;
};

// One kind of listener: `arm` registers a handler owned by `owner` that
// counts into `hits`; `fire` raises the event once for every handler.
struct ListenerKind {
    const char* name;
    // The lambdas cast `t` down to OwnerTable without a check, so they may only be called with
    // that fixture. `hits` must stay valid until the owner is dead.
    std::function<void(Owners& t, const ui::Owner& owner, int* hits)> arm;
    std::function<void(Owners& t)> fire;
};

// Holds the targets the listeners are attached to. They outlive the owners in the table, so a
// handler that vanishes does so because of its owner and not because its target went away.
class OwnerTable : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        button = Box(root(), 0, 0, 100, 100, "button");
        dragged = Box(root(), 200, 200, 50, 50, "dragged");
        input = ui::New<ui::TextInput>();
        input->SetSize(200, 60);
        input->SetXY(0, 600);
        root()->AddChild(input);
        auto* c = ui::New<ui::Component>();
        root()->AddChild(c);
        controller = c->AddController("c");
        // Two pages are needed so that a selection can really change when the event is fired.
        controller->AddPage("a");
        controller->AddPage("b");
        tweened = Box(root(), 0, 900, 10, 10, "tweened");
    }
    ui::Graph* button = nullptr;
    ui::Graph* dragged = nullptr;
    ui::TextInput* input = nullptr;
    ui::Controller* controller = nullptr;
    ui::Graph* tweened = nullptr;
};

const OwnerKind kOwners[] = {
    {"engine component",
     [](std::vector<std::function<void()>>& kill) -> ui::Owner {
         eng::Node* n = eng::Node::Create("owner");
         auto* c = n->AddComponent<Screen>();
         kill.push_back([n] { n->Destroy(); });
         return ui::Owner(c);
     }},
    {"toolkit object",
     [](std::vector<std::function<void()>>& kill) -> ui::Owner {
         auto* o = ui::New<ui::Component>();
         kill.push_back([o] { o->Dispose(); });
         return ui::Owner(o);
     }},
    {"lifetime token",
     [](std::vector<std::function<void()>>& kill) -> ui::Owner {
         // std::function needs a copyable callable, so the unique_ptr sits inside a shared_ptr.
         // The captured copy also keeps the token alive after this function returns, until `reset`
         // destroys it.
         auto life = std::make_shared<std::unique_ptr<ui::Lifetime>>(std::make_unique<ui::Lifetime>());
         kill.push_back([life] { life->reset(); });
         return ui::Owner(life->get());
     }},
};

const ListenerKind kListeners[] = {
    {"click",
     [](Owners& t, const ui::Owner& o, int* hits) {
         static_cast<OwnerTable&>(t).button->AddListener(ui::Ev::Click, ui::KeyOf(o, "h"),
                                                         [hits](ui::EventContext&) { ++*hits; });
     },
     [](Owners& t) { t.Tap(10, 10); }},
    {"touch",
     [](Owners& t, const ui::Owner& o, int* hits) {
         static_cast<OwnerTable&>(t).button->AddListener(ui::Ev::TouchBegin, ui::KeyOf(o, "h"),
                                                         [hits](ui::EventContext&) { ++*hits; });
     },
     [](Owners& t) { t.Tap(10, 10); }},
    {"stage touch end, once",
     [](Owners&, const ui::Owner& o, int* hits) {
         ui::Stage::Get().AddOnce(ui::Ev::TouchEnd, ui::KeyOf(o, "h"), [hits](ui::EventContext&) { ++*hits; });
     },
     [](Owners& t) { t.Tap(500, 500); }},
    {"change",
     [](Owners& t, const ui::Owner& o, int* hits) {
         static_cast<OwnerTable&>(t).controller->AddListener(ui::Ev::Changed, ui::KeyOf(o, "h"),
                                                             [hits](ui::EventContext&) { ++*hits; });
     },
     [](Owners& t) {
         auto* c = static_cast<OwnerTable&>(t).controller;
         // Switches to the page not selected now, so repeated firings are real changes whatever
         // page the last pair left behind.
         c->SetSelectedIndex(c->selectedIndex() == 1 ? 0 : 1);
     }},
    {"drag",
     [](Owners& t, const ui::Owner& o, int* hits) {
         static_cast<OwnerTable&>(t).dragged->AddListener(ui::Ev::DragMove, ui::KeyOf(o, "h"),
                                                          [hits](ui::EventContext&) { ++*hits; });
     },
     [](Owners& t) {
         // Positions are taken from the box's current x and y, so a later firing still touches it
         // after an earlier drag has moved it.
         auto* g = static_cast<OwnerTable&>(t).dragged;
         InputInjector::TouchDown(0, g->x() + 5, g->y() + 5);
         // The touch has to be delivered before a drag can be started for finger 0.
         t.Step(1);
         ui::Drag::Start(g, 0);
         InputInjector::TouchMove(0, g->x() + 40, g->y() + 5);
         t.Step(1);
         InputInjector::TouchUp(0, g->x() + 5, g->y() + 5);
         t.Step(1);
     }},
    {"focus-out",
     [](Owners& t, const ui::Owner& o, int* hits) {
         static_cast<OwnerTable&>(t).input->AddListener(ui::Ev::FocusOut, ui::KeyOf(o, "h"),
                                                        [hits](ui::EventContext&) { ++*hits; });
     },
     [](Owners& t) {
         // Focus must be gained first, or clearing it would have nothing to leave and raise no
         // event.
         ui::Stage::Get().SetFocus(static_cast<OwnerTable&>(t).input);
         t.Step(1);
         ui::Stage::Get().SetFocus(nullptr);
     }},
    {"per-frame timer",
     [](Owners&, const ui::Owner& o, int* hits) { ui::Timers::Get().FrameLoop([hits] { ++*hits; }, ui::KeyOf(o, "h")); },
     [](Owners& t) { t.Step(2); }},
    {"one-shot timer",
     [](Owners&, const ui::Owner& o, int* hits) {
         // 0.05 s is longer than the single step of 1/32 s between killing and firing, and runs
         // out within the four steps of `fire`.
         ui::Timers::Get().CallLater(0.05f, [hits] { ++*hits; }, ui::KeyOf(o, "h"));
     },
     [](Owners& t) { t.Step(4); }},
    {"repeating timer",
     [](Owners&, const ui::Owner& o, int* hits) {
         ui::Timers::Get().Add(0.05f, 3, [hits] { ++*hits; }, ui::KeyOf(o, "h"));
     },
     [](Owners& t) { t.Step(4); }},
    {"tween completion",
     [](Owners& t, const ui::Owner& o, int* hits) {
         // The tweened box stays alive, so the tween itself can go on; only the callback is tied
         // to the owner.
         ui::TweenManager::Get()
             .ToX(static_cast<OwnerTable&>(t).tweened, 50, 0.05f)
             ->OnComplete(o, [hits] { ++*hits; });
     },
     [](Owners& t) { t.Step(4); }},
    {"tween update",
     [](Owners& t, const ui::Owner& o, int* hits) {
         ui::TweenManager::Get()
             .ToY(static_cast<OwnerTable&>(t).tweened, 950, 0.05f)
             ->OnUpdate(o, [hits] { ++*hits; });
     },
     [](Owners& t) { t.Step(4); }},
    {"transition completion",
     [](Owners& t, const ui::Owner& o, int* hits) {
         // Each call builds its own component, so the kept and the killed handler do not share one
         // transition.
         auto* c = ui::New<ui::Component>();
         t.root()->AddChild(c);
         c->AddTransition(std::make_unique<ui::Transition>(c, "t", nlohmann::json::object()));
         c->GetTransition("t")->Play(o, 1, 0.05f, [hits] { ++*hits; });
     },
     [](Owners& t) { t.Step(4); }},
};

TEST_F(OwnerTable, EveryListenerKindIsDroppedWithItsOwner) {
    for (const OwnerKind& ok : kOwners) {
        for (const ListenerKind& lk : kListeners) {
            SCOPED_TRACE(std::string(lk.name) + " owned by a " + ok.name);
            std::vector<std::function<void()>> kill;
            int kept = 0, killed = 0;
            // The kept owner is the control: its counter shows that `fire` really raises the
            // event, without which a zero for the killed one would prove nothing.
            ui::Owner keptOwner = ok.make(kill);
            ui::Owner killedOwner = ok.make(kill);
            lk.arm(*this, keptOwner, &kept);
            lk.arm(*this, killedOwner, &killed);
            // Index 1 belongs to the second `make` call, so this ends `killedOwner` and leaves the
            // other alive.
            kill[1]();
            Step(1);  // dead objects are freed at the end of the frame
            lk.fire(*this);
            EXPECT_GT(kept, 0);
            EXPECT_EQ(killed, 0);
            // Ending the second owner checks a handler that has already run. It also leaves
            // nothing armed that points at the two counters, which go out of scope with this pair.
            kill[0]();
            Step(1);
            int before = kept;
            lk.fire(*this);
            EXPECT_EQ(kept, before);
            // Timers and tweens are shared by the whole process and the tweened box is reused, so
            // leftovers would run on into the next pair.
            ui::Timers::Get().Clear();
            ui::TweenManager::Get().Clear();
        }
    }
}

TEST_F(Owners, AnOwnerKilledByAnEarlierHandlerOfTheSameDispatchIsSkipped) {
    auto* button = Box(root(), 0, 0, 100, 100);
    auto* owner = ui::New<ui::Component>();
    int ran = 0;
    // Has no owner and was added first, so it runs before the handler whose owner it disposes and
    // is the one registration left at the end.
    button->AddListener(ui::Ev::Click, [owner](ui::EventContext&) { owner->Dispose(); });
    button->AddListener(ui::Ev::Click, ui::KeyOf(owner, "late"), [&](ui::EventContext&) { ++ran; });
    Tap(10, 10);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(button->ListenerCount(ui::Ev::Click), 1u);
}

TEST_F(Owners, TimersOfADeadOwnerStopCountingAndNothingNewIsAddedForIt) {
    auto& timers = ui::Timers::Get();
    // Counts are compared with this start value, so timers that already exist do not matter.
    size_t base = timers.count();
    auto life = std::make_unique<ui::Lifetime>();
    int ran = 0;
    // Kept in a variable because it is used again after the owner has ended, both to look the
    // timer up and to try to add it once more.
    ui::ListenerKey key = ui::KeyOf(*life, "tick");
    timers.FrameLoop([&] { ++ran; }, key);
    // A timer may end its own owner: it runs this once and never again.
    timers.FrameLoop([&] { ++ran; life->End(); }, ui::KeyOf(*life, "last"));
    EXPECT_EQ(timers.count(), base + 2);
    Step(1);
    // Both timers run in this frame, 1 + 1 = 2: the first is called before the second ends their
    // common owner.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(timers.count(), base);
    EXPECT_FALSE(timers.Exists(key));
    Step(2);
    EXPECT_EQ(ran, 2);
    // Registering for an owner that is already dead does nothing.
    EXPECT_EQ(timers.FrameLoop([&] { ++ran; }, key), 0u);
}

TEST_F(Owners, AHandlerOfAnOwnerThatIsAlreadyDeadIsNotAdded) {
    auto* button = Box(root(), 0, 0, 100, 100);
    ui::Lifetime life;
    // The token object still exists here; ending it is enough to make it a dead owner.
    life.End();
    button->AddListener(ui::Ev::Click, ui::KeyOf(life, "late"), [](ui::EventContext&) { ADD_FAILURE(); });
    EXPECT_FALSE(button->HasListener(ui::Ev::Click));
    Tap(10, 10);
}

}  // namespace
