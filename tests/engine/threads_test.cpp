// Worker threads and the main-thread action queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/threads.h"
#include "support/harness.h"

namespace {

class Threads : public qtest::EngineTest {};

TEST_F(Threads, QueueRunsOneOrAllInPostingOrder) {
    eng::ActionQueue q;
    std::vector<int> ran;
    for (int i = 1; i <= 4; ++i) q.Post([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(q.RunOne());
    EXPECT_EQ(ran, (std::vector<int>{1}));
    // An action posted while draining waits for the next drain.
    q.Post([&] {
        ran.push_back(5);
        q.Post([&ran] { ran.push_back(6); });
    });
    // This batch holds 2, 3, 4 and the action that pushes 5, hence 4; the nested post of 6 stays
    // behind as the one entry counted below.
    EXPECT_EQ(q.RunAll(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(q.size(), 1u);
    EXPECT_EQ(q.RunAll(), 1u);
    EXPECT_FALSE(q.RunOne());
}

TEST_F(Threads, ThrowingActionIsLoggedAndTheRestRun) {
    eng::ActionQueue q;
    eng::LogCapture log;
    int after = 0;
    // Posted first, so that after reaching 1 proves the drain went on past the throw; the failed
    // action still counts towards the 2 returned.
    q.Post([] { throw std::runtime_error("action broke"); });
    q.Post([&] { ++after; });
    EXPECT_EQ(q.RunAll(), 2u);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("action broke"));
}

TEST_F(Threads, ManyWorkersPostAndNothingIsLostOrDoubled) {
    eng::WorkerPool pool(3);
    eng::ActionQueue q;
    constexpr int kJobs = 300;
    // Plain ints are enough: workers only post, and the increments run inside RunAll on this
    // thread. A lost post would leave a 0, a doubled one a 2.
    std::vector<int> seen(kJobs, 0);
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(pool.Submit([&q, &seen, i] { q.Post([&seen, i] { ++seen[i]; }); }));
    // Must come before the single drain, or actions posted later would be missed.
    pool.WaitIdle();
    EXPECT_EQ(q.RunAll(), static_cast<size_t>(kJobs));
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(seen[i], 1) << i;
}

TEST_F(Threads, JobsRunOffTheMainThreadAndSeveralAtOnce) {
    eng::WorkerPool pool(3);
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> inside{0}, most{0}, offMain{0};
    for (int i = 0; i < 6; ++i)
        pool.Submit([&] {
            if (std::this_thread::get_id() != mainId) ++offMain;
            int now = ++inside;
            int m = most.load();
            // Keeps the highest count seen. A failed exchange reloads m, so the loop ends once
            // this job has stored its count or another has stored one at least as high.
            while (now > m && !most.compare_exchange_weak(m, now)) {
            }
            // Holds each job inside long enough for others to overlap it; jobs that ended at once
            // might never meet, leaving most at 1.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            --inside;
        });
    pool.WaitIdle();
    EXPECT_EQ(offMain.load(), 6);
    EXPECT_GE(most.load(), 2) << "a pool, not one thread";
    EXPECT_LE(most.load(), 3);
}

TEST_F(Threads, ThrowingJobIsCaughtOnItsWorker) {
    eng::WorkerPool pool(2);
    eng::LogCapture log;
    std::atomic<int> later{0};
    pool.Submit([] { throw std::runtime_error("job broke"); });
    // Not a std::exception, so the worker must catch any type to survive it; it counts as a
    // failure too.
    pool.Submit([] { throw 7; });
    pool.Submit([&] { ++later; });
    pool.WaitIdle();
    EXPECT_EQ(pool.failures(), 2u);
    EXPECT_EQ(later.load(), 1) << "the workers live on";
    EXPECT_TRUE(log.Contains("job broke"));
}

TEST_F(Threads, ShutdownJoinsDropsWaitingJobsAndRefusesNewOnes) {
    auto pool = std::make_unique<eng::WorkerPool>(1);
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    pool->Submit([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
    });
    pool->Submit([&] { ++ran; });  // waits behind the first: dropped
    // Time for the worker to take the first job; if still queued at Shutdown it would be dropped
    // as well and ran would stay 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Shutdown blocks this thread, so the job has to be released from another one.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release = true;
    });
    pool->Shutdown();  // returns only once the running job ended
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(pool->threadCount(), 0);
    EXPECT_FALSE(pool->Submit([] {}));
    pool->Shutdown();  // again: nothing
    // Needed before releaser and release go out of scope: destroying a joinable std::thread ends
    // the program.
    releaser.join();
}

TEST_F(Threads, BackgroundResultsArriveOnTheMainThreadInTheLatePhase) {
    const auto mainId = std::this_thread::get_id();
    std::vector<std::string> got;
    std::thread::id doneOn;
    eng::RunInBackground<int>([] { return 6 * 7; },
                              [&](int v) {
                                  doneOn = std::this_thread::get_id();
                                  got.push_back(std::to_string(v));
                              });
    // The return type is spelled out because a body that only throws would deduce void.
    eng::RunInBackground<int>([]() -> int { throw std::runtime_error("no answer"); }, [&](int) { got.push_back("?"); },
                              [&](const std::string& why) { got.push_back("failed: " + why); });
    eng::Workers().WaitIdle();
    EXPECT_TRUE(got.empty()) << "nothing runs outside a frame";
    Step(1);
    EXPECT_EQ(got, (std::vector<std::string>{"42", "failed: no answer"}));
    EXPECT_EQ(doneOn, mainId);
}

TEST_F(Threads, EngineShutdownJoinsTheWorkersAndDropsTheirLateResults) {
    std::atomic<bool> started{false}, finished{false};
    bool delivered = false;
    eng::Workers().Submit([&] {
        // Waiting for this flag makes sure the job is running at Shutdown; a queued job would be
        // dropped.
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
        eng::MainQueue().Post([&] { delivered = true; });
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    eng::Engine::Get().Shutdown();
    EXPECT_TRUE(finished.load()) << "the running job was waited for";
    Step(1);
    EXPECT_FALSE(delivered) << "a result of a stopped pool is not run";
    // A new pool is made on demand.
    std::atomic<int> again{0};
    eng::Workers().Submit([&] { ++again; });
    eng::Workers().WaitIdle();
    EXPECT_EQ(again.load(), 1);
}

}  // namespace
