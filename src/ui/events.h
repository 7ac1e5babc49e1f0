#pragma once
// Event listeners with identity. A handler is registered under a key (the
// owner object and the member function, or an explicit name), so adding the
// same handler twice keeps one registration and removal works by identity;
// std::function alone has no identity. Dispatch runs over a snapshot, so
// handlers may add or remove handlers; an exception in a handler is logged
// and never escapes.
#include <any>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

struct ListenerKey {
    const void* owner = nullptr;
    std::string tag;

    bool empty() const { return owner == nullptr && tag.empty(); }
    friend bool operator==(const ListenerKey& a, const ListenerKey& b) {
        return a.owner == b.owner && a.tag == b.tag;
    }
    friend bool operator<(const ListenerKey& a, const ListenerKey& b) {
        if (a.owner != b.owner) return std::less<const void*>()(a.owner, b.owner);
        return a.tag < b.tag;
    }
};

// Key of a member function of an object: the same object and member give
// the same key.
template <class C, class M>
ListenerKey KeyOf(const C* owner, M member) {
    ListenerKey k;
    k.owner = owner;
    k.tag.assign(sizeof(M) + 1, '\0');
    k.tag[0] = 'm';
    std::memcpy(k.tag.data() + 1, &member, sizeof(M));
    return k;
}
// Key given by a name, optionally scoped to an owner.
inline ListenerKey KeyOf(const void* owner, std::string_view name) {
    ListenerKey k;
    k.owner = owner;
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
    template <class C>
    void AddListener(std::string_view type, C* owner, void (C::*m)(EventContext&)) {
        AddListener(type, KeyOf(owner, m), [owner, m](EventContext& e) { (owner->*m)(e); });
    }
    template <class C>
    void AddListener(std::string_view type, C* owner, void (C::*m)()) {
        AddListener(type, KeyOf(owner, m), [owner, m](EventContext&) { (owner->*m)(); });
    }
    // A handler without identity; the returned key removes it.
    ListenerKey AddListener(std::string_view type, Callback cb);
    // Runs at most once, then removes itself.
    void AddOnce(std::string_view type, const ListenerKey& key, Callback cb);

    void RemoveListener(std::string_view type, const ListenerKey& key);
    template <class C, class M>
    void RemoveListener(std::string_view type, C* owner, M m) {
        RemoveListener(type, KeyOf(owner, m));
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
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;
    EntryList* Find(std::string_view type);
    const EntryList* Find(std::string_view type) const;
    void Add(std::string_view type, const ListenerKey& key, Callback cb, bool once);

    std::map<std::string, EntryList, std::less<>> listeners_;
    uint64_t anon_ = 0;
};

// Runs fn and logs an exception instead of letting it escape.
void Guard(const char* where, const std::function<void()>& fn);

}  // namespace ui
