#include "shell/utils/ThreadManager.h"

#include <cassert>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "shell/states/StateManager.h"

eng::Handle<ThreadManager> ThreadManager::inst;
eng::ActionQueue ThreadManager::FuncQueue;

namespace {

// Static initialisation runs on the main thread, before main().
const std::thread::id g_mainThread = std::this_thread::get_id();

// Tests reset the engine between cases; actions queued by one case must not
// run in the next.
const bool g_resetRegistered = [] {
    eng::Engine::AddResetHandler([] { ThreadManager::ResetForTests(); });
    return true;
}();

}  // namespace

bool ThreadManager::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

ThreadManager* ThreadManager::Inst() {
    if (!inst) inst = Utility::GetSingleton<ThreadManager>("ThreadManager");
    return inst.get();
}

void ThreadManager::AddChild(std::function<void()> func) {
    // Workers use Post: this one may make the manager, which only the main
    // thread may do.
    assert(IsMainThread() && "ThreadManager::AddChild called off the main thread");
    if (!IsMainThread()) {
        eng::Log::Error("ThreadManager::AddChild called off the main thread; action dropped");
        return;
    }
    if (!func) return;
    FuncQueue.Post(std::move(func));
    Inst();
}

void ThreadManager::Post(std::function<void()> func) {
    if (!func) return;
    if (IsMainThread()) {
        AddChild(std::move(func));
        return;
    }
    FuncQueue.Post(std::move(func));
    eng::MainQueue().Post([] { Inst(); });
}

void ThreadManager::ResetForTests() {
    FuncQueue.Clear();
    inst.reset();
}

size_t ThreadManager::Pending() { return FuncQueue.size(); }

void ThreadManager::Awake() {
    if (!inst) inst = this;
}

void ThreadManager::LateUpdate() {
    // Only the recorded manager drains, so a second one cannot double the pace.
    if (inst.get() != this) return;
    FuncQueue.RunOne();
}
