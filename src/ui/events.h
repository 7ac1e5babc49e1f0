#pragma once
// Event listeners with identity. A handler is registered under a key (the
// owner object and the member function, or an explicit name), so adding the
// same handler twice keeps one registration and removal works by identity;
// std::function alone has no identity. An owner is held weakly: once it is
// dead its handlers are dropped without running, so a handler never reaches
// freed memory through its owner. Dispatch runs over a snapshot, so handlers
// may add or remove handlers; an exception in a handler is logged and never
// escapes.
#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object.h"

namespace ui {

class Object;

// Event names used by the toolkit itself; code may dispatch any other name.
namespace Ev {
inline constexpr const char* Click = "onClick";
inline constexpr const char* TouchBegin = "onTouchBegin";
inline constexpr const char* TouchMove = "onTouchMove";
inline constexpr const char* TouchEnd = "onTouchEnd";
inline constexpr const char* FocusIn = "onFocusIn";
inline constexpr const char* FocusOut = "onFocusOut";
inline constexpr const char* Changed = "onChanged";
inline constexpr const char* ClickLink = "onClickLink";
inline constexpr const char* AddedToStage = "onAddedToStage";
inline constexpr const char* RemovedFromStage = "onRemovedFromStage";
// The mouse wheel over an object; data: float steps, positive away from the user.
inline constexpr const char* MouseWheel = "onMouseWheel";
}  // namespace Ev

struct EventContext {
    std::string type;
    Object* sender = nullptr;     // whose handlers run now
    Object* initiator = nullptr;  // where the event started (the touched object)
    std::any data;
    int touchId = -1;
    float x = 0, y = 0;  // stage pixels of the touch
    bool stopped = false;

    void StopPropagation() { stopped = true; }
    template <class T>
    const T* DataAs() const {
        return std::any_cast<T>(&data);
    }
};

using Callback = std::function<void(EventContext&)>;

// A lifetime token for a handler owner that is neither an engine object nor
// a toolkit object (a plain helper, a test fixture, a part of a larger
// object): every handler bound to it is dropped once the token is destroyed
// or ended. Keep it as a member of the owner, so it dies with it.
class Lifetime : public eng::Object {
public:
    Lifetime() = default;
    // Drops the handlers bound to this token before it is destroyed.
    void End() { MarkDead(); }
};

// Who a handler belongs to: an identity for adding and removing, and a
// lifetime after which the handler never runs. Only owners that know when
// they die can own handlers: engine nodes and components, toolkit objects
// and Lifetime tokens; a bare pointer is an identity only together with an
// explicit lifetime.
class Owner {
public:
    Owner(const eng::Object* o) : id_(o), life_(o ? o->life() : nullptr) {}
    Owner(const eng::Object& o) : Owner(&o) {}
    Owner(const void* id, const eng::Object& lifetime) : id_(id), life_(lifetime.life()) {}

    const void* id() const { return id_; }
    const std::shared_ptr<eng::Life>& life() const { return life_; }

private:
    const void* id_;
    std::shared_ptr<eng::Life> life_;
};

struct ListenerKey {
    const void* owner = nullptr;
    std::string tag;
    // The owner's lifetime; empty when the handler lives as long as the
    // registry that holds it. Not part of the identity.
    std::shared_ptr<eng::Life> life;

    bool empty() const { return owner == nullptr && tag.empty(); }
    // False once the owner is dead: its handlers are dropped unrun.
    bool alive() const { return !life || life->alive; }
    friend bool operator==(const ListenerKey& a, const ListenerKey& b) {
        return a.owner == b.owner && a.tag == b.tag;
    }
    friend bool operator<(const ListenerKey& a, const ListenerKey& b) {
        if (a.owner != b.owner) return std::less<const void*>()(a.owner, b.owner);
        return a.tag < b.tag;
    }
};

// Key of a member function of an owner: the same owner and member give the
// same key.
template <class M>
    requires std::is_member_function_pointer_v<M>
ListenerKey KeyOf(const Owner& owner, M member) {
    ListenerKey k;
    k.owner = owner.id();
    k.life = owner.life();
    k.tag.assign(sizeof(M) + 1, '\0');
    k.tag[0] = 'm';
    std::memcpy(k.tag.data() + 1, &member, sizeof(M));
    return k;
}
// Key given by a name, scoped to an owner.
inline ListenerKey KeyOf(const Owner& owner, std::string_view name) {
    ListenerKey k;
    k.owner = owner.id();
    k.life = owner.life();
    k.tag = "n";
    k.tag.append(name);
    return k;
}

class EventDispatcher {
public:
    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Adds a handler; a second add under the same key keeps one registration.
    void AddListener(std::string_view type, const ListenerKey& key, Callback cb);
    // A member function of an engine or toolkit object (or of a class that
    // is its own Lifetime); dropped once the object is dead.
    template <class C>
        requires std::is_base_of_v<eng::Object, C>
    void AddListener(std::string_view type, C* owner, void (C::*m)(EventContext&)) {
        AddListener(type, KeyOf(Owner(owner), m), [owner, m](EventContext& e) { (owner->*m)(e); });
    }
    template <class C>
        requires std::is_base_of_v<eng::Object, C>
    void AddListener(std::string_view type, C* owner, void (C::*m)()) {
        AddListener(type, KeyOf(Owner(owner), m), [owner, m](EventContext&) { (owner->*m)(); });
    }
    // A member function of any other object, alive while `lifetime` is.
    template <class C>
    void AddListener(std::string_view type, const Lifetime& lifetime, C* owner, void (C::*m)(EventContext&)) {
        AddListener(type, KeyOf(Owner(owner, lifetime), m), [owner, m](EventContext& e) { (owner->*m)(e); });
    }
    template <class C>
    void AddListener(std::string_view type, const Lifetime& lifetime, C* owner, void (C::*m)()) {
        AddListener(type, KeyOf(Owner(owner, lifetime), m), [owner, m](EventContext&) { (owner->*m)(); });
    }
    // A handler without identity; the returned key removes it.
    ListenerKey AddListener(std::string_view type, Callback cb);
    // Runs at most once, then removes itself.
    void AddOnce(std::string_view type, const ListenerKey& key, Callback cb);

    void RemoveListener(std::string_view type, const ListenerKey& key);
    template <class C, class M>
        requires std::is_base_of_v<eng::Object, C>
    void RemoveListener(std::string_view type, C* owner, M m) {
        RemoveListener(type, KeyOf(Owner(owner), m));
    }
    template <class C, class M>
    void RemoveListener(std::string_view type, const Lifetime& lifetime, C* owner, M m) {
        RemoveListener(type, KeyOf(Owner(owner, lifetime), m));
    }
    // Replaces every handler of the type with this one.
    void SetListener(std::string_view type, Callback cb);
    void RemoveListeners(std::string_view type);
    void RemoveAllListeners();

    bool HasListener(std::string_view type) const;
    bool HasListener(std::string_view type, const ListenerKey& key) const;
    size_t ListenerCount(std::string_view type) const;

    // Runs the type's handlers in registration order; true when a handler
    // stopped propagation.
    bool DispatchEvent(std::string_view type, EventContext& ctx);
    bool DispatchEvent(std::string_view type, std::any data = {});

    // The display object behind this dispatcher, if it is one (the sender of
    // its events).
    virtual Object* AsObject() { return nullptr; }

private:
    struct Entry {
        ListenerKey key;
        Callback cb;
        bool once = false;
        bool removed = false;
        bool gone() const { return removed || !key.alive(); }
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;
    // Drops removed handlers and those of dead owners.
    static void Prune(EntryList& l);
    EntryList* Find(std::string_view type);
    const EntryList* Find(std::string_view type) const;
    void Add(std::string_view type, const ListenerKey& key, Callback cb, bool once);

    std::map<std::string, EntryList, std::less<>> listeners_;
    uint64_t anon_ = 0;
};

// Runs fn and logs an exception instead of letting it escape.
void Guard(const char* where, const std::function<void()>& fn);

}  // namespace ui
