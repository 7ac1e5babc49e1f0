/*
 * Moves object properties over time from a list of shared tweens. To() adds a tween to the
 * manager's list, and Tick() advances each live one: it waits out the delay, captures the start
 * value, eases the progress, writes the result and runs the callbacks. Finished tweens are only
 * marked done while the loop runs and are erased afterwards. Callbacks may therefore start or kill
 * tweens in the middle of a tick.
 */
#include "ui/tweens.h"

#include <algorithm>

#include "engine/engine.h"
#include "ui/stage.h"

namespace ui {

// Maps progress to eased progress, with input outside 0..1 pinned to the ends. At t = 0.5, QuadOut
// gives 0.75.
float Evaluate(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::QuadOut: return -t * (t - 2);
        // Four parabolas that meet at 1, each later one with a shallower dip. For t = 0.5 the
        // second applies: t becomes about -0.045 and the result is about 0.766.
        case Ease::BounceOut: {
            const float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) {
                t -= 1.5f / d;
                return n * t * t + 0.75f;
            }
            if (t < 2.5f / d) {
                t -= 2.25f / d;
                return n * t * t + 0.9375f;
            }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

namespace {
int Channels(TweenProp p) {
    switch (p) {
        case TweenProp::X:
        case TweenProp::Y:
        case TweenProp::Alpha: return 1;
        case TweenProp::XY:
        case TweenProp::Scale: return 2;
        case TweenProp::Color: return 4;
    }
    return 1;
}

void Read(Object* o, TweenProp p, float* v) {
    switch (p) {
        case TweenProp::X: v[0] = o->x(); break;
        case TweenProp::Y: v[0] = o->y(); break;
        case TweenProp::XY: v[0] = o->x(), v[1] = o->y(); break;
        case TweenProp::Alpha: v[0] = o->alpha(); break;
        case TweenProp::Scale: v[0] = o->scaleX(), v[1] = o->scaleY(); break;
        case TweenProp::Color: {
            eng::Color c = o->color();
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            break;
        }
    }
}

void Write(Object* o, TweenProp p, const float* v) {
    switch (p) {
        case TweenProp::X: o->SetX(v[0]); break;
        case TweenProp::Y: o->SetY(v[0]); break;
        case TweenProp::XY: o->SetXY(v[0], v[1]); break;
        case TweenProp::Alpha: o->SetAlpha(v[0]); break;
        case TweenProp::Scale: o->SetScale(v[0], v[1]); break;
        case TweenProp::Color: o->SetColor(eng::Color{v[0], v[1], v[2], v[3]}); break;
    }
}
}  // namespace

void Tweener::Apply(float k) {
    Object* o = target_.get();
    if (!o) return;
    float v[4];
    int n = Channels(prop_);
    for (int i = 0; i < n; ++i) v[i] = start_[i] + (end_[i] - start_[i]) * k;
    Write(o, prop_, v);
}

// A null life means the callback has no owner and may run; a dead one drops it.
void Tweener::Complete() {
    if (!onComplete_ || (completeLife_ && !completeLife_->alive)) return;
    auto cb = onComplete_;  // the completion may replace itself
    Guard("tween completion", cb);
}

void Tweener::Update() {
    if (!onUpdate_ || (updateLife_ && !updateLife_->alive)) return;
    auto cb = onUpdate_;
    Guard("tween update", cb);
}

void Tweener::Kill(bool complete) {
    if (done_) return;
    // Set before the completion runs, so a Kill() made from inside it returns at once.
    done_ = true;
    if (complete) {
        if (Object* o = target_.get()) Write(o, prop_, end_);
        completed_ = true;
        Complete();
    }
}

TweenManager& TweenManager::Get() { return Stage::Get().tweens(); }

TweenRef TweenManager::To(Object* target, TweenProp prop, const float* end, float duration) {
    auto t = std::make_shared<Tweener>();
    t->target_ = target;
    t->prop_ = prop;
    // Copies just the channels the property uses, so `end` may point to a single float for X, Y or
    // Alpha.
    for (int i = 0; i < Channels(prop); ++i) t->end_[i] = end[i];
    t->duration_ = duration;
    t->createdFrame_ = eng::Engine::Get().frameCount();
    tweens_.push_back(t);
    return t;
}

bool TweenManager::IsTweening(const Object* target) const {
    // The null check matters because a tween whose target is gone also yields null and would
    // match.
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](auto& t) { return !t->done_ && t->target_.get() == target && target; });
}

void TweenManager::Kill(const Object* target, bool complete) {
    // Iterates over a copy, since a completion may add tweens and reallocate the list.
    auto snap = tweens_;
    for (auto& t : snap)
        if (t->target_.get() == target && target) t->Kill(complete);
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->done_; }), tweens_.end());
}

void TweenManager::Tick(float dt, long long frame) {
    auto snap = tweens_;
    for (auto& t : snap) {
        if (t->done_ || t->createdFrame_ >= frame) continue;
        Object* o = t->target_.get();
        if (!o) {
            t->done_ = true;  // the target is gone: end without completion
            continue;
        }
        t->elapsed_ += dt;
        if (t->elapsed_ < t->delay_) continue;
        // The start is read after the delay, so the tween begins from wherever the target is by
        // then.
        if (!t->started_) {
            t->started_ = true;
            Read(o, t->prop_, t->start_);
        }
        // With delay 1, duration 2 and elapsed 2, k is 0.5.
        float k = t->duration_ <= 0 ? 1.f : std::min(1.f, (t->elapsed_ - t->delay_) / t->duration_);
        t->Apply(Evaluate(t->ease_, k));
        t->Update();
        // The update callback may have killed the tween; checking done_ again prevents a second
        // completion.
        if (k >= 1 && !t->done_) {
            t->done_ = true;
            t->completed_ = true;
            Write(o, t->prop_, t->end_);  // exact end value whatever the ease
            t->Complete();
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->done_; }), tweens_.end());
}

void TweenManager::Clear() {
    // Marking them done also stops a Tick() that is still walking its copy.
    for (auto& t : tweens_) t->done_ = true;
    tweens_.clear();
}

}  // namespace ui
