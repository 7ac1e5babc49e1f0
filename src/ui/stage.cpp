/*
 * Runs the UI through engine hooks, which Init registers for input, timers, tweens, freeing and
 * drawing. Dispatch fits the root to the render size, then turns touches and wheel steps into
 * events that climb from the object hit towards the root; touch and wheel events, though not
 * clicks, are then repeated to the stage's own listeners. The stage owns its objects: Adopt takes
 * one in, Bury sets it aside, and FreeDead releases it later, so a handler can bury its own object
 * and still return to it. An engine reset tears the stage down, and the next Get builds another.
 */
#include "ui/stage.h"

#include <algorithm>
#include <cmath>

#include "engine/backend.h"
#include "engine/log.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/render.h"

namespace ui {

namespace {
Stage* g_stage = nullptr;
constexpr int kPopupLayerOrder = 1 << 30;
}  // namespace

// ---------------------------------------------------------------- Root

Root* Root::Get() { return Stage::Get().root(); }

void Root::Init() {
    SetName("GRoot");
    popupLayer_ = New<Component>();
    popupLayer_->SetName("PopupLayer");
    popupLayer_->SetSortingOrder(kPopupLayerOrder);
    AddChild(popupLayer_);
    SetSize(static_cast<float>(designW_), static_cast<float>(designH_));
    popupLayer_->SetSize(width(), height());
}

void Root::SetDesignSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    designW_ = w;
    designH_ = h;
    // Fit ignores a render size it has already handled, so without this a new design size would
    // have no effect until the screen changed.
    fitW_ = fitH_ = 0;  // fit again on the next frame
    if (auto* b = eng::Engine::Get().backend()) Fit(b->width(), b->height());
}

void Root::Fit(int renderW, int renderH) {
    if (renderW <= 0 || renderH <= 0) return;
    if (renderW == fitW_ && renderH == fitH_) return;
    fitW_ = renderW;
    fitH_ = renderH;
    // Pair the design's longer side with the screen's longer side.
    float dw = static_cast<float>(std::min(designW_, designH_)), dh = static_cast<float>(std::max(designW_, designH_));
    if (renderW > renderH) std::swap(dw, dh);
    // The smaller ratio lets the whole design fit, and the root grows along the other axis. A 720
    // x 1280 design on 1080 x 2400 gives min(1.5, 1.875) = 1.5 and a root of 720 x 1600.
    float s = std::min(renderW / dw, renderH / dh);
    SetScale(s, s);
    SetSize(renderW / s, renderH / s);
    popupLayer_->SetSize(width(), height());
}

void Root::ShowPopup(Object* popup, Object* target, bool downward) {
    if (!popup) return;
    popupLayer_->AddChild(popup);
    if (target) {
        // Below (or above) the target, kept inside the root.
        eng::Vec2 tl = target->LocalToRoot({0, 0});
        eng::Vec2 br = target->LocalToRoot({target->width(), target->height()});
        float x = tl.x, y = downward ? br.y : tl.y - popup->height();
        // Flips to the other side when there is no room. In a root 1600 high, a target from 1440
        // to 1500 and a pop-up of 300 would end at 1800, so y becomes 1140.
        if (downward && y + popup->height() > height()) y = tl.y - popup->height();
        if (!downward && y < 0) y = br.y;
        // The inner max keeps the upper limit from falling below 0, which std::clamp does not
        // allow; a pop-up larger than the root starts at 0.
        x = std::clamp(x, 0.f, std::max(0.f, width() - popup->width()));
        y = std::clamp(y, 0.f, std::max(0.f, height() - popup->height()));
        popup->SetPivot(0, 0, false);
        popup->SetXY(x, y);
    }
}

// A null pop-up does nothing here, since IsPopup is false and ShowPopup returns; in HidePopup null
// means all of them.
void Root::TogglePopup(Object* popup, Object* target, bool downward) {
    if (IsPopup(popup)) HidePopup(popup);
    else ShowPopup(popup, target, downward);
}

void Root::HidePopup(Object* popup) {
    if (!popup) {
        popupLayer_->RemoveChildren(false);
        return;
    }
    if (popup->parent() == popupLayer_) popupLayer_->RemoveChild(popup);
}

bool Root::HasAnyPopup() const { return popupLayer_->numChildren() > 0; }

bool Root::IsPopup(const Object* o) const { return o && o->parent() == popupLayer_; }

// ---------------------------------------------------------------- Stage

Stage& Stage::Get() {
    if (!g_stage) {
        static bool registered = false;
        if (!registered) {
            // The flag outlives the stage, so a stage built after a reset does not register the
            // handler a second time.
            registered = true;
            eng::Engine::AddResetHandler(&Stage::OnEngineReset);
        }
        // Set before Init, so that a Get() made during Init finds this stage instead of building
        // another.
        g_stage = new Stage();
        g_stage->Init();
    }
    return *g_stage;
}

bool Stage::Exists() { return g_stage != nullptr; }

void Stage::OnEngineReset() {
    if (!g_stage) {
        Packages::RemoveAll();
        return;
    }
    Stage* s = g_stage;
    // g_stage stays set during the teardown, so code that calls Get() from there reaches this
    // stage and does not create a new one.
    s->Teardown();
    g_stage = nullptr;
    delete s;
}

Stage::~Stage() = default;

void Stage::Init() {
    auto root = std::make_unique<Root>();
    root_ = root.get();
    objects_.emplace(root_, std::move(root));
    root_->Init();
    if (auto* b = eng::Engine::Get().backend()) root_->Fit(b->width(), b->height());
    eng::Engine& e = eng::Engine::Get();
    hooks_.push_back(e.AddHook(eng::Phase::UiDispatch, [this] { Dispatch(); }, 0));
    hooks_.push_back(e.AddHook(eng::Phase::UiTimers, [this] {
        timers_.Tick(eng::Engine::Get().deltaTime(), eng::Engine::Get().frameCount());
    }, 0));
    hooks_.push_back(e.AddHook(eng::Phase::Tweens, [this] {
        tweens_.Tick(eng::Engine::Get().deltaTime(), eng::Engine::Get().frameCount());
    }, 0));
    hooks_.push_back(e.AddHook(eng::Phase::Late, [this] { FreeDead(); }, 1000));
    // After the world, which draws at lower orders.
    hooks_.push_back(e.AddHook(eng::Phase::Draw, [this] { Draw(); }, 1000));
}

void Stage::Teardown() {
    // Makes Bury a no-op, so that objects being destroyed cannot change objects_ while it is being
    // cleared.
    tearingDown_ = true;
    // The hooks capture this and must be gone before the stage is deleted.
    for (auto id : hooks_) eng::Engine::Get().RemoveHook(id);
    hooks_.clear();
    timers_.Clear();
    tweens_.Clear();
    touches_.clear();
    focus_.reset();
    RemoveAllListeners();
    ObjectPool::Get().Clear();
    dead_.clear();
    // Every object dies together: handles empty first, then memory.
    for (auto& [p, o] : objects_) const_cast<Object*>(p)->RemoveAllListeners();
    objects_.clear();
    dead_.clear();
    Packages::RemoveAll();
    root_ = nullptr;
}

void Stage::Adopt(std::unique_ptr<Object> o) {
    if (!o) return;
    const Object* k = o.get();
    objects_.emplace(k, std::move(o));
}

// Ownership moves to dead_, and the memory stays until FreeDead. An object not in the map is
// ignored, so burying one twice has no further effect.
void Stage::Bury(Object* o) {
    if (tearingDown_) return;
    auto it = objects_.find(o);
    if (it == objects_.end()) return;
    dead_.push_back(std::move(it->second));
    objects_.erase(it);
    if (o == root_) root_ = nullptr;
}

void Stage::FreeDead() {
    // A destructor may bury more objects. Each batch is moved out first, so dead_ can grow
    // meanwhile, and the loop runs until nothing new arrives.
    while (!dead_.empty()) {
        auto d = std::move(dead_);
        dead_.clear();
        d.clear();
    }
}

int Stage::touchCount() const { return eng::Engine::Get().input().touchCount(); }

bool Stage::TouchPosition(int id, eng::Vec2& out) const {
    const eng::Touch* t = eng::Engine::Get().input().FindTouch(id);
    if (!t) return false;
    out = {t->x, t->y};
    return true;
}

// Gives the deepest object of the press, not what is under the finger now; null once that object
// is gone.
Object* Stage::TouchTarget(int id) const {
    auto it = touches_.find(id);
    if (it == touches_.end() || it->second.chain.empty()) return nullptr;
    return it->second.chain.front().get();
}

Object* Stage::HitTest(eng::Vec2 p) const {
    if (!root_) return nullptr;
    Object* h = root_->HitTest(p, root_->LocalMatrix());
    // The root covers the whole screen, so a hit on it alone counts as no hit, and IsPointerOverUI
    // stays false over empty space.
    return h == root_ ? nullptr : h;
}

bool Stage::IsPointerOverUI() const {
    for (auto& t : eng::Engine::Get().input().touches())
        if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled && HitTest({t.x, t.y}))
            return true;
    return false;
}

void Stage::CancelClick(int id) {
    auto it = touches_.find(id);
    if (it != touches_.end()) it->second.clickCancelled = true;
}

void Stage::SetFocus(Object* o) {
    Object* old = focus_.get();
    if (o == old) return;
    focus_ = o;
    if (old) {
        EventContext ctx;
        old->DispatchEvent(Ev::FocusOut, ctx);
    }
    // The focus-out handler may have moved the focus again, in which case this object gets no
    // focus-in.
    if (o && focus_.get() == o) {
        EventContext ctx;
        o->DispatchEvent(Ev::FocusIn, ctx);
    }
}

void Stage::Bubble(const char* type, std::vector<Handle<Object>> chain, EventContext& ctx,
                   void (Object::*internal)(EventContext&)) {
    // The chain runs from the deepest object outwards. It holds handles because a handler may
    // dispose objects further along, which are then skipped. For each object its own hook runs
    // before its listeners, and a stop takes effect after that object's listeners.
    for (auto& h : chain) {
        Object* o = h.get();
        if (!o) continue;
        ctx.sender = o;
        Guard("touch handler", [&] { (o->*internal)(ctx); });
        if (o->disposed()) continue;
        o->DispatchEvent(type, ctx);
        if (ctx.stopped) break;
    }
}

void Stage::Began(const eng::Touch& t) {
    eng::Vec2 p{t.x, t.y};
    // Found before the pop-ups close, so a tap outside them both closes them and reaches the
    // object it landed on.
    Object* hit = HitTest(p);
    // A touch outside the pop-ups closes them.
    if (root_ && root_->HasAnyPopup()) {
        bool inside = false;
        for (Object* o = hit; o; o = o->parent())
            if (o == root_->popupLayer()) inside = true;
        if (!inside) root_->HidePopup();
    }
    TouchState st;
    st.begin = st.last = p;
    for (Object* o = hit; o && o != root_; o = o->parent()) st.chain.emplace_back(o);
    // The focus moves first, so the focus-out comes before this tap's click.
    Object* newFocus = nullptr;
    for (Object* o = hit; o && o != root_; o = o->parent())
        if (o->focusable) {
            newFocus = o;
            break;
        }
    // The nearest focusable object in the chain takes the focus; when there is none, null clears
    // it.
    SetFocus(newFocus);
    // Stored before the bubbling, so that handlers can already use CancelClick and TouchTarget
    // with this id.
    touches_[t.id] = st;
    EventContext ctx;
    ctx.touchId = t.id;
    ctx.x = t.x;
    ctx.y = t.y;
    ctx.initiator = hit;
    Bubble(Ev::TouchBegin, st.chain, ctx, &Object::OnTouchBeginInternal);
    // A fresh context, so a handler that stopped the bubbling does not keep the touch from the
    // stage's listeners.
    EventContext sc;
    sc.touchId = t.id;
    sc.x = t.x;
    sc.y = t.y;
    sc.initiator = hit;
    DispatchEvent(Ev::TouchBegin, sc);
}

void Stage::Moved(const eng::Touch& t) {
    auto it = touches_.find(t.id);
    if (it != touches_.end()) {
        TouchState& st = it->second;
        st.last = {t.x, t.y};
        float thr = static_cast<float>(Config::DragThreshold());
        // The flag is never cleared during a touch: a finger that strays past the threshold and
        // comes back still makes no click.
        if (std::fabs(t.x - st.begin.x) > thr || std::fabs(t.y - st.begin.y) > thr) st.clickCancelled = true;
        EventContext ctx;
        ctx.touchId = t.id;
        ctx.x = t.x;
        ctx.y = t.y;
        ctx.initiator = st.chain.empty() ? nullptr : st.chain.front().get();
        // Copied because a handler may change touches_, which would leave st dangling.
        auto chain = st.chain;
        Bubble(Ev::TouchMove, chain, ctx, &Object::OnTouchMoveInternal);
    }
    EventContext sc;
    sc.touchId = t.id;
    sc.x = t.x;
    sc.y = t.y;
    DispatchEvent(Ev::TouchMove, sc);
}

void Stage::Ended(const eng::Touch& t) {
    auto it = touches_.find(t.id);
    TouchState st;
    bool known = it != touches_.end();
    if (known) {
        st = std::move(it->second);
        // Out of the map before handlers run, so from here the local copy alone decides about the
        // click.
        touches_.erase(it);
        float thr = static_cast<float>(Config::DragThreshold());
        // Tested again, since the release position may not have come through Moved.
        if (std::fabs(t.x - st.begin.x) > thr || std::fabs(t.y - st.begin.y) > thr) st.clickCancelled = true;
        EventContext ctx;
        ctx.touchId = t.id;
        ctx.x = t.x;
        ctx.y = t.y;
        ctx.initiator = st.chain.empty() ? nullptr : st.chain.front().get();
        Bubble(Ev::TouchEnd, st.chain, ctx, &Object::OnTouchEndInternal);
    }
    EventContext sc;
    sc.touchId = t.id;
    sc.x = t.x;
    sc.y = t.y;
    DispatchEvent(Ev::TouchEnd, sc);
    if (!known || st.clickCancelled || t.phase == eng::TouchPhase::Canceled) return;
    // The click goes to the deepest object that both the press and the
    // release are on, and bubbles from there.
    Object* endHit = HitTest({t.x, t.y});
    std::vector<Handle<Object>> clickChain;
    bool found = false;
    // If the press was on an icon in a button and the release on a label in the same button, the
    // icon is passed over and the click starts at the button. Once one object matches, its
    // ancestors follow without a test.
    for (auto& h : st.chain) {
        Object* o = h.get();
        if (!o) continue;
        if (!found) {
            for (Object* e = endHit; e; e = e->parent())
                if (e == o) {
                    found = true;
                    break;
                }
        }
        if (found) clickChain.push_back(h);
    }
    if (clickChain.empty()) return;
    EventContext ctx;
    ctx.touchId = t.id;
    ctx.x = t.x;
    ctx.y = t.y;
    ctx.initiator = clickChain.front().get();
    Bubble(Ev::Click, clickChain, ctx, &Object::OnClickInternal);
}

void Stage::Dispatch() {
    if (!root_) return;
    // Done before the touches, so hit tests use the layout for the current screen size.
    if (auto* b = eng::Engine::Get().backend()) root_->Fit(b->width(), b->height());
    // Copy: handlers may inject input or reset nothing here, but the list is
    // the engine's and must not be held across calls that could change it.
    std::vector<eng::Touch> touches = eng::Engine::Get().input().touches();
    for (const eng::Touch& t : touches) {
        switch (t.phase) {
            case eng::TouchPhase::Began: Began(t); break;
            case eng::TouchPhase::Moved: Moved(t); break;
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Canceled: Ended(t); break;
            case eng::TouchPhase::Stationary: break;
        }
    }
    std::vector<eng::WheelEvent> wheel = eng::Engine::Get().input().wheelEvents();
    for (const eng::WheelEvent& w : wheel) Wheel(w);
}

void Stage::Wheel(const eng::WheelEvent& w) {
    // To the object under the pointer, bubbling up until one takes it; then
    // to the stage's own listeners wherever it landed.
    Object* hit = HitTest({w.x, w.y});
    std::vector<Handle<Object>> chain;
    for (Object* o = hit; o && o != root_; o = o->parent()) chain.emplace_back(o);
    EventContext ctx;
    ctx.x = w.x;
    ctx.y = w.y;
    ctx.initiator = hit;
    ctx.data = w.steps;
    Bubble(Ev::MouseWheel, chain, ctx, &Object::OnMouseWheelInternal);
    EventContext sc;
    sc.x = w.x;
    sc.y = w.y;
    sc.initiator = hit;
    sc.data = w.steps;
    DispatchEvent(Ev::MouseWheel, sc);
}

void Stage::Draw() {
    auto* b = eng::Engine::Get().backend();
    if (!b || !root_ || !b->renderer()) return;
    Batcher batch(b->renderer());
    if (root_->internalVisible()) {
        DrawState s{&batch, root_->LocalMatrix(), root_->alpha()};
        root_->Draw(s);
    }
    // The last run is still pending here; flushing it now, not in the destructor, gets it into the
    // count read next.
    batch.Flush();
    lastDrawCalls_ = batch.drawCalls();
}

}  // namespace ui
