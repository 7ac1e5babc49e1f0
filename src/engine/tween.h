#pragma once
// Value tweens outside the UI: a float or a colour reached through a getter
// and a setter (a material's tint and flash, any number), and a node's
// rotation. They run on game time in the Tweens phase, so a time scale of 0
// holds them. A tween starts from the value it reads when it first moves (not
// when it is made); one made during a frame first moves on the next frame,
// so a zero duration reaches its end value on the next frame. Rotation is
// interpolated on the raw angle (no shortest-way wrap). A tween bound to an
// owner ends silently when the owner dies; Kill stops it where it is, or
// jumps to the end and completes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ease.h"
#include "engine/math.h"
#include "engine/object.h"

namespace eng {

class Node;

class ValueTween {
public:
    ValueTween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    ValueTween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    ValueTween& OnUpdate(std::function<void()> cb) {
        onUpdate_ = std::move(cb);
        return *this;
    }
    ValueTween& OnComplete(std::function<void()> cb) {
        onComplete_ = std::move(cb);
        return *this;
    }
    void Kill(bool complete = false);
    bool playing() const { return !done_; }
    bool completed() const { return completed_; }

private:
    friend class ValueTweens;
    bool OwnerAlive() const;
    void Read();
    void Write(const float* v);
    void Apply(float k);
    void Finish();

    int channels_ = 1;
    std::function<void(float*)> get_;
    std::function<void(const float*)> set_;
    float start_[4] = {0, 0, 0, 0}, end_[4] = {0, 0, 0, 0};
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::Linear;
    long long createdFrame_ = 0;
    bool hasOwner_ = false;
    std::weak_ptr<void> owner_;
    // Scene objects are dead as soon as destroyed, before their memory goes.
    bool hasLife_ = false;
    std::weak_ptr<Life> life_;
    const void* ownerKey_ = nullptr;
    bool started_ = false, done_ = false, completed_ = false;
    std::function<void()> onUpdate_, onComplete_;
};

using ValueTweenRef = std::shared_ptr<ValueTween>;

class ValueTweens {
public:
    // owner (may be empty) keeps the tween alive: when it expires the tween
    // ends without completing. Kill(ownerKey) finds tweens by it.
    ValueTweenRef Float(std::weak_ptr<void> owner, std::function<float()> get, std::function<void(float)> set,
                        float end, float duration);
    ValueTweenRef ToColor(std::weak_ptr<void> owner, std::function<Color()> get, std::function<void(Color)> set,
                          Color end, float duration);
    // The same, owned by a scene object (a node or component): the tween ends
    // the moment its owner is destroyed.
    ValueTweenRef Float(const Object* owner, std::function<float()> get, std::function<void(float)> set, float end,
                        float duration);
    ValueTweenRef ToColor(const Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                          float duration);
    // The node's local rotation (degrees), ending when the node is destroyed.
    ValueTweenRef Rotation(Node* node, float endDegrees, float duration);

    // Kills every tween whose owner is that object (the pointer the owner's
    // weak_ptr was made from).
    void Kill(const void* owner, bool complete = false);
    bool IsTweening(const void* owner) const;
    // Scene owners are keyed by their Object part, whatever class they are.
    void Kill(const Object* owner, bool complete = false) { Kill(static_cast<const void*>(owner), complete); }
    bool IsTweening(const Object* owner) const { return IsTweening(static_cast<const void*>(owner)); }
    size_t count() const;

    void Tick(float dt, long long frame);
    void Clear();

private:
    ValueTweenRef Add(int channels, std::weak_ptr<void> owner, bool hasOwner, const void* key,
                      std::function<void(float*)> get, std::function<void(const float*)> set, const float* end,
                      float duration);
    static ValueTweenRef OwnedBy(const Object* owner, ValueTweenRef t);
    std::vector<ValueTweenRef> tweens_;
};

}  // namespace eng
