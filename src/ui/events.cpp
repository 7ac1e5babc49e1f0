/*
 * Stores handlers by event type and calls them in order of registration, in a way that lets a
 * handler add, replace or remove handlers while a dispatch is running. Entries are shared between
 * the list and the snapshot a dispatch walks, so removal has two steps: flag the entry, which
 * running dispatches see, then take it out of the list. Handlers whose owner has died are flagged
 * and dropped in the same way.
 */
#include "ui/events.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"

namespace ui {

// An exception is logged and goes no further, so one failing handler does not keep the later ones
// from running.
void Guard(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(where) + ": " + e.what());
    } catch (...) {
        eng::Log::Error(std::string(where) + ": unknown exception");
    }
}

// The result must be looked up again after a handler has run, as the handler may have erased the
// whole type.
EventDispatcher::EntryList* EventDispatcher::Find(std::string_view type) {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? nullptr : &it->second;
}
const EventDispatcher::EntryList* EventDispatcher::Find(std::string_view type) const {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? nullptr : &it->second;
}

// Flags before erasing, so an outer dispatch still holding the entry in its snapshot skips it.
void EventDispatcher::Prune(EntryList& l) {
    for (auto& e : l)
        if (!e->key.alive()) e->removed = true;
    l.erase(std::remove_if(l.begin(), l.end(), [](auto& e) { return e->removed; }), l.end());
}

// An empty callback or a key with a dead owner is ignored. A known key keeps its entry and its
// place in the order, so a dispatch that has not reached it yet calls the new callback.
void EventDispatcher::Add(std::string_view type, const ListenerKey& key, Callback cb, bool once) {
    if (!cb || !key.alive()) return;
    auto it = listeners_.find(type);
    if (it == listeners_.end()) it = listeners_.emplace(std::string(type), EntryList{}).first;
    // A dead owner's handlers go first: a new owner at the same address is
    // another owner.
    Prune(it->second);
    for (auto& e : it->second)
        if (e->key == key) {
            e->key = key;
            e->cb = std::move(cb);  // same handler: still one registration
            e->once = once;
            return;
        }
    auto e = std::make_shared<Entry>();
    e->key = key;
    e->cb = std::move(cb);
    e->once = once;
    it->second.push_back(std::move(e));
}

void EventDispatcher::AddListener(std::string_view type, const ListenerKey& key, Callback cb) {
    Add(type, key, std::move(cb), false);
}

ListenerKey EventDispatcher::AddListener(std::string_view type, Callback cb) {
    ListenerKey k;
    k.owner = this;
    k.tag.assign(1, 'a');
    // The counter gives every unnamed handler a tag of its own, so they never replace one another;
    // the returned key is needed to remove one singly.
    k.tag.append(std::to_string(++anon_));
    Add(type, k, std::move(cb), false);
    return k;
}

void EventDispatcher::AddOnce(std::string_view type, const ListenerKey& key, Callback cb) {
    Add(type, key, std::move(cb), true);
}

void EventDispatcher::RemoveListener(std::string_view type, const ListenerKey& key) {
    EntryList* l = Find(type);
    if (!l) return;
    for (auto& e : *l)
        if (e->key == key) e->removed = true;
    l->erase(std::remove_if(l->begin(), l->end(), [](auto& e) { return e->removed; }), l->end());
}

// Clears keyed handlers of the type too; an empty callback just clears.
void EventDispatcher::SetListener(std::string_view type, Callback cb) {
    RemoveListeners(type);
    if (cb) AddListener(type, std::move(cb));
}

void EventDispatcher::RemoveListeners(std::string_view type) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& e : it->second) e->removed = true;
    listeners_.erase(it);
}

void EventDispatcher::RemoveAllListeners() {
    for (auto& [t, l] : listeners_)
        for (auto& e : l) e->removed = true;
    listeners_.clear();
}

// Being const it cannot prune, so it skips entries that are gone but still listed.
bool EventDispatcher::HasListener(std::string_view type) const {
    const EntryList* l = Find(type);
    return l && std::any_of(l->begin(), l->end(), [](auto& e) { return !e->gone(); });
}

bool EventDispatcher::HasListener(std::string_view type, const ListenerKey& key) const {
    const EntryList* l = Find(type);
    if (!l) return false;
    return std::any_of(l->begin(), l->end(), [&](auto& e) { return !e->gone() && e->key == key; });
}

size_t EventDispatcher::ListenerCount(std::string_view type) const {
    const EntryList* l = Find(type);
    return l ? static_cast<size_t>(std::count_if(l->begin(), l->end(), [](auto& e) { return !e->gone(); })) : 0;
}

// An initiator set by the caller is kept, while the sender becomes this object. Stopping does not
// cut this loop short: the remaining handlers here still run, and the caller learns of it from the
// result.
bool EventDispatcher::DispatchEvent(std::string_view type, EventContext& ctx) {
    if (Object* me = AsObject()) ctx.sender = me;
    if (!ctx.initiator) ctx.initiator = ctx.sender;
    ctx.type = std::string(type);
    EntryList* l = Find(type);
    if (!l || l->empty()) return ctx.stopped;
    Prune(*l);
    // Handlers added during the dispatch are not in the snapshot and first run at the next one.
    EntryList snap = *l;
    for (auto& e : snap) {
        if (e->removed) continue;
        // An earlier handler of this dispatch may have killed the owner.
        if (!e->key.alive()) {
            e->removed = true;
            if (EntryList* cur = Find(type)) Prune(*cur);
            continue;
        }
        // Taken out before the call, so a handler that raises the same event again does not run
        // twice.
        if (e->once) {
            e->removed = true;
            if (EntryList* cur = Find(type))
                cur->erase(std::remove_if(cur->begin(), cur->end(), [](auto& x) { return x->removed; }),
                           cur->end());
        }
        Callback cb = e->cb;  // the handler may replace itself while it runs
        Guard("event handler", [&] { cb(ctx); });
    }
    return ctx.stopped;
}

bool EventDispatcher::DispatchEvent(std::string_view type, std::any data) {
    EventContext ctx;
    ctx.data = std::move(data);
    return DispatchEvent(type, ctx);
}

}  // namespace ui
