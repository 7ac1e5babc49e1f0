/*
 * Runs the life cycle of screen states and the stack that switches between them. A plain UState
 * enters itself before its children and exits or disposes the children first, last added foremost.
 * UStateStack works in two steps: its push and pop calls only edit the list, queue removals and
 * note NextIndex, then StackUpdate exits, releases and enters once per frame. UStateNav owns such
 * a stack beside its ordinary children and forwards to it. A registry of types lets states be
 * created by name.
 */
#include "shell/states/UState.h"

#include <algorithm>
#include <map>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/time.h"

namespace State1_0 {

namespace {
// Built on first use, so static initialisers in other files can register types in whatever order
// they run. The map is never deleted and stays usable while the program exits.
std::map<std::string, StateType>& Types() {
    static auto* m = new std::map<std::string, StateType>();
    return *m;
}
bool g_builtinsRegistered = false;
void RegisterBuiltins() {
    if (g_builtinsRegistered) return;
    g_builtinsRegistered = true;
    Types()[FullTypeName<UState>()] = StateType::Of<UState>();
    Types()[FullTypeName<UStateStack>()] = StateType::Of<UStateStack>();
    Types()[FullTypeName<UStateNav>()] = StateType::Of<UStateNav>();
}
}  // namespace

// ---------------------------------------------------------------- UState

std::vector<UState*> UState::children() const {
    std::vector<UState*> out;
    // Callers walk this copy, so callbacks may add or remove children without disturbing the loop.
    for (auto& h : children_)
        if (UState* s = h.get()) out.push_back(s);
    return out;
}

UState* UState::GetParent() const {
    eng::Node* n = node();
    // The parent is read from the scene, not from a list. A state pushed on a stack finds the
    // stack; one parked under "-backup-" finds nothing, and RemoveFromParent then does nothing.
    if (!n || !n->parent()) return nullptr;
    return n->parent()->GetComponent<UState>();
}

const std::string& UState::name() const {
    static const std::string empty;
    return node() ? node()->name() : empty;
}

void UState::DoLoading(LoadCallback cb) {
    if (cb) cb(true);
}

void UState::Preload(std::function<void()> /*action*/) {
    if (state_ != STATE_NONE) return;
    state_ = STATE_LOADONG;
    DoLoading(nullptr);
}

void UState::EraseChild(UState* child) {
    // Compares the handle's key instead of the live pointer, and drops every entry for that child.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [child](const eng::Handle<UState>& h) { return h.key() == child; }),
                    children_.end());
}

void UState::AddChild(UState* child) {
    if (!child || !child->IsAlive() || child == this) return;
    child->node()->SetParent(node());
    children_.emplace_back(child);
    // Under a parent not yet entered the child is only listed; the parent's Enter will enter it.
    if (state_ == STATE_PAUSED || state_ == STATE_RUNNING) {
        // An override of DoLoading may answer much later, when either state could be gone, hence
        // handles instead of pointers.
        eng::Handle<UState> self(this), ch(child);
        child->DoLoading([self, ch](bool ok) {
            UState* c = ch.get();
            UState* p = self.get();
            if (!c) return;
            if (ok) {
                // If the parent was paused during the loading, the child waits for the parent's
                // next Enter.
                if (p && p->state_ == STATE_RUNNING) c->Enter();
            } else {
                if (p) p->EraseChild(c);
                c->Dispose();
                // Dispose has left the state in STATE_STOP, where Release returns at once, so the
                // node must be destroyed directly.
                if (c->node()) c->node()->Destroy();
            }
        });
    }
}

bool UState::RemoveChild(UState* child) {
    if (!child) return false;
    if (child->state_ == STATE_RUNNING) child->Exit();
    // Looked up before the erase. The child is released even if it was not listed here; the result
    // only tells whether it was.
    bool listed = std::any_of(children_.begin(), children_.end(),
                              [child](const eng::Handle<UState>& h) { return h.key() == child; });
    EraseChild(child);
    child->Release();
    return listed;
}

void UState::RemoveFromParent() {
    // The call is virtual: a stack queues the removal for its next update, while a plain parent
    // releases the child at once.
    if (UState* p = GetParent()) p->RemoveChild(this);
}

void UState::Init() {
    OnInit();
    for (UState* c : children()) c->Init();
}

void UState::Enter() {
    if (state_ == STATE_RUNNING) return;
    if (state_ == STATE_NONE || state_ == STATE_LOADONG) Init();
    // Set before OnEnter, so a child added inside OnEnter is loaded by AddChild and can enter
    // right away. The loop below then finds it running and its Enter returns.
    state_ = STATE_RUNNING;
    OnEnter();
    for (UState* c : children()) c->Enter();
}

void UState::Exit() {
    if (state_ != STATE_RUNNING) return;
    auto kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->IsAlive()) (*it)->Exit();
    state_ = STATE_PAUSED;
    OnExit();
}

void UState::Dispose() {
    if (state_ == STATE_STOP) return;
    if (state_ == STATE_RUNNING) Exit();
    auto kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->Dispose();
    state_ = STATE_STOP;
    OnDispose();
}

void UState::Release() {
    // Disposes and destroys the node. A state that was already disposed keeps its node here.
    if (state_ == STATE_STOP) return;
    Dispose();
    if (node()) node()->Destroy();
}

bool UState::GoBack() {
    if (state_ != STATE_RUNNING) return true;
    auto kids = children();
    // True means handled. The last added child is asked first, and a state that is not running
    // also answers true, so OnBack runs only when there are no children or all of them return
    // false.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->GoBack()) return true;
    OnBack();
    return true;
}

void UState::OnScreenChange() {
    if (state_ != STATE_RUNNING) return;
    auto kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->OnScreenChange();
}

void UState::OnDestroy() {
    // Covers nodes destroyed without Release, for instance along with their parent; after a
    // Release the state is already STATE_STOP.
    if (state_ != STATE_STOP) eng::SafeCall("UState dispose", [this] { Dispose(); });
}

UState* UState::CreateType(const StateType& t, const std::string& name) {
    if (!t.isState || !t.add) return nullptr;
    eng::Node* n = eng::Node::Create(name.empty() ? t.shortName : name);
    return t.add(n);
}

void UState::RegisterTypeInfo(StateType t) {
    // The built-in types go in first, so a later registration under the same full name replaces
    // them and is not overwritten.
    RegisterBuiltins();
    std::string key = t.fullName;
    Types()[key] = std::move(t);
}

const StateType* UState::FindType(const std::string& typeName) {
    RegisterBuiltins();
    auto it = Types().find(typeName);
    if (it != Types().end()) return &it->second;
    // Short names need not be unique. The map is sorted by full name, so of a::Menu and b::Menu
    // the first is returned.
    for (auto& [k, v] : Types())
        if (v.shortName == typeName) return &v;
    return nullptr;
}

UState* UState::CreateCS(const std::string& typeName, const std::string& name) {
    const StateType* t = FindType(typeName);
    return t ? CreateType(*t, name) : nullptr;
}

// ---------------------------------------------------------------- UStateStack

void UStateStack::Awake() {
    // The hook holds a handle, so a call that comes after the stack is gone does nothing.
    eng::Handle<UStateStack> self(this);
    hook_ = eng::Engine::Get().AddHook(eng::Phase::ScreenStack, [self] {
        if (UStateStack* s = self.get()) s->StackUpdate();
    });
}

void UStateStack::OnDestroy() {
    eng::Engine::Get().RemoveHook(hook_);
    UState::OnDestroy();
}

void UStateStack::Push(UState* child) {
    if (!child || !child->IsAlive()) return;
    child->node()->SetParent(node());
    children_.emplace_back(child);
    // The child is on the list at once but enters only in the next StackUpdate.
    NextIndex = count() - 1;
}

void UStateStack::PopTo(int index) {
    if (index < -1 || index >= count()) return;
    NextIndex = index;
    // With 4 states, PopTo(1) queues entry 3 and then 2 and leaves 1 on top; PopTo(-1) empties the
    // stack. The queued states stay alive until StackUpdate releases them.
    while (count() > index + 1) {
        _removeList.push_back(children_.back());
        children_.pop_back();
    }
}

// With one state left this is PopTo(-1) and clears the stack; with none it is PopTo(-2), which is
// ignored.
void UStateStack::Pop() { PopTo(count() - 2); }

void UStateStack::Replace(UState* s) {
    // CurState is the state last made current by StackUpdate, which can differ from the top entry
    // while a switch is pending.
    if (!s || s == CurState()) return;
    if (!children_.empty()) {
        _removeList.push_back(children_.back());
        children_.pop_back();
    }
    Push(s);
}

UState* UStateStack::NavTo(const std::string& name) {
    for (int i = count() - 1; i >= 0; --i) {
        UState* s = children_[static_cast<size_t>(i)].get();
        if (s && s->name() == name) {
            PopTo(i);
            return s;
        }
    }
    return nullptr;
}

bool UStateStack::RemoveChild(UState* child) {
    for (int i = count() - 1; i >= 0; --i) {
        if (children_[static_cast<size_t>(i)].key() != child) continue;
        _removeList.push_back(children_[static_cast<size_t>(i)]);
        children_.erase(children_.begin() + i);
        // Only losing the current state calls for a switch. If it was the last one, its release in
        // StackUpdate also exits it.
        if (child == CurState() && !children_.empty()) NextIndex = count() - 1;
        return true;
    }
    return false;
}

void UStateStack::AddChild(UState* child) {
    if (children_.empty()) Push(child);
    else UState::AddChild(child);
}

void UStateStack::Enter() {
    if (state() == STATE_RUNNING) return;
    if (state() < STATE_PAUSED) Init();
    SetState(STATE_RUNNING);
    OnEnter();
    // Only the current state enters, not the whole list; the states below it stay as they are.
    if (UState* c = CurState()) c->Enter();
}

void UStateStack::Exit() {
    if (state() != STATE_RUNNING) return;
    if (UState* c = CurState()) c->Exit();
    SetState(STATE_PAUSED);
    OnExit();
}

void UStateStack::Dispose() {
    if (state() == STATE_STOP) return;
    if (state() == STATE_RUNNING) Exit();
    auto list = children();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Dispose();
    SetState(STATE_STOP);
    OnDispose();
}

void UStateStack::StackUpdate() {
    const bool pending = NextIndex != kNothingPending;
    // The old state exits before removals are released and the next state enters, so the two
    // screens do not run at once.
    if (pending)
        if (UState* c = CurState()) c->Exit();
    // Releasing may queue more removals; those are released too.
    for (size_t i = 0; i < _removeList.size(); ++i) {
        // Copied because Release may append to _removeList and move its storage.
        eng::Handle<UState> h = _removeList[i];
        if (UState* s = h.get()) s->Release();
    }
    _removeList.clear();
    if (pending) {
        // An index of -1, left by clearing the stack, gives no next state and empties curState_.
        UState* next = (NextIndex >= 0 && NextIndex < count()) ? children_[static_cast<size_t>(NextIndex)].get() : nullptr;
        curState_ = eng::Handle<UState>(next);
        if (next) next->Enter();
        NextIndex = kNothingPending;
    }
    eng::Engine& e = eng::Engine::Get();
    // After a back press at 10.0 s, further ones are ignored until the time is past 10.2 s.
    if (e.input().BackPressed() && e.time() > backtimer) {
        if (UState* c = CurState()) {
            backtimer = e.time() + 0.2;
            c->GoBack();
        }
    }
}

// ---------------------------------------------------------------- UStateNav

void UStateNav::CreationStep() {
    UStateStack* s = UState::Create<UStateStack>("-stack-");
    s->node()->SetParent(node());
    // The stack sits under this node but not in children_, so the loops in UState do not reach it.
    // That is why Enter, Exit, OnScreenChange and Dispose below forward to it themselves.
    stack_ = eng::Handle<UStateStack>(s);
    eng::Node* backup = eng::Node::Create("-backup-");
    backup->SetActive(false);
    backup->SetParent(node());
    backupRoot_ = eng::Handle<eng::Node>(backup);
}

void UStateNav::MoveToBackup(UState* s) {
    if (s && s->node() && backupRoot()) s->node()->SetParent(backupRoot());
}

void UStateNav::AddChild(UState* child) {
    // The first child becomes the first screen; while the stack holds any, later ones become
    // ordinary children beside it.
    if (stack() && stack()->count() == 0) Push(child);
    else UState::AddChild(child);
}

bool UStateNav::RemoveChild(UState* child) {
    // A screen on the stack is only queued for release; other children are released immediately.
    if (stack() && stack()->RemoveChild(child)) return true;
    return UState::RemoveChild(child);
}

void UStateNav::Enter() {
    if (stack()) stack()->Enter();
    UState::Enter();
}

void UStateNav::Exit() {
    UState::Exit();
    if (stack()) stack()->Exit();
}

void UStateNav::OnScreenChange() {
    if (stack()) stack()->OnScreenChange();
    UState::OnScreenChange();
}

bool UStateNav::GoBack() {
    // Concerns the ordinary children only: the stack reads the back key itself in StackUpdate.
    UState::GoBack();
    return true;
}

void UStateNav::Dispose() {
    // Runs first, because disposing a running navigator calls its own Exit, which needs the stack
    // to exit its current screen.
    UState::Dispose();
    if (stack()) stack()->Dispose();
}

}  // namespace State1_0
