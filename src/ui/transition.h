#pragma once
// A transition of a component: keyframed tracks on named children. Each item
// of the design moves one property of one child (position, size, alpha,
// scale, rotation, visibility, colour) from a start value to an end value,
// beginning `time` seconds into the transition and lasting `duration`
// seconds with its own ease; a visibility item switches at its time.
// Playing runs the tracks on the toolkit timers; a play may repeat n times
// (0 or less: until stopped), wait a delay first and call a completion once
// the last repetition ends. A transition marked auto-play starts when its
// component comes on stage and stops when it leaves.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "ui/events.h"
#include "ui/tweens.h"

namespace ui {

class Component;
class Object;

enum class TransitionProp { XY, Size, Alpha, Scale, Rotation, Visible, Color };

struct TransitionItem {
    std::string target;  // child name; "" = the component itself
    TransitionProp prop = TransitionProp::XY;
    float time = 0;      // seconds from the start of one repetition
    float duration = 0;  // 0: the end value is set at `time`
    Ease ease = Ease::QuadOut;
    // Values: x,y | w,h | alpha | sx,sy | degrees | visible (0/1) | r,g,b,a.
    float start[4] = {0, 0, 0, 0};
    float end[4] = {0, 0, 0, 0};
    bool hasStart = false;  // without a start value the track starts where the target is
};

class Transition {
public:
    Transition(Component* owner, std::string name, nlohmann::json design);
    virtual ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    const std::string& name() const { return name_; }
    Component* owner() const { return owner_; }
    // {"name", "autoPlay", "autoPlayTimes", "autoPlayDelay", "items": [...]}
    const nlohmann::json& design() const { return design_; }

    const std::vector<TransitionItem>& items() const { return items_; }
    void AddItem(TransitionItem item);
    // Length of one repetition in seconds.
    float totalDuration() const;

    // Plays once; onComplete runs after the end values are set.
    void Play(std::function<void()> onComplete = {}) { Play(1, 0, std::move(onComplete)); }
    // times <= 0 repeats until stopped (no completion then).
    void Play(int times, float delay, std::function<void()> onComplete = {});
    // The same with a completion that belongs to `owner`: it does not run
    // once the owner is dead.
    void Play(const Owner& owner, int times, float delay, std::function<void()> onComplete);
    // Stops; with setToComplete the end values of every track are set; with
    // processCallback the completion of the play runs.
    void Stop(bool setToComplete = true, bool processCallback = false);
    bool playing() const { return playing_; }

    bool autoPlay() const { return autoPlay_; }
    int autoPlayTimes() const { return autoPlayTimes_; }
    float autoPlayDelay() const { return autoPlayDelay_; }
    // Takes effect now when the owner is on stage.
    void SetAutoPlay(bool on, int times = -1, float delay = 0);

    // ---- framework: the owner came on or left the stage.
    void OnOwnerStage(bool added);

private:
    void Parse();
    void Tick();
    void ApplyAt(float t);
    void Apply(const TransitionItem& it, Object* o, const float* v);
    Object* Target(const TransitionItem& it) const;
    void Finish(bool setToComplete, bool callback);

    Component* owner_;
    std::string name_;
    nlohmann::json design_;
    std::vector<TransitionItem> items_;
    // Values the tracks without a start value begin from, taken at play.
    std::vector<std::array<float, 4>> from_;
    std::vector<bool> started_;
    bool autoPlay_ = false;
    int autoPlayTimes_ = -1;
    float autoPlayDelay_ = 0;
    bool playing_ = false;
    bool autoPlaying_ = false;
    int timesLeft_ = 0;  // <= 0: forever
    float delay_ = 0;
    float elapsed_ = 0;
    std::function<void()> onComplete_;
    std::shared_ptr<eng::Life> completeLife_;
    Lifetime life_;  // ends with this transition: its frame timer with it
    ListenerKey timerKey_;
    uint64_t generation_ = 0;
};

}  // namespace ui
