#pragma once
// The stage: the root of the display tree fitted to the render resolution,
// touch dispatch (topmost touchable object, capture, click threshold), the
// focus, stage-level touch events, timers and tweens, and the frame hooks
// that drive them. One per engine; Engine::Reset() tears it down with every
// object, timer, tween and package.
//
// Stage events (on Stage::Get()): "onTouchBegin", "onTouchMove",
// "onTouchEnd" for every touch and "onMouseWheel" for every wheel turn,
// wherever it lands; AddOnce gives a one-shot. A wheel turn goes first to
// the object under the pointer and bubbles up until a handler stops it.
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "ui/component.h"
#include "ui/events.h"
#include "ui/timers.h"
#include "ui/tweens.h"

namespace ui {

// The root: its logical size is the render resolution divided by the content
// scale, scale = min(W / designW, H / designH), so a 720x1280 design fills
// 720 wide on taller screens and 1280 high on wider ones. The design's longer
// side is paired with the screen's longer side. A popup layer sits above
// every other child.
class Root : public Component {
public:
    static Root* Get();

    static constexpr int kDesignWidth = 720, kDesignHeight = 1280;
    void SetDesignSize(int w, int h);
    int designWidth() const { return designW_; }
    int designHeight() const { return designH_; }
    float contentScale() const { return scaleX(); }
    // Fits to a render resolution (done each frame from the backend).
    void Fit(int renderW, int renderH);

    // Pop-ups: shown above everything, below the target when one is given,
    // closed by a touch outside them.
    Component* popupLayer() const { return popupLayer_; }
    void ShowPopup(Object* popup, Object* target = nullptr, bool downward = true);
    void TogglePopup(Object* popup, Object* target = nullptr, bool downward = true);
    void HidePopup(Object* popup = nullptr);  // nullptr hides all
    bool HasAnyPopup() const;
    bool IsPopup(const Object* o) const;

    void Init();

private:
    int designW_ = kDesignWidth, designH_ = kDesignHeight;
    int fitW_ = 0, fitH_ = 0;
    Component* popupLayer_ = nullptr;
};

class Stage : public EventDispatcher {
public:
    static Stage& Get();
    static bool Exists();

    Root* root() const { return root_; }
    Timers& timers() { return timers_; }
    TweenManager& tweens() { return tweens_; }

    // ---- touches
    int touchCount() const;
    bool TouchPosition(int touchId, eng::Vec2& out) const;
    // The object a touch began on (empty when it began on nothing).
    Object* TouchTarget(int touchId) const;
    // The deepest touchable object at a stage point, or nullptr.
    Object* HitTest(eng::Vec2 stagePoint) const;
    bool IsOverUI(eng::Vec2 stagePoint) const { return HitTest(stagePoint) != nullptr; }
    // Whether any finger that is down is over an object of the UI.
    bool IsPointerOverUI() const;
    // Cancels the click of a touch (a drag took it over).
    void CancelClick(int touchId);

    // ---- focus: one focused object; focus-out is delivered before focus-in,
    // and a tap that moves the focus delivers it at touch-begin, before that
    // tap's click.
    Object* focus() const { return focus_.get(); }
    void SetFocus(Object* o);

    // ---- framework
    void Adopt(std::unique_ptr<Object> o);
    void Bury(Object* o);
    int drawCallsLastFrame() const { return lastDrawCalls_; }
    size_t liveObjects() const { return objects_.size(); }

private:
    Stage() = default;
    ~Stage();
    void Init();
    void Dispatch();
    void Draw();
    void FreeDead();
    void Teardown();
    static void OnEngineReset();

    struct TouchState {
        std::vector<Handle<Object>> chain;  // the touched object and its ancestors
        eng::Vec2 begin;
        eng::Vec2 last;
        bool clickCancelled = false;
    };
    void Began(const eng::Touch& t);
    void Moved(const eng::Touch& t);
    void Ended(const eng::Touch& t);
    void Wheel(const eng::WheelEvent& w);
    void Bubble(const char* type, std::vector<Handle<Object>> chain, EventContext& ctx,
                void (Object::*internal)(EventContext&));

    Root* root_ = nullptr;
    Timers timers_;
    TweenManager tweens_;
    std::unordered_map<const Object*, std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Object>> dead_;
    std::map<int, TouchState> touches_;
    Handle<Object> focus_;
    std::vector<eng::HookId> hooks_;
    int lastDrawCalls_ = 0;
    bool tearingDown_ = false;
};

struct Config {
    // Family of text without an explicit font ("" = the CJK stand-in).
    static inline std::string defaultFont;
    // Drag thresholds in whole pixels: touch screens, and mouse input.
    static inline int touchDragSensitivity = 10;
    static inline int clickDragSensitivity = 2;
    static inline bool touchScreen = false;
    // The button click sound; the shell sets it. Buttons whose design has the
    // sound flag call it on every click.
    static inline std::function<void()> buttonSound;
    // Colour of links in rich text.
    static inline eng::Color linkColor = eng::Color::FromRGBA8(0x3A, 0x7B, 0xD5);

    static int DragThreshold() { return touchScreen ? touchDragSensitivity : clickDragSensitivity; }
};

}  // namespace ui
