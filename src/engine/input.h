#pragma once
// Touches, keys and text for one frame. The mouse is touch 0. Positions are
// stage pixels (the render resolution), origin at the top-left.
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

    // Raw events, applied at the start of the next frame in arrival order.
    void QueueTouch(int id, TouchPhase phase, float x, float y);
    void QueueKey(int key, bool down);
    void QueueText(TextEvent ev);

    // Called by the engine once a frame, before anything reads input.
    void BeginFrame();
    void Clear();

private:
    struct Raw {
        enum Kind { TouchEv, KeyEv, TextEv } kind = TouchEv;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        float x = 0, y = 0;
        bool down = false;
        TextEvent text;
    };
    std::deque<Raw> queue_;
    std::vector<Touch> touches_;
    std::set<int> down_, up_, held_;
    std::vector<TextEvent> text_;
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
};

}  // namespace eng
