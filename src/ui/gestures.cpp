/*
 * Watches one touch on a host object and dispatches a long-press event once it has stayed down
 * long enough. OnBegin records the touch and starts a per-frame timer; Tick adds up time and
 * fires. Lifting, moving too far, scrolling or losing the host all lead to Cancel, which returns
 * the gesture to idle.
 */
#include "ui/gestures.h"

#include <cmath>

#include "engine/engine.h"
#include "ui/list.h"
#include "ui/stage.h"

namespace ui {

LongPressGesture::LongPressGesture(Object* host, float d) : duration(d), host_(host) {
    if (!host) return;
    host->AddListener(Ev::TouchBegin, life_, this, &LongPressGesture::OnBegin);
    host->AddListener(Ev::TouchMove, life_, this, &LongPressGesture::OnMove);
    host->AddListener(Ev::TouchEnd, life_, this, &LongPressGesture::OnEnd);
}

LongPressGesture::~LongPressGesture() {
    Cancel();
    if (Object* h = host_.get()) {
        h->RemoveListener(Ev::TouchBegin, life_, this, &LongPressGesture::OnBegin);
        h->RemoveListener(Ev::TouchMove, life_, this, &LongPressGesture::OnMove);
        h->RemoveListener(Ev::TouchEnd, life_, this, &LongPressGesture::OnEnd);
    }
}

void LongPressGesture::Cancel() {
    touchId_ = -1;
    scrolls_.clear();
    // A gesture may outlive the stage, and then there is no timer list left to remove from.
    if (timer_ && Stage::Exists()) Stage::Get().timers().Remove(timer_);
    timer_ = 0;
}

void LongPressGesture::OnBegin(EventContext& e) {
    if (touchId_ >= 0) return;  // a second finger does not restart the first one's press
    Object* h = host_.get();
    if (!h) return;
    touchId_ = e.touchId;
    begin_ = {e.x, e.y};
    elapsed_ = 0;
    beganFrame_ = eng::Engine::Get().frameCount();
    scrolls_.clear();
    // Starts at the host itself, so a host that is a list is watched too.
    for (Object* o = h; o; o = o->parent())
        if (auto* l = dynamic_cast<List*>(o))
            scrolls_.emplace_back(Handle<List>(l), eng::Vec2{l->scrollPane()->posX(), l->scrollPane()->posY()});
    timer_ = Stage::Get().timers().FrameLoop([this] { Tick(); }, KeyOf(Owner(this, life_), "long press"));
}

void LongPressGesture::OnMove(EventContext& e) {
    if (e.touchId != touchId_) return;
    float thr = static_cast<float>(Config::DragThreshold());
    // Checked per axis, not as a distance: with a threshold of 10, a move of (8, 8) keeps the
    // press and (11, 0) ends it.
    if (std::fabs(e.x - begin_.x) > thr || std::fabs(e.y - begin_.y) > thr) Cancel();
}

void LongPressGesture::OnEnd(EventContext& e) {
    if (e.touchId == touchId_) Cancel();
}

bool LongPressGesture::Scrolled() const {
    for (auto& [h, pos] : scrolls_) {
        List* l = h.get();
        if (!l) return true;  // the list went away under the finger
        if (l->scrollPane()->posX() != pos.x || l->scrollPane()->posY() != pos.y) return true;
    }
    return false;
}

void LongPressGesture::Tick() {
    Object* h = host_.get();
    if (!h || touchId_ < 0 || Scrolled()) {
        Cancel();
        return;
    }
    // Unscaled time, so slowing or pausing game time does not stretch the press.
    elapsed_ += eng::Engine::Get().unscaledDeltaTime();
    // The small margin absorbs float rounding in the sum: at 0.4999995 of 0.5 seconds it fires now
    // instead of a frame later.
    if (elapsed_ + 1e-6f < duration) return;
    EventContext ctx;
    // Filled in before Cancel, which resets touchId_ to -1.
    ctx.touchId = touchId_;
    eng::Vec2 p = begin_;
    Stage::Get().TouchPosition(touchId_, p);
    ctx.x = p.x;
    ctx.y = p.y;
    ctx.initiator = h;
    Cancel();  // one-shot: the touch is done with before anything runs
    // Must stay last and use locals only, since a handler may destroy this gesture.
    h->DispatchEvent(Ev::LongPress, ctx);
}

}  // namespace ui
