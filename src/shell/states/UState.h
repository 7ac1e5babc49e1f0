#pragma once
// Screen states. Every screen, dialog and pop-up panel is a UState: a
// component on a scene object of its own. States form a tree mirrored by the
// scene hierarchy; the screen stack (UStateStack) drives the screens.
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/typename.h"

namespace State1_0 {

class UState;

// A type the program can create states of by name at run time.
struct StateType {
    std::string fullName;
    std::string shortName;
    bool isState = false;
    std::function<UState*(eng::Node*)> add;  // adds a component of the type

    template <class T>
    static StateType Of();
};

class UState : public eng::Component {
public:
    enum State { STATE_NONE = 0, STATE_LOADONG = 1, STATE_PAUSED = 2, STATE_RUNNING = 3, STATE_STOP = 4 };
    using LoadCallback = std::function<void(bool)>;

    UState() = default;
    ~UState() override = default;

    // Live children in the order they were added.
    std::vector<UState*> children() const;
    State state() const { return state_; }
    bool isRunning() const { return state_ == STATE_RUNNING; }
    bool isDispose() const { return state_ == STATE_STOP; }
    // The state on the parent scene object, or none.
    UState* GetParent() const;
    const std::string& name() const;

    virtual void DoLoading(LoadCallback cb);
    virtual void Preload(std::function<void()> action);
    virtual void AddChild(UState* child);
    virtual bool RemoveChild(UState* child);
    virtual void Init();
    virtual void Enter();
    virtual void Exit();
    virtual void Release();
    virtual void Dispose();
    virtual bool GoBack();
    virtual void OnInit() {}
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnBack() {}
    virtual void OnScreenChange();
    virtual void OnDispose() {}

    void RemoveFromParent();

    // ---- factories; none of them parents the new object
    template <class T>
    static T* Create() {
        return Make<T>(FullTypeName<T>());
    }
    template <class T>
    static T* Create(const std::string& name) {
        return Make<T>(name.empty() ? ShortTypeName<T>() : name);
    }
    static UState* Create(const std::string& name) { return Create<UState>(name); }
    static UState* CreateType(const StateType& t, const std::string& name);
    // Resolves a type by full or short name among the registered ones.
    static UState* CreateCS(const std::string& typeName, const std::string& name);

    template <class T>
    static void RegisterType() {
        RegisterTypeInfo(StateType::Of<T>());
    }
    static void RegisterTypeInfo(StateType t);
    static const StateType* FindType(const std::string& typeName);

protected:
    void OnDestroy() override;
    void SetState(State s) { state_ = s; }
    // The list itself, dead entries included (the stack uses it as its stack).
    std::vector<eng::Handle<UState>> children_;

private:
    template <class T>
    static T* Make(const std::string& nodeName) {
        eng::Node* n = eng::Node::Create(nodeName);
        return n->AddComponent<T>();
    }
    void EraseChild(UState* child);
    friend class UStateStack;
    friend class UStateNav;
    State state_ = STATE_NONE;
};

template <class T>
StateType StateType::Of() {
    StateType t;
    t.fullName = FullTypeName<T>();
    t.shortName = ShortTypeName<T>();
    if constexpr (std::is_base_of_v<UState, T> && std::is_default_constructible_v<T>) {
        t.isState = true;
        t.add = [](eng::Node* n) -> UState* { return n->AddComponent<T>(); };
    }
    return t;
}

class UStateStack : public UState {
public:
    static constexpr int kNothingPending = INT_MAX;

    void Push(UState* child);
    void PopTo(int index);
    void Pop();
    void PopToRoot() { PopTo(0); }
    void Clear() { PopTo(-1); }
    void Replace(UState* s);
    UState* NavTo(const std::string& name);
    bool RemoveChild(UState* child) override;
    void AddChild(UState* child) override;
    void Enter() override;
    void Exit() override;
    void Dispose() override;

    UState* CurState() const { return curState_.get(); }
    int count() const { return static_cast<int>(children_.size()); }
    int NextIndex = 0;
    double backtimer = 0;
    const std::vector<eng::Handle<UState>>& removeList() const { return _removeList; }

    // The per-frame update (run in the engine's screen-stack phase).
    void StackUpdate();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<eng::Handle<UState>> _removeList;
    eng::Handle<UState> curState_;
    eng::HookId hook_ = 0;
};

class UStateNav : public UState {
public:
    void Push(UState* s) { if (stack()) stack()->Push(s); }
    void Pop() { if (stack()) stack()->Pop(); }
    void PopTo(int i) { if (stack()) stack()->PopTo(i); }
    void Replace(UState* s) { if (stack()) stack()->Replace(s); }
    UState* NavTo(const std::string& name) { return stack() ? stack()->NavTo(name) : nullptr; }
    void PopToRoot() { PopTo(0); }
    void Clear() { PopTo(-1); }
    UState* CurState() const { return stack() ? stack()->CurState() : nullptr; }
    void MoveToBackup(UState* s);

    void AddChild(UState* child) override;
    bool RemoveChild(UState* child) override;
    void Enter() override;
    void Exit() override;
    void OnScreenChange() override;
    bool GoBack() override;
    void Dispose() override;

    UStateStack* stack() const { return stack_.get(); }
    eng::Node* backupRoot() const { return backupRoot_.get(); }

protected:
    // The creation step: the stack "-stack-" and the parking node "-backup-".
    virtual void CreationStep();
    void Awake() override { CreationStep(); }

private:
    eng::Handle<UStateStack> stack_;
    eng::Handle<eng::Node> backupRoot_;
};

}  // namespace State1_0
