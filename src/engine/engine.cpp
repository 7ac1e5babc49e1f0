/*
 * Owns the scene and advances it one frame at a time, calling hooks and components in a fixed
 * order. Callbacks may create or destroy nodes, components and hooks while a frame runs, so walks
 * go over snapshots, and buried objects wait in dead lists until FreeDead. Calls into hooks and
 * components go through SafeCall, so a failure is logged and the frame goes on. Reset and Shutdown
 * both empty the scene in rounds, since destroying nodes can create more.
 */
#include "engine/engine.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/threads.h"
#include "engine/time.h"

namespace eng {

void SafeCall(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(where) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string(where) + ": unknown exception");
    }
}

Engine& Engine::Get() {
    static Engine* e = new Engine();  // never destroyed: static teardown order is unknowable
    return *e;
}

namespace {
// Built on first use, so a handler can be registered during static initialisation of another
// source file.
std::vector<std::function<void()>>& ResetHandlers() {
    static auto* v = new std::vector<std::function<void()>>();
    return *v;
}
}  // namespace

void Engine::AddResetHandler(std::function<void()> fn) { ResetHandlers().push_back(std::move(fn)); }

void Engine::Reset() {
    Engine& e = Get();
    // Destroy hooks may make new nodes; repeat until the scene is empty.
    while (!e.roots_.empty()) {
        // Moving the roots to a local leaves roots_ free to receive nodes made by destroy hooks;
        // the next round kills those.
        auto roots = std::move(e.roots_);
        e.roots_.clear();
        for (auto& r : roots) r->KillSubtree();
        roots.clear();
        e.FreeDead();
    }
    e.components_.clear();
    // nextHook_ is not rewound, so an id held from before the reset cannot match a hook added
    // after it.
    e.hooks_.clear();
    e.coverTest_ = nullptr;
    e.routines_.Clear();
    e.tweens_.Clear();
    ShutdownWorkers();
    e.input_.Clear();
    e.backend_.reset();
    e.clock_ = nullptr;
    e.time_ = 0;
    e.unscaledTime_ = 0;
    e.realBase_ = 0;
    e.dt_ = 0;
    e.unscaledDt_ = 0;
    e.timeScale_ = 1;
    e.targetFrameRate_ = 30;
    e.frame_ = 0;
    if (e.keepAwake_) e.SetKeepAwake(false);
    e.quitRequested_ = false;
    e.clearColor = {0, 0, 0, 1};
    // Handlers run last and see an engine already back at its defaults. The list itself is kept,
    // so they run at every later reset too.
    for (auto& fn : ResetHandlers()) SafeCall("reset", fn);
}

// Without a test, for an empty rectangle, or when the test throws, the answer is false, which
// makes the caller clear and draw as usual.
bool Engine::Covered(int x, int y, int w, int h) const {
    if (!coverTest_ || w <= 0 || h <= 0) return false;
    // One reference captured: the call fits in the std::function's own
    // storage, and the frame allocates nothing for it.
    struct Call {
        const CoverTest& test;
        int x, y, w, h;
        bool covered = false;
    } call{coverTest_, x, y, w, h};
    SafeCall("cover test", [&call] { call.covered = call.test(call.x, call.y, call.w, call.h); });
    return call.covered;
}

Node* Engine::CreateNode(std::string name) {
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    roots_.push_back(std::move(n));
    return raw;
}

namespace {
Node* FindIn(Node* n, std::string_view name) {
    // An inactive or dead node hides its whole subtree, even a child that is itself active.
    if (!n->IsAlive() || !n->activeSelf()) return nullptr;
    if (n->name() == name) return n;
    for (size_t i = 0; i < n->childCount(); ++i)
        if (Node* f = FindIn(n->child(i), name)) return f;
    return nullptr;
}
}  // namespace

Node* Engine::Find(std::string_view name) const {
    for (auto& r : roots_)
        if (Node* f = FindIn(r.get(), name)) return f;
    return nullptr;
}

void Engine::ClearScene() {
    // Gathered first, so that roots_ is not being walked while Destroy runs.
    std::vector<Node*> doomed;
    for (auto& r : roots_)
        if (!r->survivesSceneLoads()) doomed.push_back(r.get());
    for (Node* n : doomed) n->Destroy();
}

void Engine::Register(Component* c) {
    c->order_ = nextOrder_++;
    components_.emplace_back(c);
}

void Engine::AdoptRoot(std::unique_ptr<Node> n) { roots_.push_back(std::move(n)); }

// Hands ownership of a root to the caller, or returns null and changes nothing when the node is
// not a root.
std::unique_ptr<Node> Engine::TakeRoot(Node* n) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == n) {
            auto out = std::move(*it);
            roots_.erase(it);
            return out;
        }
    return nullptr;
}

// Takes ownership but delays the free to FreeDead, so code further up the call stack can still
// hold the pointer until then. Null is ignored.
void Engine::Bury(std::unique_ptr<Node> n) {
    if (n) deadNodes_.push_back(std::move(n));
}
void Engine::Bury(std::unique_ptr<Component> c) {
    if (c) deadComponents_.push_back(std::move(c));
}

HookId Engine::AddHook(Phase phase, std::function<void()> fn, int order) {
    Hook h{nextHook_++, phase, order, nextOrder_++, std::make_shared<std::function<void()>>(std::move(fn))};
    HookId id = h.id;
    hooks_.push_back(std::move(h));
    // Keeping hooks_ sorted here lets RunHooks take one phase in the right order by a plain scan.
    // Being stable, the sort leaves hooks of equal phase and order in the order they were added.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
    return id;
}

void Engine::RemoveHook(HookId id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

namespace {
// Counts one nesting level of a frame walk for as long as it lives.
struct DepthGuard {
    explicit DepthGuard(size_t& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    size_t& depth;
};
}  // namespace

void Engine::RunHooks(Phase phase) {
    // Snapshot: hooks may add or remove hooks; removed ones are skipped.
    if (hookSnaps_.size() <= hookDepth_) hookSnaps_.push_back(std::make_unique<HookSnap>());
    HookSnap& snap = *hookSnaps_[hookDepth_];
    DepthGuard depth(hookDepth_);
    snap.clear();
    // The shared pointer keeps a function alive while it runs, even if it removes its own hook. A
    // hook added during the walk waits for the next run of its phase.
    for (auto& h : hooks_)
        if (h.phase == phase) snap.emplace_back(h.id, h.fn);
    for (auto& [id, fn] : snap) {
        bool still = std::any_of(hooks_.begin(), hooks_.end(), [id = id](const Hook& h) { return h.id == id; });
        if (still) SafeCall("frame hook", *fn);
    }
    snap.clear();  // a removed hook's function goes now, not at the next frame
}

// which: 0 = Start then Update, 1 = LateUpdate.
void Engine::RunComponents(int which) {
    if (componentSnaps_.size() <= componentDepth_)
        componentSnaps_.push_back(std::make_unique<std::vector<Handle<Component>>>());
    std::vector<Handle<Component>>& snap = *componentSnaps_[componentDepth_];
    DepthGuard depth(componentDepth_);
    // Components created during this walk are not in the snapshot, so they start on the next
    // frame. Destroyed ones come back as null from their handle and are skipped.
    snap.assign(components_.begin(), components_.end());
    if (which == 0) {
        for (auto& h : snap) {
            Component* c = h.get();
            if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not tried again and the component
            // still gets its updates. A disabled component stays unstarted until a frame finds it
            // enabled.
            c->started_ = true;
            SafeCall("Start", [c] { c->Start(); });
        }
        // A second pass, so that every Start of this walk has run before the first Update.
        for (auto& h : snap) {
            Component* c = h.get();
            if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
            SafeCall("Update", [c] { c->Update(); });
        }
    } else {
        for (auto& h : snap) {
            Component* c = h.get();
            if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
            SafeCall("LateUpdate", [c] { c->LateUpdate(); });
        }
    }
    snap.clear();
}

void Engine::FreeDead() {
    // Freeing can run destructors that destroy more; loop until quiet.
    while (!deadNodes_.empty() || !deadComponents_.empty()) {
        // The lists are moved out first, so a destructor that buries more appends to the members
        // and not to a vector being destroyed.
        auto nodes = std::move(deadNodes_);
        auto comps = std::move(deadComponents_);
        deadNodes_.clear();
        deadComponents_.clear();
        comps.clear();
        nodes.clear();
    }
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](const Handle<Component>& h) { return !h; }),
                      components_.end());
}

double Engine::realtime() const {
    if (clock_) return clock_() - realBase_;
    return unscaledTime_;  // real time does not stop with the time scale
}

void Engine::Step(float dt) {
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative values.
    if (!(dt >= 0)) dt = 0;
    // The cap comes before the time scale: a 0.5 s stall counts as 1/3 s, and at scale 2 game time
    // moves 2/3 s.
    unscaledDt_ = std::min(dt, kMaxDelta);
    dt_ = unscaledDt_ * timeScale_;
    time_ += dt_;
    unscaledTime_ += unscaledDt_;
    ++frame_;

    input_.BeginFrame();
    if (backend_ && !backend_->headless()) {
        bool quit = false;
        backend_->PumpEvents(input_, quit);
        if (quit) quitRequested_ = true;
        // A negative value means no change, 1 means paused and 0 resumed. Components hear of it
        // before this frame's input hooks run.
        int pause = backend_->TakePauseChange();
        if (pause >= 0) SetPaused(pause == 1);
    }
    RunHooks(Phase::Input);
    RunHooks(Phase::UiDispatch);
    RunHooks(Phase::ScreenStack);
    RunHooks(Phase::UiTimers);
    RunComponents(0);
    RunHooks(Phase::Routines);
    routines_.Tick();
    tweens_.Tick(dt_, frame_);
    RunHooks(Phase::Tweens);
    RunComponents(1);
    RunHooks(Phase::Late);
    MainQueue().RunAll();
    // Frees come before drawing, so objects buried earlier in the frame are gone when the Draw
    // hooks run.
    FreeDead();
    if (backend_) {
        // A frame the UI paints over entirely needs no clearing.
        backend_->BeginFrame(clearColor, !Covered(0, 0, backend_->width(), backend_->height()));
        RunHooks(Phase::Draw);
        backend_->EndFrame();
    }
    RunHooks(Phase::Audio);
}

void Engine::Run(int fps, long long maxFrames) {
    if (fps > 0) SetTargetFrameRate(fps);
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    for (long long n = 0; !quitRequested_ && (maxFrames < 0 || n < maxFrames); ++n) {
        const double frameTime = 1.0 / targetFrameRate_;
        Uint64 now = SDL_GetPerformanceCounter();
        // The first frame has no earlier one to measure from and takes the nominal length. Later
        // deltas run from start to start and so include the sleep.
        float dt = n == 0 ? static_cast<float>(frameTime) : static_cast<float>(double(now - last) / freq);
        last = now;
        Step(dt);
        double spent = double(SDL_GetPerformanceCounter() - now) / freq;
        // The cast drops the fraction: at 30 fps a frame that took 10 ms sleeps 23 ms of the
        // remaining 23.3. A frame that overran does not sleep.
        if (spent < frameTime) SDL_Delay(static_cast<Uint32>((frameTime - spent) * 1000));
    }
}

void Engine::Shutdown() {
    // A copy, because OnQuit may change components_. All the quit calls finish before any node is
    // killed, so a component can still reach the others from its own.
    std::vector<Handle<Component>> snap = components_;
    for (auto& h : snap)
        if (Component* c = h.get()) SafeCall("OnQuit", [c] { c->OnQuit(); });
    while (!roots_.empty()) {
        auto roots = std::move(roots_);
        roots_.clear();
        for (auto& r : roots) r->KillSubtree();
        roots.clear();
        FreeDead();
    }
    tweens_.Clear();
    ShutdownWorkers();
}

void Engine::SetPaused(bool paused) {
    std::vector<Handle<Component>> snap = components_;
    for (auto& h : snap)
        if (Component* c = h.get()) SafeCall("OnPause", [c, paused] { c->OnPause(paused); });
}

void Engine::SetKeepAwake(bool on) {
    // The wish is recorded even when SDL video is not running, but the screen saver is then left
    // alone and is not updated later by itself.
    keepAwake_ = on;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

double Time::time() { return Engine::Get().time(); }
float Time::deltaTime() { return Engine::Get().deltaTime(); }
double Time::realtimeSinceStartup() { return Engine::Get().realtime(); }
long long Time::frameCount() { return Engine::Get().frameCount(); }

}  // namespace eng
