/*
 * Moves work between threads through two mutex-guarded queues: posted actions run on whichever
 * thread drains them, and pool jobs are taken by the worker loops. Callables run outside the
 * locks, and those dropped by a clear or shutdown are destroyed outside them too, so they may post
 * or submit again. One engine-wide queue and one pool made on demand sit behind accessors at the
 * end.
 */
#include "engine/threads.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

void ActionQueue::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

std::function<void()> ActionQueue::Take() {
    std::lock_guard lock(mutex_);
    if (actions_.empty()) return {};
    auto a = std::move(actions_.front());
    actions_.pop_front();
    return a;
}

bool ActionQueue::RunOne() {
    // The lock is not held while the action runs: it may post again.
    auto a = Take();
    if (!a) return false;
    SafeCall("main-thread action", a);
    return true;
}

size_t ActionQueue::RunAll() {
    // The count is taken once, so actions that post more cannot keep the loop going: two queued
    // actions that each post another run as two and leave two.
    size_t n = size(), ran = 0;
    for (; ran < n; ++ran)
        if (!RunOne()) break;
    return ran;
}

size_t ActionQueue::size() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

void ActionQueue::Clear() {
    std::deque<std::function<void()>> old;
    {
        std::lock_guard lock(mutex_);
        old.swap(actions_);
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}

WorkerPool::WorkerPool(int threads) {
    int n = std::max(1, threads);
    threads_.reserve(n);
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

bool WorkerPool::Submit(std::function<void()> job) {
    if (!job) return false;
    {
        std::lock_guard lock(mutex_);
        // Checked under the lock that Shutdown holds while it sets the flag and empties the queue,
        // so no job can slip in afterwards.
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void WorkerPool::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over queued jobs: a worker leaves even when work remains.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Raised under the same lock that removes the job, so WaitIdle cannot see an empty
            // queue and no busy worker while a job is in hand.
            ++busy_;
        }
        bool failed = false;
        try {
            job();
        } catch (const std::exception& e) {
            failed = true;
            LogWorkerFailure(e.what());
        } catch (...) {
            failed = true;
            LogWorkerFailure("unknown exception");
        }
        job = nullptr;  // captured state goes on this thread, before the pool counts it done
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (failed) ++failures_;
            if (busy_ == 0 && jobs_.empty()) idle_.notify_all();
        }
    }
}

void WorkerPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Once stopping, only running jobs count, since queued ones will not start. A job must not
    // call this on its own pool: it is counted in busy_ itself and would wait forever.
    idle_.wait(lock, [this] { return stopping_ ? busy_ == 0 : (busy_ == 0 && jobs_.empty()); });
}

void WorkerPool::Shutdown() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
        // The dropped jobs are destroyed when this function returns, after the lock is released
        // and the threads are joined.
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) {
            if (t.get_id() == std::this_thread::get_id()) t.detach();  // a job shutting down its own pool
            else t.join();
        }
    threads_.clear();
    idle_.notify_all();
}

bool WorkerPool::running() const {
    std::lock_guard lock(mutex_);
    return !stopping_;
}

size_t WorkerPool::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void LogWorkerFailure(const std::string& what) { Log::Error("worker job failed: " + what); }

namespace {
std::mutex g_poolMutex;
std::unique_ptr<WorkerPool>& PoolSlot() {
    static auto* p = new std::unique_ptr<WorkerPool>();
    return *p;
}
}  // namespace

ActionQueue& MainQueue() {
    static auto* q = new ActionQueue();  // never destroyed: workers may outlive static teardown
    return *q;
}

WorkerPool& Workers() {
    std::lock_guard lock(g_poolMutex);
    auto& p = PoolSlot();
    if (!p || !p->running()) p = std::make_unique<WorkerPool>(3);
    return *p;
}

void ShutdownWorkers() {
    std::unique_ptr<WorkerPool> p;
    {
        std::lock_guard lock(g_poolMutex);
        // The pool is taken out under the lock but shut down after it is released. A running job
        // that calls Workers() would otherwise block on this mutex while the join waits for that
        // job.
        p = std::move(PoolSlot());
    }
    if (p) p->Shutdown();
    // Comes after the join, so results posted by the last running jobs are discarded too.
    MainQueue().Clear();
}

}  // namespace eng
