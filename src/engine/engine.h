#pragma once
// The frame loop and the scene. One engine per process, reached through
// Engine::Get(); tests call Engine::Reset() between cases and Step(dt) with a
// chosen delta.
//
// Order of one frame:
//   clock -> Input (platform events, injected input) -> UiDispatch (toolkit
//   clicks, touches, drags) -> ScreenStack -> UiTimers -> component Start and
//   Update in creation order -> Routines -> Tweens -> component LateUpdate ->
//   Late hooks -> main-thread actions (MainQueue) -> end-of-frame frees -> Draw (by order) -> Audio -> pacing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/routine.h"
#include "engine/tween.h"

namespace eng {

enum class Phase { Input, UiDispatch, ScreenStack, UiTimers, Routines, Tweens, Late, Draw, Audio };

using HookId = uint64_t;

class Engine {
public:
    static Engine& Get();
    // Tests: destroys every node at once, drops hooks, routines, input and
    // the backend, and starts the clock again from zero.
    static void Reset();
    // Process-wide state elsewhere (singleton references, caches) registers
    // here to be forgotten by Reset().
    static void AddResetHandler(std::function<void()> fn);

    // ---- scene
    Node* CreateNode(std::string name);
    size_t rootCount() const { return roots_.size(); }
    Node* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    // First active node of that name, depth first over the roots in order.
    Node* Find(std::string_view name) const;
    template <class T>
    T* FindComponent() const {
        for (auto& h : components_)
            if (Component* c = h.get())
                if (c->node() && c->node()->activeInHierarchy())
                    if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Destroys every root node not marked to survive scene loads.
    void ClearScene();

    // ---- frame
    void Step(float dt);
    // The real loop: frames at the target frame rate until a quit is
    // requested (or maxFrames). A positive fps sets the target first; the
    // target is read again every frame, so a later change takes effect.
    void Run(int fps = 0, long long maxFrames = -1);
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 30; }
    int targetFrameRate() const { return targetFrameRate_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Runs every component's quit hook, then destroys the whole scene at once
    // and joins the worker threads.
    void Shutdown();
    // Application pause or resume (window minimised or restored).
    void SetPaused(bool paused);
    // While on, the display does not blank or lock (long work the user waits
    // for); off gives the timeout back to the system setting.
    void SetKeepAwake(bool on);
    bool keepAwake() const { return keepAwake_; }

    HookId AddHook(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveHook(HookId id);

    // ---- services
    Input& input() { return input_; }
    Routines& routines() { return routines_; }
    // Float, colour and rotation tweens on game time.
    ValueTweens& tweens() { return tweens_; }
    Backend* backend() const { return backend_.get(); }
    void SetBackend(std::unique_ptr<Backend> b) { backend_ = std::move(b); }
    Color clearColor{0, 0, 0, 1};
    // Whether what is drawn last (the UI) paints every pixel of a rectangle of
    // the frame opaquely; nothing under it is then cleared or drawn. Set by
    // the UI toolkit; asked before the frame is cleared and by each camera.
    using CoverTest = std::function<bool(int x, int y, int w, int h)>;
    void SetCoverTest(CoverTest t) { coverTest_ = std::move(t); }
    bool Covered(int x, int y, int w, int h) const;

    double time() const { return time_; }
    // Game time: the clamped frame delta times the time scale.
    float deltaTime() const { return dt_; }
    float unscaledDeltaTime() const { return unscaledDt_; }
    // 0 holds game time (and everything driven by it); 1 is normal.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s >= 0 ? s : 0; }
    double realtime() const;
    long long frameCount() const { return frame_; }
    // Replaces the real-time clock (seconds); empty makes real time the sum of
    // unscaled frame deltas.
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

    static constexpr float kMaxDelta = 1.f / 3.f;

private:
    friend class Node;
    Engine() = default;
    void Register(Component* c);
    void AdoptRoot(std::unique_ptr<Node> n);
    std::unique_ptr<Node> TakeRoot(Node* n);
    void Bury(std::unique_ptr<Node> n);
    void Bury(std::unique_ptr<Component> c);
    void RunHooks(Phase phase);
    void RunComponents(int which);
    void FreeDead();

    struct Hook {
        HookId id;
        Phase phase;
        int order;
        uint64_t seq;
        std::shared_ptr<std::function<void()>> fn;
    };

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Handle<Component>> components_;
    std::vector<std::unique_ptr<Node>> deadNodes_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Hook> hooks_;
    // The snapshots a frame walks (hooks may add or remove hooks, components
    // may make or destroy components), one per nesting level in case a hook
    // steps the engine itself. Kept between frames, so that a steady frame
    // allocates nothing for them.
    using HookSnap = std::vector<std::pair<HookId, std::shared_ptr<std::function<void()>>>>;
    std::vector<std::unique_ptr<HookSnap>> hookSnaps_;
    std::vector<std::unique_ptr<std::vector<Handle<Component>>>> componentSnaps_;
    size_t hookDepth_ = 0, componentDepth_ = 0;
    CoverTest coverTest_;
    HookId nextHook_ = 1;
    uint64_t nextOrder_ = 1;
    Input input_;
    Routines routines_;
    ValueTweens tweens_;
    std::unique_ptr<Backend> backend_;
    std::function<double()> clock_;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realBase_ = 0;
    float dt_ = 0;
    float unscaledDt_ = 0;
    float timeScale_ = 1;
    int targetFrameRate_ = 30;
    long long frame_ = 0;
    bool keepAwake_ = false;
    bool quitRequested_ = false;
};

// Calls fn, logging instead of letting an exception escape into the frame loop.
void SafeCall(const char* where, const std::function<void()>& fn);

}  // namespace eng
