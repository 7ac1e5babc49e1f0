#pragma once
// Tweens of display objects: x, y, position, alpha, scale and colour, with
// an ease (linear, out-bounce, quadratic out by default), a delay and a
// completion (optionally owned: an owner's death drops it). A tween made during a frame first moves on the next frame, so
// a zero or negative duration completes on the next frame. A tween holds a
// handle to its target: when the target is disposed the tween ends silently.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "ui/object.h"

namespace ui {

enum class Ease { Linear, QuadOut, BounceOut };
enum class TweenProp { X, Y, XY, Alpha, Scale, Color };

float Evaluate(Ease e, float t);

class Tweener {
public:
    Tweener& SetDelay(float d) {
        delay_ = d;
        return *this;
    }
    Tweener& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tweener& OnComplete(std::function<void()> cb) {
        onComplete_ = std::move(cb);
        completeLife_.reset();
        return *this;
    }
    // A completion that belongs to `owner`: it does not run once the owner
    // is dead (the tween itself goes on while its target lives).
    Tweener& OnComplete(const Owner& owner, std::function<void()> cb) {
        onComplete_ = std::move(cb);
        completeLife_ = owner.life();
        return *this;
    }
    Tweener& OnUpdate(std::function<void()> cb) {
        onUpdate_ = std::move(cb);
        updateLife_.reset();
        return *this;
    }
    Tweener& OnUpdate(const Owner& owner, std::function<void()> cb) {
        onUpdate_ = std::move(cb);
        updateLife_ = owner.life();
        return *this;
    }
    // Stops where it is; with complete it jumps to the end and completes.
    void Kill(bool complete = false);
    bool playing() const { return !done_; }
    bool completed() const { return completed_; }
    Object* target() const { return target_.get(); }
    TweenProp prop() const { return prop_; }

private:
    friend class TweenManager;
    void Apply(float k);
    void Complete();
    void Update();
    Handle<Object> target_;
    TweenProp prop_ = TweenProp::X;
    float start_[4] = {0, 0, 0, 0}, end_[4] = {0, 0, 0, 0};
    float duration_ = 0, delay_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::QuadOut;
    long long createdFrame_ = 0;
    bool started_ = false, done_ = false, completed_ = false;
    std::function<void()> onComplete_, onUpdate_;
    std::shared_ptr<eng::Life> completeLife_, updateLife_;
};

using TweenRef = std::shared_ptr<Tweener>;

class TweenManager {
public:
    static TweenManager& Get();

    TweenRef To(Object* target, TweenProp prop, const float* end, float duration);
    TweenRef ToX(Object* t, float x, float d) { return To(t, TweenProp::X, &x, d); }
    TweenRef ToY(Object* t, float y, float d) { return To(t, TweenProp::Y, &y, d); }
    TweenRef ToXY(Object* t, eng::Vec2 p, float d) {
        float v[2] = {p.x, p.y};
        return To(t, TweenProp::XY, v, d);
    }
    TweenRef ToAlpha(Object* t, float a, float d) { return To(t, TweenProp::Alpha, &a, d); }
    TweenRef ToScale(Object* t, float sx, float sy, float d) {
        float v[2] = {sx, sy};
        return To(t, TweenProp::Scale, v, d);
    }
    TweenRef ToColor(Object* t, eng::Color c, float d) {
        float v[4] = {c.r, c.g, c.b, c.a};
        return To(t, TweenProp::Color, v, d);
    }

    bool IsTweening(const Object* target) const;
    // Kills every tween of the target.
    void Kill(const Object* target, bool complete = false);
    size_t count() const { return tweens_.size(); }

    void Tick(float dt, long long frame);
    void Clear();

private:
    std::vector<TweenRef> tweens_;
};

}  // namespace ui
