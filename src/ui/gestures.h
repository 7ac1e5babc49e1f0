#pragma once
// Gestures built on the touch events of an object.
//
// LongPressGesture: a touch that begins on the host (or anything inside it)
// and stays down for `duration` seconds of UI time fires "onLongPress" on
// the host once, with the touch id and its stage position. It is cancelled
// when the touch ends first, moves farther than the click threshold from
// where it began, or when a list around the host scrolls. The touch's click
// is left alone: lifting the finger after a long press still clicks.
// The gesture belongs to whoever makes it; destroying it detaches it.
#include "engine/math.h"
#include "ui/events.h"
#include "ui/object.h"
#include "ui/timers.h"

#include <utility>
#include <vector>

namespace ui {

namespace Ev {
inline constexpr const char* LongPress = "onLongPress";
}  // namespace Ev

class List;

class LongPressGesture {
public:
    static constexpr float kDefaultDuration = 0.5f;

    explicit LongPressGesture(Object* host, float duration = kDefaultDuration);
    ~LongPressGesture();
    LongPressGesture(const LongPressGesture&) = delete;
    LongPressGesture& operator=(const LongPressGesture&) = delete;

    float duration;
    Object* host() const { return host_.get(); }
    // Whether a touch is being watched now (down, not yet fired or cancelled).
    bool pressing() const { return touchId_ >= 0; }
    // Stops watching the current touch.
    void Cancel();

private:
    void OnBegin(EventContext& e);
    void OnMove(EventContext& e);
    void OnEnd(EventContext& e);
    void Tick();
    bool Scrolled() const;

    Lifetime life_;  // the handlers and the timer are this gesture's
    Handle<Object> host_;
    int touchId_ = -1;
    eng::Vec2 begin_;
    float elapsed_ = 0;
    long long beganFrame_ = 0;
    TimerId timer_ = 0;
    std::vector<std::pair<Handle<List>, eng::Vec2>> scrolls_;  // lists around the host and their offsets
};

}  // namespace ui
