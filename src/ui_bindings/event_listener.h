#pragma once
// A listener of one event type of one object, as a value a widget hands out:
// screens add their handlers to it, the widget calls it, and clearing it
// drops every handler added so far (a widget that is set up again starts
// with none). Handlers keep the toolkit's identity rules: adding the same
// handler of the same object twice keeps one registration.
#include <any>
#include <string>
#include <type_traits>

#include "ui/events.h"

class EventListener {
public:
    EventListener(ui::EventDispatcher* owner, std::string type) : owner_(owner), type_(std::move(type)) {}
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    const std::string& type() const { return type_; }

    // Handlers of an engine or toolkit object are dropped once it is dead;
    // any other object names the lifetime its handlers share.
    template <class C>
        requires std::is_base_of_v<eng::Object, C>
    void Add(C* obj, void (C::*m)(ui::EventContext&)) {
        owner_->AddListener(type_, obj, m);
    }
    template <class C>
        requires std::is_base_of_v<eng::Object, C>
    void Add(C* obj, void (C::*m)()) {
        owner_->AddListener(type_, obj, m);
    }
    template <class C, class M>
    void Add(const ui::Lifetime& lifetime, C* obj, M m) {
        owner_->AddListener(type_, lifetime, obj, m);
    }
    void Add(const ui::ListenerKey& key, ui::Callback cb) { owner_->AddListener(type_, key, std::move(cb)); }
    // A handler without identity; the key removes it.
    ui::ListenerKey Add(ui::Callback cb) { return owner_->AddListener(type_, std::move(cb)); }
    template <class C, class M>
        requires std::is_base_of_v<eng::Object, C>
    void Remove(C* obj, M m) {
        owner_->RemoveListener(type_, obj, m);
    }
    template <class C, class M>
    void Remove(const ui::Lifetime& lifetime, C* obj, M m) {
        owner_->RemoveListener(type_, lifetime, obj, m);
    }
    void Remove(const ui::ListenerKey& key) { owner_->RemoveListener(type_, key); }
    // Replaces every handler with this one.
    void Set(ui::Callback cb) { owner_->SetListener(type_, std::move(cb)); }
    void Clear() { owner_->RemoveListeners(type_); }
    bool isEmpty() const { return !owner_->HasListener(type_); }
    size_t count() const { return owner_->ListenerCount(type_); }

    void Call(std::any data = {}) { owner_->DispatchEvent(type_, std::move(data)); }

private:
    ui::EventDispatcher* owner_;
    std::string type_;
};
