// The interpreter step as traces of the row each step executes: branches,
// choices, loops, the main list, threads added during a walk, waits, the
// countdown and transfers made by a running thread.
#include "runtime/interpreter/interpreter_fixture.h"

using namespace itest;

namespace {

// Marks a step in which no row ran: the step that closes a range, restarts or finishes a list, or
// passes in a wait.
constexpr int _ = InterpreterTest::kNone;

// The rows come from a function, so a case builds its own commands at the moment it is started.
struct TraceCase {
    const char* name;
    std::function<std::vector<CommandPtr>()> rows;
    std::vector<int> trace;
};

class InterpreterStep : public InterpreterTest {};

TEST_F(InterpreterStep, BranchesCostOneStepPerRowAndPerRangeEnd) {
    // Traced for the first case: 0 is the branch, 1 its body, the blank step closes the pushed
    // range, then 5 and 6 run and a last blank step ends the list. A false branch without else
    // pushes no range, so its trace goes straight from 0 to 3 with no blank between.
    const TraceCase cases[] = {
        {"true with else", [] { return Vec(If(0, true, true), Text(1), Else(0), Text(1), End(0), Text(0), Add()); },
         {0, 1, _, 5, 6, _}},
        {"false with else", [] { return Vec(If(0, false, true), Text(1), Else(0), Text(1), End(0), Text(0), Add()); },
         {0, 3, _, 5, 6, _}},
        {"false without else", [] { return Vec(If(0, false, false), Text(1), End(0), Text(0), Add()); },
         {0, 3, 4, _}},
        {"true without else", [] { return Vec(If(0, true, false), Text(1), End(0), Text(0), Add()); },
         {0, 1, _, 3, 4, _}},
        {"nested", [] {
             // The false inner branch jumps past its else at 3 to row 4. The two blanks after it
             // close the inner and then the outer range, one step apiece, before row 7.
             return Vec(If(0, true, false), If(1, false, true), Text(2), Else(1), Text(2), End(1), End(0), Add());
         },
         {0, 1, 4, _, _, 7, _}},
        // No end row: the branch runs to the range end and nothing follows it.
        {"missing end", [] { return Vec(If(0, true, false), Text(1), Text(0), Add()); }, {0, 1, 2, 3, _, _}},
        // Unknown kinds, structural rows and a call of a missing common event: one step each.
        {"no-op rows", [] { return Vec(Else(0), End(0), More({1, 999, 0}), Row<MoreModel>(0, {42, 0, 0}), Add()); },
         {0, 1, 2, 3, 4, _}},
    };
    Load();
    for (const TraceCase& c : cases) {
        Start(List(c.rows()));
        EXPECT_EQ(RunMain(), c.trace) << c.name;
    }
}

TEST_F(InterpreterStep, AChoicePushesTheBodyOfThePickedRow) {
    // The rows are 0 choice, 1 and 3 the heads of the two bodies, 2 and 4 their texts, 5 the end
    // and 6 the add row. A body's head costs a step too, so pick 1 gives 3, 4. After pick 5 rows 5
    // and 6 don't run either.
    struct Case {
        int pick;
        std::vector<int> trace;
    } cases[] = {
        {0, {0, 1, 2, _, 5, 6, _}},
        {1, {0, 3, 4, _, 5, 6, _}},
        {5, {0, _, _}},  // beyond the choice rows: an empty range, then the range end
    };
    Load();
    for (const Case& c : cases) {
        Start(List(Vec(Choice(0, {"甲", "乙"}), Else(0), Text(1, "a"), Else(0), Text(1, "b"), End(0), Add())));
        // The choice row is stepped by hand, because the walk can go on only after the answer; the
        // trace of the remaining steps is appended to this first entry.
        std::vector<int> trace{StepRow()};
        ASSERT_TRUE(hud.pending) << c.pick;
        EXPECT_EQ(hud.options, (std::vector<std::string>{"甲", "乙"}));
        // Moved to a local first, so the callable that runs is not the one stored in the hud.
        auto answer = std::move(hud.pending);
        answer(c.pick);
        for (int v : RunMain()) trace.push_back(v);
        EXPECT_EQ(trace, c.trace) << c.pick;
    }
}

TEST_F(InterpreterStep, AChoiceAnsweredAfterItsThreadEndedDoesNothing) {
    Load();
    Start(List(Vec(Choice(0, {"甲"}), Else(0), Text(1, "a"), End(0), Add())));
    StepRow();
    ASSERT_TRUE(hud.pending);
    // The callback in the hud outlives its thread here. Answering must not push a range or show
    // the text, so the call log still holds nothing but the option.
    mgr.MainThreadList.clear();  // a new play, say
    hud.pending(0);
    EXPECT_TRUE(hud.calls == std::vector<std::string>{"option"});
}

TEST_F(InterpreterStep, ALoopRestartsOneStepAfterItsLastRowWhileItsConditionHolds) {
    Load();
    save->switches[2] = 1;
    auto t = Start(List(Vec(Text(0), Add())), TL::Main, true, 1, /*switch*/ 2);
    EXPECT_EQ(StepRow(), 0);
    EXPECT_EQ(StepRow(), 1);
    EXPECT_EQ(StepRow(), _);  // restart
    EXPECT_EQ(StepRow(), 0);
    // Switched off in the middle of a pass: row 1 still runs, since the condition is looked at in
    // the step after the last row and not before each row.
    save->switches[2] = 0;
    EXPECT_EQ(StepRow(), 1);
    EXPECT_EQ(StepRow(), _);  // the condition fails: finished
    EXPECT_TRUE(mgr.MainThreadList.empty());
}

TEST_F(InterpreterStep, AnAutorunHoldsTheMainListUntilItsPassEnds) {
    Load();
    save->switches[2] = 1;
    Start(List(Vec(Text(0, "loop"), Add())), TL::Main, true, 1, 2);
    Start(List(Vec(Text(0, "next"), Add())), TL::Main, false, 2);
    // A pass takes three steps (row 0, row 1, restart), so nine updates are three full passes and
    // the next one starts at row 0. The second thread waits behind the first all that time.
    for (int i = 0; i < 9; ++i) mgr.Update();
    for (auto [id, row] : tagged) EXPECT_EQ(id, 1);
    // The guard of another page of event 1 ends its looping after this pass.
    EXPECT_TRUE(mgr.RemoveMainList(1, 5));
    tagged.clear();
    // Six updates are one last pass of event 1 with its finishing step, then the same three steps
    // for event 2.
    for (int i = 0; i < 6; ++i) mgr.Update();
    EXPECT_EQ(tagged, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    EXPECT_TRUE(mgr.MainThreadList.empty());
}

TEST_F(InterpreterStep, AParallelThreadAddedDuringTheWalkRunsInTheSameStep) {
    // Event 2's parallel page appears once switch 3 is on.
    EventPageModel later = Page(Vec(Text(0, "late"), Add()), 4);
    later.TriggerSwitch = 3;
    map->MapEventList = {Event(2, 7, {Page(Vec(Add()), 0, ""), std::move(later)})};
    Load();
    // This row turns switch 3 on, which brings up event 2's second page and appends its thread to
    // the list being walked. The walk therefore has to cope with a list that grows under it.
    Start(List(Vec(Var({1, 1, 3, 0, 0, 0}), Add())), TL::Multi, false, 1);
    mgr.Update();
    EXPECT_EQ(tagged, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}}));
    ASSERT_EQ(mgr.MultiThreadList.size(), 2u);
}

TEST_F(InterpreterStep, ThreadsFinishingInOneStepAreAllRemoved) {
    Load();
    Start(List(Vec(Add())), TL::Multi, false, 1);
    Start(List(Vec(Add())), TL::Multi, false, 2);
    Start(List(Vec(Text(0), Add())), TL::Multi, false, 3);
    Start(List(Vec(Add())), TL::Com, false, 10001);
    Start(List(Vec(Add())), TL::Com, false, 10002);
    mgr.Update();
    // The first update runs the add rows and the second finishes those threads. Two neighbours end
    // together in both lists, so removing one must not make the walk skip the next; event 3 has a
    // row more and stays.
    mgr.Update();
    ASSERT_EQ(mgr.MultiThreadList.size(), 1u);
    EXPECT_EQ(mgr.MultiThreadList[0]->eventid, 3);
    EXPECT_TRUE(mgr.ComThreadList.empty());
    EXPECT_TRUE(mgr.MultiRemoveList.empty());
}

TEST_F(InterpreterStep, TimeWaitsCountOnlyTheStepsThatRun) {
    struct Case {
        int frames;
        std::vector<int> trace;
    } cases[] = {
        {0, {0, _, 1, 2, _}},
        {3, {0, _, _, _, 1, 2, _}},
    };
    Load();
    for (const Case& c : cases) {
        // The blanks after row 0 are the steps spent waiting: 3 frames give three of them, while 0
        // frames still give one, so a wait never falls through to the next row in its own step.
        auto t = Start(List(Vec(More({0, c.frames, 0}), Text(0), Add())));
        std::vector<int> trace{StepRow()};
        EXPECT_TRUE(t->iswait());
        EXPECT_TRUE(mgr.isAnimation());  // the hero and the menu are locked
        for (int v : RunMain()) trace.push_back(v);
        EXPECT_EQ(trace, c.trace) << c.frames;
        EXPECT_FALSE(mgr.isAnimation());
    }
}

TEST_F(InterpreterStep, InterruptEndsThePassAndACallRunsOnTheSameThread) {
    CommonEvModel ce;
    ce.id = 10003;
    ce.commandList.clear();
    ce.commandList.push_back(Text(0, "called"));
    ce.commandList.push_back(Add());
    comevs->push_back(std::move(ce));
    Load();
    // Row 0 calls the common event and row 2 interrupts from inside the branch. The interrupt
    // drops the whole pass and not just the open range, so neither row 3 nor anything after the
    // branch is reached.
    Start(List(Vec(More({1, 10003, 0}), If(0, true, false), More({3, 0, 0}, 1), Text(1, "never"), End(0), Add())));
    for (int i = 0; i < 20; ++i) mgr.Update();
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"dialog 2 called"}));
    EXPECT_TRUE(mgr.MainThreadList.empty());
}

TEST_F(InterpreterStep, TheCountdownShowsWholeSecondsAndStopsItself) {
    Load();
    // Sets a frame of 0.25 s for the updates below: 3 seconds take about 12 of them, and the 24
    // made here cover 6 seconds.
    Step(1, 0.25f);
    Start(List(Vec(Var({3, 1, 3, 0, 0, 0}), Add())));
    for (int i = 0; i < 24; ++i) mgr.Update();
    std::vector<std::string> timer;
    for (const auto& c : hud.calls)
        if (c.rfind("timer", 0) == 0) timer.push_back(c);
    // One call per change of the whole second, not one per frame; 0 is still shown before the
    // display is turned off.
    EXPECT_EQ(timer, (std::vector<std::string>{"timer 3 秒", "timer 2 秒", "timer 1 秒", "timer 0 秒", "timer off"}));
    EXPECT_EQ(save->timer, 0);
    // Started with 0 seconds it stops on the next step.
    mgr.StartTimer(0);
    hud.calls.clear();
    mgr.Update();
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"timer off"}));
}

TEST_F(InterpreterStep, ATransferByAParallelThreadEndsItAndACommonThreadCarriesOn) {
    auto other = rtest::Map(4, 4);
    other->MapID = 4;
    map->MapEventList = {Event(1, 0, {Page(Vec(JumpTo(4, 5), Text(0, "map thread after"), Add()), 4)})};
    // The target has to be in the map list before a transfer can load it.
    ListMaps({other});
    Load();
    ASSERT_EQ(mgr.MultiThreadList.size(), 1u);
    Start(List(Vec(Text(0, "common before"), JumpTo(4, 6), Text(0, "common after"), Add())), TL::Com, false, 10001);
    mgr.Update();  // the parallel thread transfers; its map and actors are gone
    EXPECT_EQ(mgr.MapID(), 4);
    EXPECT_TRUE(mgr.MultiThreadList.empty());
    // On a map 4 cells wide, cell 5 is column 1, row 1, and cell 6 below is the one to its right.
    EXPECT_EQ(mgr.CellAt(hero->position()), 5);
    for (int i = 0; i < 6; ++i) mgr.Update();
    // The text behind the parallel thread's transfer is absent, as that thread ended with its map.
    // The common thread's own transfer names the map already loaded, so it goes on to its next
    // row.
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"dialog 2 common before", "dialog 2 common after"}));
    EXPECT_EQ(mgr.CellAt(hero->position()), 6);  // the current map: only moved
    EXPECT_TRUE(mgr.ComThreadList.empty());
}

TEST_F(InterpreterStep, ARouteWaitEndsWhenItsActorIsGone) {
    auto other = rtest::Map(4, 4);
    other->MapID = 4;
    map->MapEventList = {Event(1, 8, {Page(Vec(Add()), 0)})};
    ListMaps({other});
    Load();
    auto route = std::make_unique<MoveModel>();
    route->targetID = 1;
    // Makes the thread wait for the route, which runs on event 1's actor and not on the thread's
    // own event.
    route->wait = 1;
    route->loop = 1;  // never ends by itself
    route->moveList.insert(route->moveList.begin(), MakeCommand<MoveItemModel>());
    std::vector<CommandPtr> rows;
    rows.push_back(CommandPtr(std::move(route)));
    rows.push_back(Text(0, "after the route"));
    rows.push_back(Add());
    auto t = Start(List(std::move(rows)), TL::Com, false, 10001);
    for (int i = 0; i < 5; ++i) mgr.Update();
    EXPECT_TRUE(t->iswait());
    EXPECT_TRUE(hud.calls.empty());
    // The main thread starts the transfer while the common thread is still waiting; common threads
    // survive a change of map, so the wait needs another way to end.
    Start(List(Vec(JumpTo(4, 0), Add())), TL::Main, false, 1);
    mgr.Update();  // transfer: event 1's actor is destroyed
    mgr.Update();  // the wait ends
    mgr.Update();
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"dialog 2 after the route"}));
}

TEST_F(InterpreterStep, AFinishedMainThreadTurnsItsEventBack) {
    map->MapEventList = {Event(1, 1, {Page(Vec(Text(0), Add()), 0)})};
    Load();
    EventBaseController* ev = mgr.GetActor(1);
    ev->SetCurrentDir(2);
    ASSERT_TRUE(mgr.ChangeEventPos(0, 1, 1));  // hero below, facing up
    hero->SetCurrentDir(3);
    // The action key looks events up by cell, so the occupancy is rebuilt after the hero was
    // placed by hand.
    mgr.RefreshEventPos();
    mgr.CheckKayboardTriggerExecute();
    ASSERT_EQ(mgr.MainThreadList.size(), 1u);
    EXPECT_EQ(static_cast<int>(ev->CurrentDir()), 0);  // turned to face the hero: down
    (void)RunMain();
    EXPECT_EQ(static_cast<int>(ev->CurrentDir()), 2);
}

}  // namespace
