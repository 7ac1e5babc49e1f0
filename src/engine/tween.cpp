/*
 * Animates one or four float channels towards a fixed end value through getter and setter
 * callbacks. The factories for floats, colours and rotations all reduce to Add, which queues a
 * tween; Tick then advances it, writes eased values and removes it when finished. Owners are held
 * weakly, so a tween whose owner has gone ends without its completion callback. Tick and Kill walk
 * a copy of the list, and done_ is set before the final callbacks, so those may start or kill
 * tweens.
 */
#include "engine/tween.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/node.h"

namespace eng {

// The alive flag is needed besides the weak pointers because the shared Life block can still be
// held by someone after the flag has gone false.
bool ValueTween::OwnerAlive() const {
    if (!hasOwner_) return true;
    if (!owner_.lock()) return false;
    if (!hasLife_) return true;
    auto l = life_.lock();
    return l && l->alive;
}

void ValueTween::Read() {
    if (get_) SafeCall("tween read", [&] { get_(start_); });
}

void ValueTween::Write(const float* v) {
    if (set_) SafeCall("tween write", [&] { set_(v); });
}

void ValueTween::Apply(float k) {
    // Four slots bound channels_, which has to stay between 0 and 4.
    float v[4];
    // With start 2, end 10 and k = 0.25 this writes 4.
    for (int i = 0; i < channels_; ++i) v[i] = start_[i] + (end_[i] - start_[i]) * k;
    Write(v);
}

void ValueTween::Finish() {
    done_ = true;
    completed_ = true;
    Write(end_);  // the exact end value whatever the ease
    if (onComplete_) SafeCall("tween completion", onComplete_);
}

// Does nothing on a finished tween, so completion cannot run twice. With complete set and a living
// owner it jumps to the end value and runs the completion callback, but not the update callback.
// The tween stays in the list until a later sweep.
void ValueTween::Kill(bool complete) {
    if (done_) return;
    done_ = true;
    if (complete && OwnerAlive()) {
        done_ = false;
        Finish();
    }
}

ValueTweenRef ValueTweens::Add(int channels, std::weak_ptr<void> owner, bool hasOwner, const void* key,
                               std::function<void(float*)> get, std::function<void(const float*)> set,
                               const float* end, float duration) {
    auto t = std::make_shared<ValueTween>();
    t->channels_ = channels;
    t->get_ = std::move(get);
    t->set_ = std::move(set);
    for (int i = 0; i < channels; ++i) t->end_[i] = end[i];
    t->duration_ = duration;
    t->hasOwner_ = hasOwner;
    t->owner_ = std::move(owner);
    t->ownerKey_ = key;
    // Tick skips a tween until the frame number passes this one: added in frame 10, it first
    // advances in frame 11.
    t->createdFrame_ = Engine::Get().frameCount();
    // The list shares ownership, so the tween keeps running when the caller drops the returned
    // reference.
    tweens_.push_back(t);
    return t;
}

ValueTweenRef ValueTweens::Float(std::weak_ptr<void> owner, std::function<float()> get,
                                 std::function<void(float)> set, float end, float duration) {
    // expired() is also true for an empty pointer, which is how the Object overloads ask for an
    // unowned tween before OwnedBy attaches the owner.
    bool has = !owner.expired();
    // Read before owner is moved into Add. The key is a bare address used only for comparison.
    const void* key = has ? owner.lock().get() : nullptr;
    return Add(
        1, std::move(owner), has, key, [get = std::move(get)](float* v) { v[0] = get ? get() : 0.f; },
        [set = std::move(set)](const float* v) {
            if (set) set(v[0]);
        },
        &end, duration);
}

ValueTweenRef ValueTweens::ToColor(std::weak_ptr<void> owner, std::function<Color()> get,
                                   std::function<void(Color)> set, Color end, float duration) {
    bool has = !owner.expired();
    const void* key = has ? owner.lock().get() : nullptr;
    // The channel order r, g, b, a must match both lambdas below.
    float e[4] = {end.r, end.g, end.b, end.a};
    return Add(
        4, std::move(owner), has, key,
        [get = std::move(get)](float* v) {
            Color c = get ? get() : Color{0, 0, 0, 0};
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
        },
        [set = std::move(set)](const float* v) {
            if (set) set(Color{v[0], v[1], v[2], v[3]});
        },
        e, duration);
}

ValueTweenRef ValueTweens::OwnedBy(const Object* owner, ValueTweenRef t) {
    if (!owner) return t;
    t->hasOwner_ = true;
    t->owner_ = std::weak_ptr<void>(owner->life());
    // The key is the object's own address, not that of its Life block, so Kill and IsTweening must
    // be given the same Object pointer.
    t->ownerKey_ = owner;
    t->hasLife_ = true;
    t->life_ = owner->life();
    return t;
}

ValueTweenRef ValueTweens::Float(const Object* owner, std::function<float()> get, std::function<void(float)> set,
                                 float end, float duration) {
    return OwnedBy(owner, Float(std::weak_ptr<void>(), std::move(get), std::move(set), end, duration));
}

ValueTweenRef ValueTweens::ToColor(const Object* owner, std::function<Color()> get, std::function<void(Color)> set,
                                   Color end, float duration) {
    return OwnedBy(owner, ToColor(std::weak_ptr<void>(), std::move(get), std::move(set), end, duration));
}

ValueTweenRef ValueTweens::Rotation(Node* node, float endDegrees, float duration) {
    if (!node || !node->IsAlive()) {
        // Nothing to turn: a tween that is already over, so callers need no check.
        auto t = std::make_shared<ValueTween>();
        // This tween never enters the list, so its callbacks do not run.
        t->done_ = true;
        return t;
    }
    // The callbacks hold a handle and not the raw pointer, so a node that dies mid-tween is
    // skipped.
    Handle<Node> h(node);
    std::weak_ptr<Life> life = node->life();
    // The cast to Object makes the key agree with OwnedBy, since a base class may sit at a
    // different address from the Node itself.
    auto t = Add(
        1, std::weak_ptr<void>(life), true, static_cast<const Object*>(node), [h](float* v) { v[0] = h ? h->rotation : 0.f; },
        [h](const float* v) {
            if (Node* n = h.get()) n->rotation = v[0];
        },
        &endDegrees, duration);
    t->hasLife_ = true;
    t->life_ = life;
    return t;
}

void ValueTweens::Kill(const void* owner, bool complete) {
    if (!owner) return;
    // Completion callbacks may add tweens and reallocate tweens_, so the loop needs its own copy.
    auto snap = tweens_;
    for (auto& t : snap)
        if (t->ownerKey_ == owner) t->Kill(complete);
    // Sweeps every finished tween, whoever owns it.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->done_; }), tweens_.end());
}

bool ValueTweens::IsTweening(const void* owner) const {
    return owner && std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) {
               // Tweens of a dead owner stay listed until the next Tick, so the owner is checked
               // here as well.
               return !t->done_ && t->ownerKey_ == owner && t->OwnerAlive();
           });
}

size_t ValueTweens::count() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->done_; }));
}

void ValueTweens::Tick(float dt, long long frame) {
    auto snap = tweens_;  // callbacks may start or kill tweens
    for (auto& t : snap) {
        // The done_ test also skips tweens that an earlier callback in this same pass has killed.
        if (t->done_ || t->createdFrame_ >= frame) continue;
        if (!t->OwnerAlive()) {
            t->done_ = true;  // the owner is gone: end without completion
            continue;
        }
        t->elapsed_ += dt;
        if (t->elapsed_ < t->delay_) continue;
        if (!t->started_) {
            t->started_ = true;
            // The start value is read after the delay has passed, so changes made to the target
            // while waiting are picked up.
            t->Read();
        }
        // Time beyond the delay carries over: delay 0.5, duration 2 and elapsed 1.5 give k = 0.5.
        // A duration of zero or less skips the division and finishes at once.
        float k = t->duration_ <= 0 ? 1.f : std::min(1.f, (t->elapsed_ - t->delay_) / t->duration_);
        if (k >= 1) {
            // Set before the callbacks, so a Kill with completion from inside one returns early
            // and does not complete the tween again.
            t->done_ = true;
            t->completed_ = true;
            t->Write(t->end_);  // the exact end value whatever the ease
            if (t->onUpdate_) SafeCall("tween update", t->onUpdate_);
            if (t->onComplete_) SafeCall("tween completion", t->onComplete_);
            continue;
        }
        t->Apply(Evaluate(t->ease_, k));
        if (t->onUpdate_) SafeCall("tween update", t->onUpdate_);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->done_; }), tweens_.end());
}

void ValueTweens::Clear() {
    // References held by callers then see the tween as over, and a Tick in progress skips the rest
    // of its copy. No completion callback runs.
    for (auto& t : tweens_) t->done_ = true;
    tweens_.clear();
}

}  // namespace eng
