/*
 * Drives the ThreadManager queue frame by frame with Step and records which actions have run.
 * AddChild queues from the main thread and Post from other threads as well; both feed one queue
 * that gives up a single action per frame. Further tests cover how the one manager is found,
 * created, kept across scene loads and replaced after its destruction. Worker threads are joined
 * before the results are read, so the test data needs no locks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "shell/utils/ThreadManager.h"
#include "support/harness.h"

namespace {

class ThreadManagerTest : public qtest::EngineTest {
protected:
    std::vector<std::string> ran;
    // The returned action holds a pointer to the fixture but its own copy of the name, so it must
    // run while the test is alive.
    std::function<void()> Record(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(ThreadManagerTest, RunsOneActionPerFrameInOrder) {
    ThreadManager::AddChild(Record("a"));
    ThreadManager::AddChild(Record("b"));
    ThreadManager::AddChild(Record("c"));
    EXPECT_TRUE(ran.empty()) << "nothing runs inside AddChild";
    // The fourth frame repeats the third because the queue is empty by then.
    const std::vector<std::vector<std::string>> expected = {{"a"}, {"a", "b"}, {"a", "b", "c"}, {"a", "b", "c"}};
    for (const auto& e : expected) {
        Step(1);
        EXPECT_EQ(ran, e);
    }
    EXPECT_EQ(ThreadManager::Pending(), 0u);
}

// Adds an action from its per-frame hook once.
class Producer : public eng::Component {
public:
    // Not owned. Set it after AddComponent and before the first Step, because Update uses it
    // without a check.
    std::vector<std::string>* ran = nullptr;

protected:
    void Update() override {
        if (done_) return;
        done_ = true;
        ran->push_back("update");
        // The pointer is copied into the action, so the action doesn't depend on this component
        // still existing.
        ThreadManager::AddChild([r = ran] { r->push_back("action"); });
    }

private:
    bool done_ = false;
};

TEST_F(ThreadManagerTest, ActionRunsLateInTheSameFrame) {
    // The manager is created up front, so it is already in the scene when the frame starts.
    ThreadManager::Inst();
    auto* p = eng::Node::Create("producer")->AddComponent<Producer>();
    p->ran = &ran;
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"update", "action"}));
}

TEST_F(ThreadManagerTest, ActionsAddedByAnActionWaitForALaterFrame) {
    ThreadManager::AddChild([this] {
        ran.push_back("first");
        ThreadManager::AddChild(Record("second"));
    });
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ThreadManagerTest, ThrowingActionIsLoggedAndTheQueueGoesOn) {
    eng::LogCapture log;
    ThreadManager::AddChild([] { throw std::runtime_error("boom"); });
    ThreadManager::AddChild(Record("after"));
    Step(1);
    EXPECT_TRUE(log.Contains("boom"));
    // The throwing action used up the first frame, so the one behind it needs a second.
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
}

TEST_F(ThreadManagerTest, OneManagerThatSurvivesSceneLoads) {
    ThreadManager* m = ThreadManager::Inst();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->node()->name(), "ThreadManager");
    EXPECT_TRUE(m->node()->survivesSceneLoads());
    EXPECT_EQ(ThreadManager::Inst(), m);
    eng::Engine::Get().ClearScene();
    Step(1);
    // The pointer taken before the scene was cleared must still be the current manager, not a new
    // one made on demand.
    EXPECT_EQ(ThreadManager::Inst(), m);
    ThreadManager::AddChild(Record("kept"));
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
}

TEST_F(ThreadManagerTest, UsesAnExistingObjectOfThatName) {
    eng::Node* n = eng::Node::Create("ThreadManager");
    ThreadManager* m = ThreadManager::Inst();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->node(), n);
    // A single root proves that the component was added to the existing node and no second node
    // was made.
    EXPECT_EQ(eng::Engine::Get().rootCount(), 1u);
}

TEST_F(ThreadManagerTest, ManagerMadeByHandRecordsItself) {
    auto* m = eng::Node::Create("queue")->AddComponent<ThreadManager>();
    // The node is called "queue", so Inst can't have found this manager by the usual node name.
    EXPECT_EQ(ThreadManager::Inst(), m);
}

TEST_F(ThreadManagerTest, ANewManagerTakesOverWhenTheOldOneIsDestroyed) {
    ThreadManager::Inst()->node()->Destroy();
    // AddChild has to notice that the recorded manager is gone and make another, or the action
    // would be lost.
    ThreadManager::AddChild(Record("x"));
    Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"x"}));
}

TEST_F(ThreadManagerTest, KnowsTheMainThread) {
    EXPECT_TRUE(ThreadManager::IsMainThread());
    // Starts as true so that the false checked below can only come from the worker.
    bool onWorker = true;
    std::thread t([&] { onWorker = ThreadManager::IsMainThread(); });
    t.join();
    EXPECT_FALSE(onWorker);
}

// CI runs both forms: the sanitizer build keeps assertions (QUILLORA_ASSERTS),
// the optimised Clang build drops them.
#ifdef NDEBUG
TEST_F(ThreadManagerTest, AddChildFromAWorkerIsRefused) {
    eng::LogCapture log;
    std::thread t([] { ThreadManager::AddChild([] {}); });
    t.join();
    EXPECT_EQ(ThreadManager::Pending(), 0u);
    EXPECT_TRUE(log.Contains("off the main thread"));
}
#else
TEST_F(ThreadManagerTest, AddChildFromAWorkerAsserts) {
    // The threadsafe style runs the test binary again for the child process instead of only
    // forking, which suits a statement that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread t([] { ThreadManager::AddChild([] {}); });
            t.join();
        },
        "main thread");
}
#endif

}  // namespace

namespace {

class ThreadManagerPostTest : public qtest::EngineTest {};

TEST_F(ThreadManagerPostTest, WorkersPostAndTheActionsRunOnePerFrameOnTheMainThread) {
    // With the manager made first, the very first frame already runs an action and the count
    // matches the frame number.
    ThreadManager::Inst();
    std::vector<int> ran;
    std::vector<bool> onMain;
    std::vector<std::thread> workers;
    // Each worker posts in order; workers race each other, so only the count
    // and each worker's own order are fixed.
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < 2; ++i)
                ThreadManager::Post([&, w, i] {
                    // Worker and post number form one value: worker 2 adds 20 and 21. The vectors
                    // need no lock, since the actions run on the main thread.
                    ran.push_back(w * 10 + i);
                    onMain.push_back(ThreadManager::IsMainThread());
                });
        });
    for (auto& t : workers) t.join();
    EXPECT_EQ(ThreadManager::Pending(), 6u);
    for (size_t frame = 1; frame <= 6; ++frame) {
        Step(1);
        EXPECT_EQ(ran.size(), frame) << "one action a frame";
    }
    for (bool m : onMain) EXPECT_TRUE(m);
    for (int w = 0; w < 3; ++w) {
        auto first = std::find(ran.begin(), ran.end(), w * 10), second = std::find(ran.begin(), ran.end(), w * 10 + 1);
        ASSERT_NE(first, ran.end());
        ASSERT_NE(second, ran.end());
        EXPECT_LT(first, second);
    }
}

TEST_F(ThreadManagerPostTest, APostFromAWorkerMakesTheManagerOnTheMainThread) {
    ASSERT_EQ(eng::Engine::Get().Find("ThreadManager"), nullptr);
    bool ran = false;
    std::thread t([&] { ThreadManager::Post([&] { ran = true; }); });
    t.join();
    EXPECT_EQ(eng::Engine::Get().Find("ThreadManager"), nullptr) << "the worker made no scene object";
    // This frame turns the waiting post into a manager. The action itself is checked only after
    // the next frame, so the test leaves open whether it already ran here.
    Step(1);
    EXPECT_NE(eng::Engine::Get().Find("ThreadManager"), nullptr);
    Step(1);
    EXPECT_TRUE(ran);
}

}  // namespace
