#pragma once
// Touches, keys and text for one frame. The mouse's left button is touch 0;
// its wheel, middle and right buttons are read apart from the touches, so a
// desktop user can zoom with the wheel and pan with the middle button where
// a phone user would use two fingers. Positions are stage pixels (the render
// resolution), origin at the top-left.
#include <SDL2/SDL_keycode.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

union SDL_Event;

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;
    float dx = 0, dy = 0;  // movement since the previous frame
};

struct TextEvent {
    enum Kind { Commit, Composition } kind = Commit;
    std::string text;  // UTF-8
    int cursor = 0;    // composition cursor, in code points
};

// The back key of the phone is Escape here.
constexpr int kBackKey = SDLK_ESCAPE;

enum class MouseButton { Left, Middle, Right };

// The wheel turned during one frame, at the pointer's position. Steps are
// positive away from the user (scroll up, zoom in).
struct WheelEvent {
    float x = 0, y = 0;
    float steps = 0;
};

class Input {
public:
    // Snapshot for the current frame.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const;  // touches that are down (not ended) this frame
    const Touch* FindTouch(int id) const;

    bool GetKeyDown(int key) const { return down_.count(key) > 0; }
    bool GetKeyUp(int key) const { return up_.count(key) > 0; }
    bool GetKey(int key) const { return held_.count(key) > 0; }
    bool BackPressed() const { return GetKeyDown(kBackKey); }
    const std::vector<TextEvent>& textEvents() const { return text_; }

    // ---- mouse beyond touch 0
    // Wheel turns of this frame, in arrival order.
    const std::vector<WheelEvent>& wheelEvents() const { return wheel_; }
    float wheelSteps() const;  // their sum
    // The wheel read as a pinch: the zoom factor of this frame (1 without a
    // turn), kWheelZoomStep per step, above 1 when zooming in.
    float PinchStep() const;
    static constexpr float kWheelZoomStep = 1.1f;
    bool GetMouseButton(MouseButton b) const { return buttonsHeld_[Index(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return buttonsDown_[Index(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return buttonsUp_[Index(b)]; }
    // Where the pointer is, and how far it moved this frame (a pan with the
    // middle button reads the movement while that button is held).
    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }
    float mouseDx() const { return mouseDx_; }
    float mouseDy() const { return mouseDy_; }

    // Raw events, applied at the start of the next frame in arrival order.
    void QueueTouch(int id, TouchPhase phase, float x, float y);
    void QueueKey(int key, bool down);
    void QueueText(TextEvent ev);
    void QueueWheel(float x, float y, float steps);
    void QueueMouseButton(MouseButton b, bool down, float x, float y);
    void QueueMouseMove(float x, float y);

    // Called by the engine once a frame, before anything reads input.
    void BeginFrame();
    void Clear();

private:
    static int Index(MouseButton b) { return static_cast<int>(b); }
    void MoveMouse(float x, float y);
    struct Raw {
        enum Kind { TouchEv, KeyEv, TextEv, WheelEv, ButtonEv, MouseMoveEv } kind = TouchEv;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        float x = 0, y = 0;
        bool down = false;
        float steps = 0;
        TextEvent text;
    };
    std::deque<Raw> queue_;
    std::deque<Raw> later_;  // what waits for the next frame; kept to allocate once
    std::vector<Touch> touches_;
    std::set<int> down_, up_, held_;
    std::vector<TextEvent> text_;
    std::vector<WheelEvent> wheel_;
    bool buttonsHeld_[3] = {}, buttonsDown_[3] = {}, buttonsUp_[3] = {};
    float mouseX_ = 0, mouseY_ = 0, mouseDx_ = 0, mouseDy_ = 0;
};

// Synthetic input for tests and scripted runs; events reach the next frame.
class InputInjector {
public:
    static void TouchDown(int id, float x, float y);
    static void TouchMove(int id, float x, float y);
    static void TouchUp(int id, float x, float y);
    static void KeyDown(int key);
    static void KeyUp(int key);
    static void Key(int key);  // down now, up on the frame after
    static void Text(const std::string& utf8);
    static void Composition(const std::string& utf8, int cursor = 0);
    static void Wheel(float x, float y, float steps);
    static void MouseButtonDown(MouseButton b, float x, float y);
    static void MouseButtonUp(MouseButton b, float x, float y);
    static void MouseMove(float x, float y);
};

}  // namespace eng
