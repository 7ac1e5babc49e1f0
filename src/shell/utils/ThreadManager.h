#pragma once
// A main-thread action queue: actions added during a frame run one per frame,
// late in the frame. AddChild is for the main thread; worker threads hand
// their results over with Post.
#include <cstddef>
#include <functional>

#include "engine/node.h"
#include "engine/object.h"
#include "engine/threads.h"

class ThreadManager : public eng::Component {
public:
    // The manager, found or made on first use (object "ThreadManager",
    // kept across scene loads).
    static ThreadManager* Inst();
    // Appends an action; makes the manager when there is none yet, so the
    // action is sure to run.
    static void AddChild(std::function<void()> func);
    // The same from any thread. A worker cannot make the manager (that is a
    // scene change), so when there is none the engine's main queue makes it
    // at the end of the frame and the action runs from the next one.
    static void Post(std::function<void()> func);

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
    static eng::ActionQueue FuncQueue;
};
