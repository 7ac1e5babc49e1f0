/*
 * Collects raw events in a queue and turns them into one frame's input state. The Queue methods
 * only append; BeginFrame drains the queue, and the getters then show the same state until the
 * next call. When a press and its release arrive together, the release is put off to the next
 * frame, and so is everything behind it, which keeps the arrival order. InputInjector feeds the
 * engine's Input through the same Queue methods, so synthetic events follow the same rules.
 * Nothing here locks, so queueing and BeginFrame must not run at once on different threads.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace eng {

// A touch that ended this frame stays listed until the next BeginFrame, so it has to be left out
// here.
int Input::touchCount() const {
    int n = 0;
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++n;
    return n;
}

// Also finds a touch that ended this frame. The pointer goes into touches_, so do not keep it past
// the next BeginFrame or Clear.
const Touch* Input::FindTouch(int id) const {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::QueueTouch(int id, TouchPhase phase, float x, float y) {
    Raw r;
    r.kind = Raw::TouchEv;
    r.id = id;
    r.phase = phase;
    r.x = x;
    r.y = y;
    queue_.push_back(std::move(r));
}

void Input::QueueKey(int key, bool down) {
    Raw r;
    r.kind = Raw::KeyEv;
    // For key events id holds the key code; for button events it holds the button's index.
    r.id = key;
    r.down = down;
    queue_.push_back(std::move(r));
}

void Input::QueueText(TextEvent ev) {
    Raw r;
    r.kind = Raw::TextEv;
    r.text = std::move(ev);
    queue_.push_back(std::move(r));
}

void Input::QueueWheel(float x, float y, float steps) {
    Raw r;
    r.kind = Raw::WheelEv;
    r.x = x;
    r.y = y;
    r.steps = steps;
    queue_.push_back(std::move(r));
}

void Input::QueueMouseButton(MouseButton b, bool down, float x, float y) {
    Raw r;
    r.kind = Raw::ButtonEv;
    r.id = Index(b);
    r.down = down;
    r.x = x;
    r.y = y;
    queue_.push_back(std::move(r));
}

void Input::QueueMouseMove(float x, float y) {
    Raw r;
    r.kind = Raw::MouseMoveEv;
    r.x = x;
    r.y = y;
    queue_.push_back(std::move(r));
}

float Input::wheelSteps() const {
    float n = 0;
    for (auto& w : wheel_) n += w.steps;
    return n;
}

float Input::PinchStep() const {
    float n = wheelSteps();
    // Two steps give 1.1 * 1.1 = 1.21 and minus one gives about 0.91. Opposite turns in one frame
    // cancel out to 1.
    return n == 0 ? 1.f : std::pow(kWheelZoomStep, n);
}

void Input::MoveMouse(float x, float y) {
    // Deltas add up over the frame: from x = 10, moves to 15 and then 12 leave mouseDx_ at 2.
    mouseDx_ += x - mouseX_;
    mouseDy_ += y - mouseY_;
    mouseX_ = x;
    mouseY_ = y;
}

void Input::BeginFrame() {
    // Ended touches are gone; the rest hold still until they move.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.dx = t.dy = 0;
    }
    down_.clear();
    up_.clear();
    text_.clear();
    wheel_.clear();
    for (int i = 0; i < 3; ++i) buttonsDown_[i] = buttonsUp_[i] = false;
    mouseDx_ = mouseDy_ = 0;

    // A key released in the same frame it went down still counts as down
    // this frame; its release is applied on the next one.
    std::deque<Raw>& later = later_;
    later.clear();
    while (!queue_.empty()) {
        Raw r = std::move(queue_.front());
        queue_.pop_front();
        // Once one event waits, all later ones wait too. For A down, A up, B down, this frame
        // shows A down and the next shows A up and B down.
        if (!later.empty()) {
            later.push_back(std::move(r));
            continue;
        }
        switch (r.kind) {
            case Raw::TouchEv: {
                // Touch 0 is also the pointer. If this event is put off, it comes first next frame
                // at the same position, so the repeated call adds no movement.
                if (r.id == 0) MoveMouse(r.x, r.y);
                Touch* t = nullptr;
                for (auto& x : touches_)
                    if (x.id == r.id) t = &x;
                if (r.phase == TouchPhase::Began) {
                    // The same id ended earlier this frame; readers must see that end before the
                    // new press.
                    if (t && t->phase == TouchPhase::Ended) {
                        later.push_back(std::move(r));
                        break;
                    }
                    if (!t) {
                        touches_.push_back(Touch{r.id, TouchPhase::Began, r.x, r.y, 0, 0});
                    } else {
                        // A press for an id already listed only updates the position; phase, dx
                        // and dy stay as they are.
                        t->x = r.x;
                        t->y = r.y;
                    }
                } else if (t) {
                    if (t->phase == TouchPhase::Began && r.phase == TouchPhase::Ended) {
                        // A tap inside one frame: keep the press visible now, release next frame.
                        later.push_back(std::move(r));
                        break;
                    }
                    // Measured from the last position, so several moves in one frame sum up.
                    t->dx += r.x - t->x;
                    t->dy += r.y - t->y;
                    t->x = r.x;
                    t->y = r.y;
                    if (r.phase == TouchPhase::Moved) {
                        // Began outranks Moved, so a press that also moves still shows as new; the
                        // movement is in dx and dy.
                        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                    } else {
                        // A cancel is not put off as a release is: it replaces even a Began of
                        // this frame.
                        t->phase = r.phase;
                    }
                }
                break;
            }
            case Raw::KeyEv:
                if (r.down) {
                    // A repeated down event for a held key marks it down again, so GetKeyDown can
                    // be true more than once during a hold.
                    down_.insert(r.id);
                    held_.insert(r.id);
                } else {
                    if (down_.count(r.id)) {
                        later.push_back(std::move(r));
                        break;
                    }
                    up_.insert(r.id);
                    held_.erase(r.id);
                }
                break;
            case Raw::TextEv: text_.push_back(std::move(r.text)); break;
            case Raw::WheelEv:
                MoveMouse(r.x, r.y);
                wheel_.push_back({r.x, r.y, r.steps});
                break;
            case Raw::ButtonEv:
                // Like a key: a click inside one frame is down now, up next frame.
                if (!r.down && buttonsDown_[r.id]) {
                    later.push_back(std::move(r));
                    break;
                }
                MoveMouse(r.x, r.y);
                if (r.down) {
                    buttonsDown_[r.id] = buttonsHeld_[r.id] = true;
                } else if (buttonsHeld_[r.id]) {
                    // Set only if the button was held: a release without a known press is dropped,
                    // whereas a key release is always reported.
                    buttonsUp_[r.id] = true;
                    buttonsHeld_[r.id] = false;
                }
                break;
            case Raw::MouseMoveEv: MoveMouse(r.x, r.y); break;
        }
    }
    // What waits becomes the front of the queue, ahead of events queued from now on.
    queue_.swap(later);
}

// Drops queued events as well. later_ needs no clearing, being empty outside BeginFrame. The
// pointer returns to 0,0, so a following move to x = 300 reports a mouseDx of 300.
void Input::Clear() {
    queue_.clear();
    touches_.clear();
    down_.clear();
    up_.clear();
    held_.clear();
    text_.clear();
    wheel_.clear();
    for (int i = 0; i < 3; ++i) buttonsHeld_[i] = buttonsDown_[i] = buttonsUp_[i] = false;
    mouseX_ = mouseY_ = mouseDx_ = mouseDy_ = 0;
}

void InputInjector::TouchDown(int id, float x, float y) { Engine::Get().input().QueueTouch(id, TouchPhase::Began, x, y); }
void InputInjector::TouchMove(int id, float x, float y) { Engine::Get().input().QueueTouch(id, TouchPhase::Moved, x, y); }
void InputInjector::TouchUp(int id, float x, float y) { Engine::Get().input().QueueTouch(id, TouchPhase::Ended, x, y); }
void InputInjector::KeyDown(int key) { Engine::Get().input().QueueKey(key, true); }
void InputInjector::KeyUp(int key) { Engine::Get().input().QueueKey(key, false); }
// Both events are queued together; BeginFrame splits them over two frames.
void InputInjector::Key(int key) {
    KeyDown(key);
    KeyUp(key);
}
void InputInjector::Text(const std::string& utf8) {
    Engine::Get().input().QueueText({TextEvent::Commit, utf8, 0});
}
void InputInjector::Composition(const std::string& utf8, int cursor) {
    Engine::Get().input().QueueText({TextEvent::Composition, utf8, cursor});
}

void InputInjector::Wheel(float x, float y, float steps) { Engine::Get().input().QueueWheel(x, y, steps); }
void InputInjector::MouseButtonDown(MouseButton b, float x, float y) {
    Engine::Get().input().QueueMouseButton(b, true, x, y);
}
void InputInjector::MouseButtonUp(MouseButton b, float x, float y) {
    Engine::Get().input().QueueMouseButton(b, false, x, y);
}
void InputInjector::MouseMove(float x, float y) { Engine::Get().input().QueueMouseMove(x, y); }

}  // namespace eng
