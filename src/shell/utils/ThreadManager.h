#pragma once
// A main-thread action queue: actions added during a frame run one per frame,
// late in the frame. Only the main thread may add actions.
#include <cstddef>
#include <deque>
#include <functional>

#include "engine/node.h"
#include "engine/object.h"

class ThreadManager : public eng::Component {
public:
    // The manager, found or made on first use (object "ThreadManager",
    // kept across scene loads).
    static ThreadManager* Inst();
    // Appends an action; makes the manager when there is none yet, so the
    // action is sure to run.
    static void AddChild(std::function<void()> func);

    // Actions waiting to run.
    static size_t Pending();
    static bool IsMainThread();
    // Forgets queued actions (the engine's reset between tests calls it).
    static void ResetForTests();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    static eng::Handle<ThreadManager> inst;
    static std::deque<std::function<void()>> FuncQueue;
};
