#pragma once
// Work off the main thread. Workers get explicit inputs and never touch the
// scene, the UI or settings; what they produce goes back through an action
// queue that the main thread drains. No exception crosses a thread: a
// throwing job is caught on its worker and reported.
//
//   ActionQueue  any thread posts; the main thread runs one action (RunOne)
//                or every action queued so far (RunAll)
//   WorkerPool   a few threads running jobs in order of submission;
//                Shutdown() (and the destructor) joins them
//   ReentrantLock a lock its holder may take again (a callback that adds a
//                job to the list it is called from)
//
// The engine owns one queue, drained whole in the Late phase of each frame,
// and one pool made on first use and joined by Engine::Shutdown and Reset.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace eng {

using ReentrantLock = std::recursive_mutex;

class ActionQueue {
public:
    // Safe from any thread. Actions run on the main thread in posting order.
    void Post(std::function<void()> action);
    // Runs the oldest action; false when there was none.
    bool RunOne();
    // Runs the actions queued when the call began (actions they post wait
    // for the next drain); the number run.
    size_t RunAll();
    size_t size() const;
    void Clear();

private:
    std::function<void()> Take();
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> actions_;
};

class WorkerPool {
public:
    explicit WorkerPool(int threads = 3);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job; false (and the job dropped) once the pool is shut down.
    // A job that throws is logged and counted.
    bool Submit(std::function<void()> job);
    // Blocks until no job is queued or running.
    void WaitIdle();
    // Drops jobs that have not started, waits for running ones and joins
    // every thread. Idempotent.
    void Shutdown();
    bool running() const;
    int threadCount() const { return static_cast<int>(threads_.size()); }
    // Jobs that ended with an exception so far.
    size_t failures() const;

private:
    void Loop();
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int busy_ = 0;
    size_t failures_ = 0;
    bool stopping_ = false;
};

// The engine's queue and pool.
ActionQueue& MainQueue();
WorkerPool& Workers();
// Joins the engine's pool (if made) and forgets queued actions; the next
// Workers() makes a new pool.
void ShutdownWorkers();

// Runs work on the engine's pool, then done(result) on the main thread
// through the engine's queue. When work throws, fail(message) runs on the
// main thread instead (the message is logged either way).
template <class T>
void RunInBackground(std::function<T()> work, std::function<void(T)> done,
                     std::function<void(const std::string&)> fail = {});

void LogWorkerFailure(const std::string& what);

template <class T>
void RunInBackground(std::function<T()> work, std::function<void(T)> done,
                     std::function<void(const std::string&)> fail) {
    auto w = std::make_shared<std::function<T()>>(std::move(work));
    auto d = std::make_shared<std::function<void(T)>>(std::move(done));
    auto f = std::make_shared<std::function<void(const std::string&)>>(std::move(fail));
    Workers().Submit([w, d, f] {
        std::optional<T> result;
        std::string error;
        try {
            result.emplace((*w)());
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown exception";
        }
        if (result) {
            auto r = std::make_shared<T>(std::move(*result));
            MainQueue().Post([d, r] {
                if (*d) (*d)(std::move(*r));
            });
        } else {
            LogWorkerFailure(error);
            MainQueue().Post([f, error] {
                if (*f) (*f)(error);
            });
        }
    });
}

}  // namespace eng
