/*
 * Tests a stack of screens, their children and the navigator that drives them, mainly by comparing
 * life-cycle traces. Screens append "name.event" to a vector owned by the fixture, reached through
 * a global pointer because they have no link to the fixture. Push, Pop and similar calls change
 * the stack, but exits and entries on it are expected only after a Step, so several calls in one
 * frame collapse into one transition. The last tests cover disposal at quit, creation by type name
 * and the lookup of singletons.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "shell/states/StateManager.h"
#include "support/harness.h"

using State1_0::StateManager;
using State1_0::UState;

namespace {
std::vector<std::string>* g_trace = nullptr;
}

// A screen without a namespace, as the program's screens are.
class TraceScreen : public UState {
public:
    void OnInit() override { Log("init"); }
    void OnEnter() override { Log("enter"); }
    void OnExit() override { Log("exit"); }
    void OnBack() override { Log("back"); }
    void OnDispose() override { Log("dispose"); }
    // Optionally adds a child from inside OnInit.
    std::function<void(TraceScreen*)> onInit;

private:
    void Log(const char* what) {
        if (g_trace) g_trace->push_back(name() + "." + what);
        // The event is recorded before the hook runs, so a child added by the hook shows up after
        // its parent's own init.
        if (std::string(what) == "init" && onInit) {
            // Runs from a local, so the callback can assign a new hook to the screen without
            // destroying itself while it is still executing.
            auto f = std::move(onInit);
            f(this);
        }
    }
};

namespace {

// The members are public because the lambdas in the case table work on the fixture from outside.
class StackTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace = &trace;
        nav = StateManager::Instance();
        ASSERT_NE(nav, nullptr);
    }
    void TearDown() override {
        // Cleared before the engine goes down, so screens disposed during the teardown no longer
        // write to the trace.
        g_trace = nullptr;
        EngineTest::TearDown();
    }
    TraceScreen* Make(const std::string& name) { return UState::Create<TraceScreen>(name); }
    // Pushes and enters a screen, then forgets the trace so far.
    TraceScreen* Base(const std::string& name) {
        TraceScreen* s = Make(name);
        nav->Push(s);
        Step(1);
        trace.clear();
        return s;
    }
    std::vector<std::string> trace;
    StateManager* nav = nullptr;
};

// run gets the fixture's own trace as its second argument, so its notes land in order between the
// events of the screens. Base() clears that same vector, so notes made before it are lost.
struct Case {
    const char* name;
    std::function<void(StackTest&, std::vector<std::string>&)> run;  // notes go into the trace
    std::vector<std::string> want;
};

TEST_F(StackTest, EdgeCases) {
    const Case cases[] = {
        {"two pushes in one frame: only the second enters",
         [](StackTest& t, std::vector<std::string>& extra) {
             // A is covered by B before the frame runs, so it stays at state 0 and is not
             // initialised until B has been popped.
             auto* a = t.Make("A");
             auto* b = t.Make("B");
             t.nav->Push(a);
             t.nav->Push(b);
             t.Step(1);
             extra.push_back(std::string("A state ") + std::to_string(a->state()));
             t.nav->Pop();
             t.Step(1);
         },
         {"B.init", "B.enter", "A state 0", "B.exit", "B.dispose", "A.init", "A.enter"}},
        {"push then pop in one frame: the top exits and enters again",
         [](StackTest& t, std::vector<std::string>&) {
             // X was never initialised, so it is disposed without an exit. T is on top before and
             // after, yet it still gets one exit and one enter.
             t.Base("T");
             t.nav->Push(t.Make("X"));
             t.nav->Pop();
             t.Step(1);
         },
         {"T.exit", "X.dispose", "T.enter"}},
        {"pop of the last state leaves no current screen",
         [](StackTest& t, std::vector<std::string>& extra) {
             t.Base("T");
             t.nav->Pop();
             t.Step(1);
             extra.push_back(t.nav->CurState() ? "current" : "none");
             // With no screen left the key press must go nowhere; the trace ends with the note
             // above.
             eng::InputInjector::Key(eng::kBackKey);
             t.Step(1);
         },
         {"T.exit", "T.dispose", "none"}},
        {"NavTo the top removes nothing and re-enters it",
         [](StackTest& t, std::vector<std::string>& extra) {
             // Base() has dropped A's first events. NavTo returns the screen at once, which is why
             // the note "B" stands before the exit and enter that follow in the next Step.
             t.Base("A");
             t.nav->Push(t.Make("B"));
             t.Step(1);
             UState* found = t.nav->NavTo("B");
             extra.push_back(found ? found->name() : "null");
             t.Step(1);
             extra.push_back(std::to_string(t.nav->stack()->count()));
         },
         {"A.exit", "B.init", "B.enter", "B", "B.exit", "B.enter", "2"}},
        {"RemoveChild of the current screen: exit, release, new top enters",
         [](StackTest& t, std::vector<std::string>&) {
             // B is disposed along with its removal, so the pointer b must not be used after this
             // step.
             t.Base("A");
             auto* b = t.Make("B");
             t.nav->Push(b);
             t.Step(1);
             t.nav->RemoveChild(b);
             t.Step(1);
         },
         {"A.exit", "B.init", "B.enter", "B.exit", "B.dispose", "A.enter"}},
        {"a dialog child takes the back key, once per 0.2 s",
         [](StackTest& t, std::vector<std::string>&) {
             // S is on top of the stack, but its child D gets the key and no "S.back" appears. At
             // 1/32 s a frame, the last press arrives 9 frames after the first, about 0.28 s, and
             // passes the limit.
             auto* s = t.Base("S");
             s->AddChild(t.Make("D"));
             eng::InputInjector::Key(eng::kBackKey);
             t.Step(2);
             eng::InputInjector::Key(eng::kBackKey);  // 2/32 s later: ignored
             t.Step(2);
             t.Step(5);
             eng::InputInjector::Key(eng::kBackKey);  // past 0.2 s: delivered
             t.Step(1);
         },
         {"D.init", "D.enter", "D.back", "D.back"}},
        {"a child added to a paused screen waits; to a running one enters at once",
         [](StackTest& t, std::vector<std::string>& extra) {
             // C does not get its init while A is covered; both its events follow A.enter. E is
             // added while A runs, so its events come before the note written right after
             // AddChild.
             auto* a = t.Base("A");
             t.nav->Push(t.Make("B"));
             t.Step(1);
             a->AddChild(t.Make("C"));
             extra.push_back("added to paused");
             t.nav->Pop();
             t.Step(1);
             a->AddChild(t.Make("E"));
             extra.push_back("added to running");
         },
         {"A.exit", "B.init", "B.enter", "added to paused", "B.exit", "B.dispose", "A.enter", "C.init", "C.enter",
          "E.init", "E.enter", "added to running"}},
        {"Create<T>() names a namespace-less type by its class name",
         [](StackTest& t, std::vector<std::string>& extra) {
             // No name is given, so the screen goes by its class name and NavTo can find it by
             // that text. It was covered in the frame it was pushed, so its init comes only after
             // Other is gone.
             auto* s = UState::Create<TraceScreen>();
             extra.push_back(s->name());
             t.nav->Push(s);
             t.nav->Push(t.Make("Other"));
             t.Step(1);
             extra.push_back(t.nav->NavTo("TraceScreen") == s ? "found" : "missing");
             t.Step(1);
         },
         {"TraceScreen", "Other.init", "Other.enter", "found", "Other.exit", "Other.dispose", "TraceScreen.init",
          "TraceScreen.enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case first tears that state down and
        // builds a fresh engine. The SetUp of the last case is matched by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        trace.clear();
        c.run(*this, trace);
        EXPECT_EQ(trace, c.want);
    }
}

}  // namespace

namespace {

TEST_F(StackTest, ChildAddedInParentsOnInitIsInitialisedTwice) {
    auto* parent = Make("P");
    // Adding C during P's init initialises it right away but does not enter it. When P enters, its
    // waiting children go through init and enter, so C sees init a second time; OnInit of such a
    // child has to cope with that.
    parent->onInit = [this](TraceScreen* p) { p->AddChild(Make("C")); };
    nav->Push(parent);
    Step(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"P.init", "C.init", "P.enter", "C.init", "C.enter"}));
}

TEST_F(StackTest, ReplaceAndPopToAndClear) {
    Base("A");
    nav->Push(Make("B"));
    nav->Push(Make("C"));
    Step(1);
    trace.clear();
    // Only the top is exchanged, so the depth stays 3. C was running and gets an exit before its
    // disposal.
    nav->Replace(Make("D"));
    Step(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"C.exit", "C.dispose", "D.init", "D.enter"}));
    EXPECT_EQ(nav->stack()->count(), 3);
    nav->Replace(nav->CurState());  // the current one: nothing
    nav->PopTo(7);                  // out of range: ignored
    trace.clear();
    Step(1);
    EXPECT_TRUE(trace.empty());
    nav->Clear();
    Step(1);
    // Disposal goes from the top down. Only D was running, so B and A are disposed without another
    // exit.
    EXPECT_EQ(trace, (std::vector<std::string>{"D.exit", "D.dispose", "B.dispose", "A.dispose"}));
    EXPECT_EQ(nav->CurState(), nullptr);
}

TEST_F(StackTest, DestroyedCurrentStateCountsAsAbsent) {
    auto* a = Base("A");
    a->node()->Destroy();  // its destroy hook disposes it
    // No Step is needed: destroying the node runs exit and dispose at once, and the stack must not
    // hand out the dead screen afterwards.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.exit", "A.dispose"}));
    EXPECT_EQ(nav->CurState(), nullptr);
    eng::InputInjector::Key(eng::kBackKey);
    Step(1);
}

class FailingLoad : public TraceScreen {
public:
    void DoLoading(LoadCallback cb) override {
        // Answers before DoLoading returns, so the whole failure is handled inside AddChild.
        if (cb) cb(false);
    }
};

TEST_F(StackTest, ChildWhoseLoadingFailsIsRemovedAndDestroyed) {
    auto* a = Base("A");
    auto* bad = UState::Create<FailingLoad>("bad");
    // The handle turns false once its object is destroyed; the raw pointer would dangle and could
    // not be tested.
    eng::Handle<FailingLoad> h(bad);
    a->AddChild(bad);
    EXPECT_FALSE(h);
    EXPECT_TRUE(a->children().empty());
    // Loading comes before init, so a child that fails to load is disposed without an init, enter
    // or exit.
    EXPECT_EQ(trace, (std::vector<std::string>{"bad.dispose"}));
    EXPECT_TRUE(a->isRunning());
}

TEST_F(StackTest, NavigatorAndStackNodes) {
    EXPECT_EQ(nav->name(), "StateManager");
    ASSERT_NE(nav->stack(), nullptr);
    EXPECT_EQ(nav->stack()->name(), "-stack-");
    EXPECT_EQ(nav->stack()->node()->parent(), nav->node());
    ASSERT_NE(nav->backupRoot(), nullptr);
    EXPECT_FALSE(nav->backupRoot()->activeSelf());
    EXPECT_TRUE(nav->node()->survivesSceneLoads());
    EXPECT_EQ(StateManager::Instance(), nav);
    // A parked state keeps its life-cycle state and is inactive under the backup root.
    auto* p = Make("P");
    nav->AddChild(p);  // empty stack: pushed
    Step(1);
    EXPECT_EQ(nav->CurState(), p);
    auto* parked = Make("Parked");
    p->AddChild(parked);
    ASSERT_TRUE(parked->isRunning());
    p->RemoveChild(parked);  // released, so make another to park
    auto* kept = Make("Kept");
    nav->MoveToBackup(kept);
    EXPECT_EQ(kept->node()->parent(), nav->backupRoot());
    EXPECT_FALSE(kept->node()->activeInHierarchy());
    EXPECT_EQ(kept->state(), UState::STATE_NONE);
    // The node exists but is inactive through its parent, and Find does not return inactive
    // objects.
    EXPECT_EQ(eng::Engine::Get().Find("Kept"), nullptr);
    // An empty name falls back to the short type name, while leaving the argument out gives the
    // full type name.
    EXPECT_EQ(UState::Create<UState>("")->name(), "UState");
    EXPECT_EQ(UState::Create<UState>()->name(), FullTypeName<UState>());
}

TEST_F(StackTest, QuitDisposesEverythingTopDown) {
    Base("A");
    nav->Push(Make("B"));
    Step(1);
    trace.clear();
    eng::Engine::Get().Shutdown();
    EXPECT_EQ(trace, (std::vector<std::string>{"B.exit", "B.dispose", "A.dispose"}));
    EXPECT_EQ(StateManager::Instance(), nullptr);  // never replaced
}

TEST_F(StackTest, CreateTypeAndCreateCS) {
    // CreateCS looks types up by text, so a type has to be registered first; an unknown name gives
    // null.
    UState::RegisterType<TraceScreen>();
    UState* s = UState::CreateCS("TraceScreen", "");
    ASSERT_NE(s, nullptr);
    EXPECT_NE(dynamic_cast<TraceScreen*>(s), nullptr);
    EXPECT_EQ(s->name(), "TraceScreen");
    EXPECT_EQ(UState::CreateCS("NoSuchType", "x"), nullptr);
    struct NotAState {};
    // A type that is not a UState is refused with null instead of being created.
    EXPECT_EQ(UState::CreateType(State1_0::StateType::Of<NotAState>(), "n"), nullptr);
}

TEST_F(StackTest, OstrelSingletonAfterQuitLogs) {
    eng::LogCapture cap;
    auto* inst = State1_0::OstrelSingleton::Instance();
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->node()->name(), "(singleton)");
    // Destroying the singleton's node counts as quitting: later calls return null and log a
    // message rather than building a new one.
    inst->node()->Destroy();
    EXPECT_EQ(State1_0::OstrelSingleton::Instance(), nullptr);
    EXPECT_TRUE(cap.Contains("The application is quit. "));
}

class Service : public eng::Component {};

TEST_F(StackTest, SingletonLookupOrder) {
    // An existing component anywhere wins.
    eng::Node* elsewhere = eng::Node::Create("elsewhere");
    auto* existing = elsewhere->AddComponent<Service>();
    EXPECT_EQ(Utility::GetSingleton<Service>("Named"), existing);
    EXPECT_TRUE(elsewhere->survivesSceneLoads());
    // The component has to go before the next step, because an existing one wins whatever name is
    // asked for.
    existing->node()->Destroy();
    // Then an active object of that name gets one added.
    eng::Node* named = eng::Node::Create("Named");
    auto* added = Utility::GetSingleton<Service>("Named");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->node(), named);
    named->Destroy();
    // Otherwise a new object named by the type.
    auto* fresh = Utility::GetSingleton<Service>("");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->node()->name(), "Service");
}

}  // namespace
