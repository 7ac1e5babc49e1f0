/*
 * Moves objects with a finger by hooking touch events on the stage, with the running drags kept in
 * one registry keyed by object address. A touch on a draggable object first arms a pending pair of
 * stage handlers; once the finger passes the threshold these give way to Start, which records the
 * drag and installs its own move and end handlers. Finish takes the record and those handlers away
 * again and reports the end. DragDropManager builds on this: it drags a shared loader and turns
 * that loader's drag end into a drop on whatever lies under the finger.
 */
#include "ui/dragdrop.h"

#include <cmath>
#include <map>

#include "engine/engine.h"
#include "engine/input.h"
#include "ui/component.h"
#include "ui/loader.h"
#include "ui/stage.h"

namespace ui {

namespace {

// The stage handlers of a drag are owned by the dragged object, so they go
// with it; the keys are kept to remove them once the object may be freed.
struct DragState {
    Handle<Object> obj;
    int touchId = -1;
    eng::Vec2 offset;  // object position minus finger, in parent coordinates
    ListenerKey moveKey, endKey;
};

// The keys are bare addresses used for lookup only, so a key may outlive its object. The object
// itself is reached through the handle, which tests false once it has died.
struct Registry {
    std::map<const void*, DragState> drags;     // by object
    std::map<const void*, Handle<Object>> draggable;
};

// Returns the pointer by reference so the reset handler can clear it. The handler is added once,
// and the first use after a reset makes a new, empty registry.
Registry*& Reg() {
    static Registry* r = nullptr;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        eng::Engine::AddResetHandler([] {
            delete Reg();
            Reg() = nullptr;
        });
    }
    if (!r) r = new Registry();
    return r;
}

Registry& R() { return *Reg(); }

// An object without a parent is placed directly in stage coordinates.
eng::Vec2 ToParent(const Object* o, eng::Vec2 stage) {
    return o->parent() ? o->parent()->GlobalToLocal(stage) : stage;
}

// The first finger that is down, or -1.
int FirstTouch() {
    for (auto& t : eng::Engine::Get().input().touches())
        if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled) return t.id;
    return -1;
}

// Each purpose has its own tag, so removing the pending handlers of an object leaves its drag
// handlers alone, and the reverse.
ListenerKey MoveKey(const Object* o) { return KeyOf(o, "drag move"); }
ListenerKey EndKey(const Object* o) { return KeyOf(o, "drag end"); }
ListenerKey PendingKey(const Object* o) { return KeyOf(o, "drag pending"); }
ListenerKey PendingEndKey(const Object* o) { return KeyOf(o, "drag pending end"); }

// Drags whose object died: their handlers are gone with it.
void ForgetDead() {
    for (auto it = R().drags.begin(); it != R().drags.end();)
        it = it->second.obj ? std::next(it) : R().drags.erase(it);
    for (auto it = R().draggable.begin(); it != R().draggable.end();)
        it = it->second ? std::next(it) : R().draggable.erase(it);
}

// Ends the drag recorded under `key`, or does nothing when there is none. The record is copied and
// erased before DragEnd goes out, so a handler that calls Stop finds nothing to end twice, and one
// that starts a new drag does not lose it.
void Finish(const void* key, bool notify, const EventContext* touch) {
    auto it = R().drags.find(key);
    if (it == R().drags.end()) return;
    DragState st = it->second;
    R().drags.erase(it);
    if (Stage::Exists()) {
        Stage::Get().RemoveListener(Ev::TouchMove, st.moveKey);
        Stage::Get().RemoveListener(Ev::TouchEnd, st.endKey);
    }
    Object* o = st.obj.get();
    if (!o || !notify) return;
    EventContext ctx;
    ctx.initiator = o;
    ctx.touchId = st.touchId;
    if (touch) {
        ctx.x = touch->x;
        ctx.y = touch->y;
    } else {
        // Without a touch event the stage is asked for the finger; if it no longer knows the
        // touch, the position stays at the context's defaults.
        eng::Vec2 p;
        if (Stage::Get().TouchPosition(st.touchId, p)) ctx.x = p.x, ctx.y = p.y;
    }
    o->DispatchEvent(Ev::DragEnd, ctx);
}

}  // namespace

// Does nothing when no usable finger is found. A running drag of the same object is replaced
// without DragEnd, while another object held by this finger does get its DragEnd.
void Drag::Start(Object* o, int touchId) {
    if (!o || o->disposed()) return;
    if (touchId < 0) touchId = FirstTouch();
    eng::Vec2 finger;
    if (touchId < 0 || !Stage::Get().TouchPosition(touchId, finger)) return;
    ForgetDead();
    // One drag per object and one object per finger; a pending drag of a
    // draggable object is taken over.
    Finish(o, false, nullptr);
    Stage::Get().RemoveListener(Ev::TouchMove, PendingKey(o));
    Stage::Get().RemoveListener(Ev::TouchEnd, PendingEndKey(o));
    if (Object* other = DraggedBy(touchId)) Finish(other, true, nullptr);
    const void* key = o;
    DragState st;
    st.obj = o;
    st.touchId = touchId;
    // With the object at (100, 50) and the finger at (110, 70) in the parent, the offset is (-10,
    // -20); a move to (130, 90) then puts the object at (120, 70).
    st.offset = o->xy() - ToParent(o, finger);
    st.moveKey = MoveKey(o);
    st.endKey = EndKey(o);
    R().drags[key] = st;
    Stage::Get().CancelClick(touchId);
    // The handler captures the key and looks the drag up on each event, because the drag may have
    // ended or the object died since. Other fingers are ignored.
    Stage::Get().AddListener(Ev::TouchMove, st.moveKey, [key](EventContext& e) {
        auto it = R().drags.find(key);
        if (it == R().drags.end() || e.touchId != it->second.touchId) return;
        Object* obj = it->second.obj.get();
        if (!obj) {
            Finish(key, false, nullptr);
            return;
        }
        eng::Vec2 p = ToParent(obj, {e.x, e.y}) + it->second.offset;
        obj->SetXY(p.x, p.y);
        EventContext ctx;
        ctx.initiator = obj;
        ctx.touchId = e.touchId;
        ctx.x = e.x;
        ctx.y = e.y;
        // Sent after the move, so listeners see the new position. A listener may end the drag, so
        // `it` must not be used past this point.
        obj->DispatchEvent(Ev::DragMove, ctx);
    });
    Stage::Get().AddListener(Ev::TouchEnd, st.endKey, [key](EventContext& e) {
        auto it = R().drags.find(key);
        if (it == R().drags.end() || e.touchId != it->second.touchId) return;
        // The finger may have moved since the last move event.
        if (Object* obj = it->second.obj.get()) {
            eng::Vec2 p = ToParent(obj, {e.x, e.y}) + it->second.offset;
            obj->SetXY(p.x, p.y);
        }
        // This removes the handler that is running now; DispatchEvent calls a copy of the
        // callback, so the captured key stays valid.
        Finish(key, true, &e);
    });
    EventContext ctx;
    ctx.initiator = o;
    ctx.touchId = touchId;
    ctx.x = finger.x;
    ctx.y = finger.y;
    // Comes last, when the record and handlers are in place, so a listener can already stop the
    // drag.
    o->DispatchEvent(Ev::DragStart, ctx);
}

void Drag::Stop(Object* o) {
    if (o) Finish(o, true, nullptr);
}

// The address is only compared, so a dead object's is acceptable. The handle test keeps a new
// object at a reused address from passing as dragged.
bool Drag::IsDragging(const Object* o) {
    auto it = R().drags.find(o);
    return it != R().drags.end() && it->second.obj;
}

Object* Drag::DraggedBy(int touchId) {
    for (auto& [k, st] : R().drags)
        if (st.touchId == touchId)
            if (Object* o = st.obj.get()) return o;
    return nullptr;
}

// Turning it on twice replaces the handler under the same key. Turning it off drops a pending
// touch but leaves a drag that has already begun running.
void Drag::SetDraggable(Object* o, bool on) {
    if (!o) return;
    const void* key = o;
    const ListenerKey pending = PendingKey(o), pendingEnd = PendingEndKey(o);
    if (!on) {
        R().draggable.erase(key);
        o->RemoveListener(Ev::TouchBegin, pending);
        if (Stage::Exists()) {
            Stage::Get().RemoveListener(Ev::TouchMove, pending);
            Stage::Get().RemoveListener(Ev::TouchEnd, pendingEnd);
        }
        return;
    }
    ForgetDead();
    R().draggable[key] = Handle<Object>(o);
    // A touch on the object becomes a drag once it moves past the threshold.
    o->AddListener(Ev::TouchBegin, pending, [key, pending, pendingEnd](EventContext& e) {
        if (IsDragging(static_cast<const Object*>(key))) return;
        int id = e.touchId;
        eng::Vec2 start{e.x, e.y};
        // The keys are the same for every finger, so a second touch before the threshold replaces
        // the first as the pending one.
        Stage::Get().AddListener(Ev::TouchMove, pending, [key, id, start, pending, pendingEnd](EventContext& m) {
            if (m.touchId != id) return;
            float thr = static_cast<float>(Config::DragThreshold());
            // Each axis is tested alone: with a threshold of 10, a move of (8, 8) or exactly (10,
            // 0) stays pending, and (11, 0) starts the drag.
            if (std::fabs(m.x - start.x) <= thr && std::fabs(m.y - start.y) <= thr) return;
            Stage::Get().RemoveListener(Ev::TouchMove, pending);
            Stage::Get().RemoveListener(Ev::TouchEnd, pendingEnd);
            auto it = R().draggable.find(key);
            if (it == R().draggable.end()) return;
            if (Object* obj = it->second.get()) {
                // The object starts where it was when the finger went down.
                Start(obj, id);
                // Start measured the offset from the finger's present place, so it is taken again
                // from the touch-down point. With the object at x 100, touch-down at 110 and the
                // finger now at 125, the offset becomes -10 and the object catches up to 115.
                auto d = R().drags.find(key);
                if (d != R().drags.end()) d->second.offset = obj->xy() - ToParent(obj, start);
                eng::Vec2 p = ToParent(obj, {m.x, m.y}) + (d != R().drags.end() ? d->second.offset : eng::Vec2{});
                obj->SetXY(p.x, p.y);
            }
        });
        // A finger lifted before the threshold only disarms the pair; Start never ran, so the
        // click is not cancelled.
        Stage::Get().AddListener(Ev::TouchEnd, pendingEnd, [id, pending, pendingEnd](EventContext& m) {
            if (m.touchId != id) return;
            Stage::Get().RemoveListener(Ev::TouchMove, pending);
            Stage::Get().RemoveListener(Ev::TouchEnd, pendingEnd);
        });
    });
}

bool Drag::IsDraggable(const Object* o) {
    auto it = R().draggable.find(o);
    return it != R().draggable.end() && it->second;
}

// ---------------------------------------------------------------- drag and drop

DragDropManager& DragDropManager::Get() {
    // The instance survives an engine reset and only its contents are cleared, so references from
    // Get stay valid.
    static auto* m = new DragDropManager();
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        eng::Engine::AddResetHandler([] {
            m->agent_.reset();
            m->source_.reset();
            m->data_.reset();
            m->dragging_ = false;
        });
    }
    return *m;
}

// The handle is checked on each call, so an agent that has died is replaced by a new one.
Loader* DragDropManager::dragAgent() {
    if (Loader* a = agent_.get()) return a;
    Loader* a = New<Loader>();
    a->SetName("DragAgent");
    a->SetSize(100, 100);
    a->SetFill(LoaderFill::Scale);
    a->SetAlign(Align::Center);
    a->SetVerticalAlign(VAlign::Middle);
    // Touches pass through it to what lies under the finger.
    a->SetTouchable(false);
    // Above every layer and the pop-ups.
    a->SetSortingOrder((1 << 30) + 1);
    // The manager outlives every agent; the handler belongs to the agent.
    a->AddListener(Ev::DragEnd, KeyOf(a, "agent drag end"), [this](EventContext& e) { OnAgentDragEnd(e); });
    agent_ = a;
    return a;
}

bool DragDropManager::dragging() const { return dragging_ && agent_; }

// A running drag is cancelled first, even if the new one then fails for lack of a finger or root.
void DragDropManager::StartDrag(Object* source, const std::string& icon, std::any data, int touchId) {
    if (dragging_) Cancel();
    if (touchId < 0) touchId = FirstTouch();
    eng::Vec2 finger;
    if (touchId < 0 || !Stage::Get().TouchPosition(touchId, finger)) return;
    Loader* a = dragAgent();
    Root* root = Root::Get();
    if (!root) return;
    a->SetURL(icon);
    root->AddChild(a);
    eng::Vec2 p = root->GlobalToLocal(finger);
    // Centres the agent on the finger: at 100 x 100 with the finger at (300, 200) it goes to (250,
    // 150), and the drag keeps that offset.
    a->SetXY(p.x - a->width() / 2, p.y - a->height() / 2);
    source_ = source;
    data_ = std::move(data);
    // Set before the drag starts, so a DragStart listener can read the data and source or cancel.
    dragging_ = true;
    Drag::Start(a, touchId);
    // The start may have failed or a listener may have ended it; either way the agent must not
    // stay on screen.
    if (!Drag::IsDragging(a)) Cancel();
}

// May be called when nothing is dragged. The agent is hidden but kept for the next drag.
void DragDropManager::Cancel() {
    dragging_ = false;
    if (Loader* a = agent_.get()) {
        if (Drag::IsDragging(a)) {
            // Ending the drag must not drop.
            Finish(a, false, nullptr);
        }
        a->RemoveFromParent();
        a->SetURL("");
    }
    source_.reset();
    data_.reset();
}

void DragDropManager::OnAgentDragEnd(EventContext& e) {
    if (!dragging_) return;
    dragging_ = false;
    // Data and source move into locals first, so a Drop handler can start another drag without its
    // state being wiped. During the drop, listeners therefore read the data from the event, not
    // from the manager.
    std::any data = std::move(data_);
    data_.reset();
    Handle<Object> source = source_;
    source_.reset();
    if (Loader* a = agent_.get()) {
        a->RemoveFromParent();
        a->SetURL("");
    }
    // The deepest object under the finger that takes drops, or its nearest ancestor that does.
    Object* target = Stage::Get().HitTest({e.x, e.y});
    while (target && !target->HasListener(Ev::Drop)) target = target->parent();
    if (!target) return;
    EventContext ctx;
    // With no source, DispatchEvent fills in the target itself as initiator.
    ctx.initiator = source.get();
    ctx.touchId = e.touchId;
    ctx.x = e.x;
    ctx.y = e.y;
    ctx.data = std::move(data);
    target->DispatchEvent(Ev::Drop, ctx);
}

}  // namespace ui
