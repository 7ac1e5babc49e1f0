/*
 * Animates properties of a component and its children from a JSON design. Parse builds a list of
 * tracks in time order; Play resets the playback state and starts a frame timer whose Tick
 * advances elapsed_ and has ApplyAt write the values for that moment. from_ and started_ are
 * indexed like items_, so the list must not change while a play runs. Each play ends through
 * Finish, which removes the timer and may call the completion callback. The generation number
 * makes a callback left from an earlier play do nothing.
 */
#include "ui/transition.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "ui/component.h"
#include "ui/stage.h"

namespace ui {

namespace {

// How many floats of a value are interpolated for the property; the arrays themselves hold four.
int Channels(TransitionProp p) {
    switch (p) {
        case TransitionProp::XY:
        case TransitionProp::Size:
        case TransitionProp::Scale: return 2;
        case TransitionProp::Color: return 4;
        default: return 1;
    }
}

// Leaves out untouched for an unknown name; Parse then skips the track.
bool ParseProp(const std::string& s, TransitionProp& out) {
    static const std::pair<const char*, TransitionProp> kNames[] = {
        {"xy", TransitionProp::XY},       {"size", TransitionProp::Size},         {"alpha", TransitionProp::Alpha},
        {"scale", TransitionProp::Scale}, {"rotation", TransitionProp::Rotation}, {"visible", TransitionProp::Visible},
        {"color", TransitionProp::Color}};
    for (auto& [n, p] : kNames)
        if (s == n) {
            out = p;
            return true;
        }
    return false;
}

// Any other name, known or not, gives QuadOut.
Ease ParseEase(const std::string& s) {
    if (s == "linear") return Ease::Linear;
    if (s == "bounceOut") return Ease::BounceOut;
    return Ease::QuadOut;
}

// Reads a design value of a property into v; false when it does not fit.
bool ReadValue(const nlohmann::json& j, TransitionProp p, float* v) {
    switch (p) {
        case TransitionProp::XY:
        case TransitionProp::Size:
        case TransitionProp::Scale:
            // Needs at least two numbers; further elements are ignored.
            if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return false;
            v[0] = j[0].get<float>();
            v[1] = j[1].get<float>();
            return true;
        case TransitionProp::Alpha:
        case TransitionProp::Rotation:
            if (!j.is_number()) return false;
            v[0] = j.get<float>();
            return true;
        case TransitionProp::Visible:
            // A number counts as visible unless it is 0.
            if (j.is_boolean()) v[0] = j.get<bool>() ? 1.f : 0.f;
            else if (j.is_number()) v[0] = j.get<float>() != 0 ? 1.f : 0.f;
            else return false;
            return true;
        case TransitionProp::Color: {
            if (!j.is_string()) return false;
            eng::Color c = design::ParseColor(j, eng::Color{1, 1, 1, 1});
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            return true;
        }
    }
    return false;
}

// Fills v in the same channel order as ReadValue and Apply, so start, end and current values can
// be mixed. Color writes four floats, so v must have room for them.
void ReadCurrent(Object* o, TransitionProp p, float* v) {
    switch (p) {
        case TransitionProp::XY: v[0] = o->x(), v[1] = o->y(); break;
        case TransitionProp::Size: v[0] = o->width(), v[1] = o->height(); break;
        case TransitionProp::Alpha: v[0] = o->alpha(); break;
        case TransitionProp::Scale: v[0] = o->scaleX(), v[1] = o->scaleY(); break;
        case TransitionProp::Rotation: v[0] = o->rotation(); break;
        case TransitionProp::Visible: v[0] = o->visible() ? 1.f : 0.f; break;
        case TransitionProp::Color: {
            eng::Color c = o->color();
            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            break;
        }
    }
}

}  // namespace

Transition::Transition(Component* owner, std::string name, nlohmann::json design)
    : owner_(owner), name_(std::move(name)), design_(std::move(design)) {
    // The key is tied to life_, so the timer system drops the frame callback once this transition
    // is gone.
    timerKey_ = KeyOf(life_, "transition");
    Parse();
}

Transition::~Transition() {
    if (playing_ && Stage::Exists()) Timers::Get().Remove(timerKey_);
}

void Transition::Parse() {
    if (!design_.is_object()) return;
    autoPlay_ = design_.value("autoPlay", false);
    if (auto t = design_.find("autoPlayTimes"); t != design_.end() && t->is_number_integer()) autoPlayTimes_ = t->get<int>();
    if (auto d = design_.find("autoPlayDelay"); d != design_.end() && d->is_number()) autoPlayDelay_ = d->get<float>();
    auto items = design_.find("items");
    if (items == design_.end() || !items->is_array()) return;
    for (auto& j : *items) {
        if (!j.is_object()) continue;
        TransitionItem it;
        it.target = j.value("target", "");
        if (!ParseProp(j.value("type", ""), it.prop)) {
            eng::Log::Warning("transition " + name_ + ": unknown track type \"" + j.value("type", "") + "\"");
            continue;
        }
        if (auto t = j.find("time"); t != j.end() && t->is_number()) it.time = std::max(0.f, t->get<float>());
        if (auto d = j.find("duration"); d != j.end() && d->is_number()) it.duration = std::max(0.f, d->get<float>());
        if (auto e = j.find("ease"); e != j.end() && e->is_string()) it.ease = ParseEase(e->get<std::string>());
        auto end = j.find("end");
        // An end value is required, while a start value is optional. Without a readable start,
        // ApplyAt takes the target's value at the moment the track begins.
        if (end == j.end() || !ReadValue(*end, it.prop, it.end)) {
            eng::Log::Warning("transition " + name_ + ": a track of " + it.target + " has no end value");
            continue;
        }
        if (auto s = j.find("start"); s != j.end()) it.hasStart = ReadValue(*s, it.prop, it.start);
        AddItem(std::move(it));
    }
}

void Transition::AddItem(TransitionItem item) {
    // Kept in time order, so later keys of a property override earlier ones.
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.time,
                                [](float t, const TransitionItem& i) { return t < i.time; });
    // upper_bound puts an item after those with an equal time, so of two tracks for one property
    // starting together, the one added later is applied last and wins.
    items_.insert(pos, std::move(item));
}

float Transition::totalDuration() const {
    float t = 0;
    for (auto& i : items_) t = std::max(t, i.time + i.duration);
    return t;
}

// Looked up at each use instead of being cached, so a child missing now is skipped by ApplyAt and
// picked up if it appears later.
Object* Transition::Target(const TransitionItem& it) const {
    if (!owner_ || owner_->disposed()) return nullptr;
    if (it.target.empty()) return owner_;
    return owner_->GetChild(it.target);
}

void Transition::Apply(const TransitionItem& it, Object* o, const float* v) {
    switch (it.prop) {
        case TransitionProp::XY: o->SetXY(v[0], v[1]); break;
        case TransitionProp::Size: o->SetSize(v[0], v[1]); break;
        case TransitionProp::Alpha: o->SetAlpha(v[0]); break;
        case TransitionProp::Scale: o->SetScale(v[0], v[1]); break;
        case TransitionProp::Rotation: o->SetRotation(v[0]); break;
        case TransitionProp::Visible: o->SetVisible(v[0] != 0); break;
        case TransitionProp::Color: o->SetColor(eng::Color{v[0], v[1], v[2], v[3]}); break;
    }
}

// Writes every track whose time has come, including finished ones, which hold their end value. As
// the list is in time order, a later track of the same property overwrites an earlier one within
// the same call.
void Transition::ApplyAt(float t) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const TransitionItem& it = items_[i];
        if (t < it.time) continue;
        Object* o = Target(it);
        if (!o) continue;
        // The start value is fixed once per pass. By then the earlier tracks have been applied for
        // this moment, so a track without its own start carries on from where they left the
        // property.
        if (!started_[i]) {
            started_[i] = true;
            if (it.hasStart) std::copy(it.start, it.start + 4, from_[i].begin());
            else ReadCurrent(o, it.prop, from_[i].data());
        }
        float v[4];
        // Visibility cannot be blended, so it switches as soon as the track starts; its duration
        // only adds to the total length.
        if (it.prop == TransitionProp::Visible) {
            v[0] = it.end[0];
        } else {
            // A zero duration goes straight to the end without dividing by 0. For a track at time
            // 1 lasting 2, t = 1.5 gives k = 0.25; if the ease returns 0.25 as well, going from 0
            // to 100 yields 25.
            float k = it.duration > 0 ? std::min(1.f, (t - it.time) / it.duration) : 1.f;
            float e = Evaluate(it.ease, k);
            int n = Channels(it.prop);
            for (int c = 0; c < n; ++c) v[c] = from_[i][c] + (it.end[c] - from_[i][c]) * e;
        }
        Apply(it, o, v);
    }
}

void Transition::Play(const Owner& owner, int times, float delay, std::function<void()> onComplete) {
    Play(times, delay, std::move(onComplete));
    // Set after the inner Play, which resets it. Finish then skips the callback once that owner is
    // dead.
    completeLife_ = owner.life();
}

void Transition::Play(int times, float delay, std::function<void()> onComplete) {
    // A play in progress is cut off where it stands, and its completion callback is dropped.
    if (playing_) Finish(false, false);
    completeLife_.reset();
    playing_ = true;
    ++generation_;
    // Tick counts down only from a positive number, so 0 or less repeats until stopped.
    timesLeft_ = times;
    delay_ = std::max(0.f, delay);
    // The delay is counted as negative time: 0.5 starts at -0.5, and Tick applies nothing until it
    // reaches 0.
    elapsed_ = -delay_;
    onComplete_ = std::move(onComplete);
    from_.assign(items_.size(), std::array<float, 4>{0, 0, 0, 0});
    started_.assign(items_.size(), false);
    // Tracks at time 0 take their start values at once unless the play waits.
    if (delay_ <= 0) ApplyAt(0);
    Handle<Component> owner(owner_);
    uint64_t gen = generation_;
    // The timer's key dies with this transition, so `this` is never reached
    // after it is destroyed.
    Timers::Get().FrameLoop([this, owner, gen] {
        if (!owner) {
            // The component is disposed (its memory lasts to the frame's end).
            Timers::Get().Remove(timerKey_);
            return;
        }
        if (gen != generation_) return;
        Tick();
    }, timerKey_);
}

void Transition::Tick() {
    elapsed_ += eng::Engine::Get().deltaTime();
    if (elapsed_ < 0) return;
    float total = totalDuration();
    if (elapsed_ < total) {
        ApplyAt(elapsed_);
        return;
    }
    // Applied at exactly the total, so the end values are reached however far the frame overshot.
    // When another pass follows, the overshoot carries over: with a total of 1, reaching 1.25
    // begins the next pass at 0.25. A total of 0 restarts at 0, as fmod by 0 gives no number.
    ApplyAt(total);
    if (timesLeft_ > 0 && --timesLeft_ == 0) {
        Finish(false, true);
        return;
    }
    // Next repetition: every track starts again from its start value.
    elapsed_ = total > 0 ? std::fmod(elapsed_ - total, total) : 0;
    // Clearing the flags is enough, since ApplyAt refills from_ as each track starts. A track
    // without a start value reads the property as the last pass left it.
    started_.assign(items_.size(), false);
    ApplyAt(elapsed_);
}

void Transition::Finish(bool setToComplete, bool callback) {
    if (!playing_) return;
    if (setToComplete) {
        // Sized anew if the number of tracks differs, to keep the indexes in ApplyAt within range.
        if (started_.size() != items_.size()) {
            from_.assign(items_.size(), std::array<float, 4>{0, 0, 0, 0});
            started_.assign(items_.size(), false);
        }
        ApplyAt(totalDuration());
    }
    // The state is settled before the callback runs, so the callback may start this transition
    // again.
    playing_ = false;
    ++generation_;
    if (Stage::Exists()) Timers::Get().Remove(timerKey_);
    // Moved into locals because the callback may call Play, which sets these members anew. Nothing
    // after the call touches a member.
    auto cb = std::move(onComplete_);
    onComplete_ = nullptr;
    auto life = std::move(completeLife_);
    // A null life means the callback was given no owner, so it runs unconditionally.
    if (callback && cb && (!life || life->alive)) Guard("transition completion", cb);
}

void Transition::Stop(bool setToComplete, bool processCallback) { Finish(setToComplete, processCallback); }

void Transition::SetAutoPlay(bool on, int times, float delay) {
    autoPlay_ = on;
    autoPlayTimes_ = times;
    autoPlayDelay_ = delay;
    // When the owner is already on stage, no arrival will come to start the play, so it is started
    // from here. Turning auto play off does not stop a play in progress.
    if (owner_ && owner_->onStage()) OnOwnerStage(true);
}

// Arriving starts a play unless one is running. Leaving ends it without the callback and without
// jumping to the end values; the next arrival plays from the beginning.
void Transition::OnOwnerStage(bool added) {
    if (added) {
        if (autoPlay_ && !playing_) {
            autoPlaying_ = true;
            Play(autoPlayTimes_, autoPlayDelay_);
        }
    } else if (autoPlaying_) {
        autoPlaying_ = false;
        Finish(false, false);
    }
}

}  // namespace ui
