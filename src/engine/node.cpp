/*
 * Manages the node tree: lookup, moving between parents, attaching components and tearing down. A
 * parent owns its children through unique_ptr, while the engine holds the nodes without one, so
 * Detach is the shared step that takes ownership from either. Destruction first marks things dead
 * and runs their hooks, then passes ownership to the engine's Bury.
 */
#include "engine/node.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

bool Component::IsActiveAndEnabled() const {
    return enabled_ && IsAlive() && node_ && node_->IsAlive() && node_->activeInHierarchy();
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components go with the node; by now every one is dead.
    components_.clear();
    children_.clear();
}

Node* Node::Create(std::string name) { return Engine::Get().CreateNode(std::move(name)); }

// Walks up to the root on each call, so one inactive ancestor makes the node inactive.
bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

// Searches direct children only and returns the first live match.
Node* Node::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->IsAlive() && c->name() == name) return c.get();
    return nullptr;
}

// Dead siblings still in the list count too. Zero also comes back when the node isn't found.
size_t Node::SiblingIndex() const {
    if (!parent_) {
        Engine& e = Engine::Get();
        for (size_t i = 0; i < e.rootCount(); ++i)
            if (e.root(i) == this) return i;
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return i;
    return 0;
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) return Engine::Get().TakeRoot(this);
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
        if (it->get() == this) {
            // Moved out before the erase, which would otherwise destroy the node.
            auto out = std::move(*it);
            sib.erase(it);
            parent_ = nullptr;
            return out;
        }
    return nullptr;
}

void Node::SetParent(Node* parent) {
    if (!IsAlive() || parent == parent_) return;
    if (parent && !parent->IsAlive()) return;
    // Starts at the new parent itself, so making a node its own parent is refused as well.
    for (Node* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    auto self = Detach();
    if (!self) return;
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
    } else {
        Engine::Get().AdoptRoot(std::move(self));
    }
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer, ownership and registration are in place before Awake, so the hook can use
    // its node.
    raw->node_ = this;
    components_.push_back(std::move(c));
    Engine::Get().Register(raw);
    if (!IsAlive()) return;
    SafeCall("Awake", [raw] { raw->Awake(); });
}

void Node::KillSubtree() {
    if (!IsAlive()) return;
    // Marked before any hook runs, so a hook that calls Destroy on this node returns at once.
    MarkDead();
    // Pre-order: a node's hooks still see its children alive.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Reached by index, because a hook may attach components and so reallocate the vector.
        Component* c = components_[i].get();
        if (!c->IsAlive()) continue;
        c->MarkDead();
        if (!c->destroyHookRan_) {
            c->destroyHookRan_ = true;
            SafeCall("OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->KillSubtree();
}

void Node::Destroy() {
    if (!IsAlive()) return;
    // Runs before Detach, so the hooks still find the node under its parent.
    KillSubtree();
    auto self = Detach();
    Engine::Get().Bury(std::move(self));
}

void Node::DestroyComponent(Component* c) {
    if (!c || !c->IsAlive()) return;
    c->MarkDead();
    if (!c->destroyHookRan_) {
        c->destroyHookRan_ = true;
        SafeCall("OnDestroy", [c] { c->OnDestroy(); });
    }
    Node* n = c->node_;
    if (!n) return;
    for (auto it = n->components_.begin(); it != n->components_.end(); ++it)
        if (it->get() == c) {
            auto owned = std::move(*it);
            n->components_.erase(it);
            Engine::Get().Bury(std::move(owned));
            return;
        }
}

}  // namespace eng
