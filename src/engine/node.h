#pragma once
// Scene objects and their components.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace eng {

class Node;
class Engine;

// Behaviour attached to a node. The hooks mirror a frame: Awake runs inside
// AddComponent, Start before the first Update, Update every frame, LateUpdate
// after every Update, OnDestroy once when the component or its node dies.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node* node() const { return node_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // Enabled, alive and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Creation order across the whole scene; per-frame hooks run in this order.
    uint64_t creationOrder() const { return order_; }

protected:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnQuit() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyHookRan_ = false;
    uint64_t order_ = 0;
};

class Node : public Object {
public:
    explicit Node(std::string name);
    ~Node() override;

    // Makes a node at the root of the scene.
    static Node* Create(std::string name);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Node* parent() const { return parent_; }
    // nullptr moves the node to the scene root. Dead nodes are not moved.
    void SetParent(Node* parent);
    size_t childCount() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Direct child by name, whether active or not.
    Node* FindChild(std::string_view name) const;
    size_t SiblingIndex() const;

    bool activeSelf() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    bool activeInHierarchy() const;

    bool survivesSceneLoads() const { return survives_; }
    void SetSurvivesSceneLoads(bool on = true) { survives_ = on; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (ch->IsAlive())
                if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    size_t componentCount() const { return components_.size(); }
    Component* component(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

    // Marks this node and its subtree dead at once (handles test empty), runs
    // their destroy hooks, and frees them at the end of the frame.
    void Destroy();
    // Removes one component the same way.
    static void DestroyComponent(Component* c);

    // Local transform: position, rotation about z in degrees (counter-clockwise), scale.
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    int layer = 0;

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> c);
    void KillSubtree();
    std::unique_ptr<Node> Detach();

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool survives_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

}  // namespace eng
