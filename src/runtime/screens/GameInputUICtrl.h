#pragma once
// The game's single input source: the control panel (joystick, fire, menu,
// tri and quad buttons, and in test play the quit and inspector buttons),
// reduced to five events that the entered game screens subscribe to
// (GameBaseUICtrl), and polled by the hero for its direction.
//
// One hold of the joystick raises the direction event with NONE, then the
// first direction once, then the current direction every frame until the
// release, which raises nothing. The desktop keyboard feeds the same
// stream: the arrow keys or WASD hold a direction, Enter or Space is fire,
// Escape is the menu.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "runtime/screens/IDeviceInput.h"
#include "ui/events.h"
#include "ui/tweens.h"

namespace RunUI {
class UI_MainPanel;
}

// An event with handlers keyed by identity: adding the same handler again
// keeps one registration, removal is by identity, a handler whose owner is
// dead is dropped unrun, and every raise runs a snapshot in the order the
// handlers were added.
template <class... Args>
class InputEvent {
public:
    template <class C, class M>
    void Add(C* owner, M member) {
        Add(ui::KeyOf(ui::Owner(owner), member), [owner, member](Args... a) { (owner->*member)(a...); });
    }
    template <class C, class M>
    void Remove(C* owner, M member) {
        Remove(ui::KeyOf(ui::Owner(owner), member));
    }
    void Add(const ui::ListenerKey& key, std::function<void(Args...)> fn) {
        for (auto& e : entries_)
            if (!e->removed && e->key == key) return;
        entries_.push_back(std::make_shared<Entry>(Entry{key, std::move(fn)}));
    }
    void Remove(const ui::ListenerKey& key) {
        for (auto& e : entries_)
            if (e->key == key) e->removed = true;
        Prune();
    }
    void Raise(Args... a) {
        Prune();
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (!e->removed && e->key.alive()) ui::Guard("input event", [&] { e->fn(a...); });
    }
    size_t count() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e->removed && e->key.alive()) ++n;
        return n;
    }
    bool empty() const { return count() == 0; }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        ui::ListenerKey key;
        std::function<void(Args...)> fn;
        bool removed = false;
    };
    void Prune() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed || !e->key.alive(); });
    }
    std::vector<std::shared_ptr<Entry>> entries_;
};

// Turns touches on a base into a thumb position and start, move and end
// events (EvStart, EvMove with an eng::Vec2 offset whose y points up, EvEnd).
// Only one touch is tracked; the thumb stays within `radius` of the base's
// centre on each axis and follows the finger's movement, not its position.
class JoystickModule : public ui::EventDispatcher {
public:
    static constexpr const char* EvStart = "onJoystickStart";
    static constexpr const char* EvMove = "onJoystickMove";
    static constexpr const char* EvEnd = "onJoystickEnd";
    static constexpr float kReturnSeconds = 0.3f;

    JoystickModule(ui::Object* thumb, ui::Object* base);
    ~JoystickModule() override;

    float _centerX = 0, _centerY = 0;
    float _lastX = 0, _lastY = 0;
    ui::Handle<ui::Object> _thum;
    ui::Handle<ui::Object> _obj;
    int touchId = -1;
    ui::TweenRef _tweener;
    int radius = 30;

    // The thumb's centre offset from the base's centre (y down).
    eng::Vec2 ThumbOffset() const;
    bool tracking() const { return touchId != -1; }

private:
    void TouchDown(ui::EventContext& e);
    void TouchMove(ui::EventContext& e);
    void TouchEnd(ui::EventContext& e);
    // The offset clamped per axis to the rim, as the thumb shows it.
    eng::Vec2 Clamp(eng::Vec2 offset) const;
    void PlaceThumb(eng::Vec2 offset);
    void StopListeningStage();
    ui::Lifetime life_;
};

class GameInputUICtrl : public IDeviceInput {
public:
    using DirAction = std::function<void(InputType)>;
    using ButtonAction = std::function<void()>;

    // The shared instance, built on first use: the panel on the popup layer
    // at the letterbox offset, joystick and buttons wired, the keyboard
    // polled once a frame.
    static GameInputUICtrl* Inst();
    static bool HasInst();
    // Removes and disposes the panel and forgets the instance; the next Inst
    // builds a new one.
    static void Dispose();

    InputType currentInput = InputType::NONE;
    RunUI::UI_MainPanel* view = nullptr;
    std::unique_ptr<JoystickModule> _joystick;
    InputEvent<InputType> dirClick;
    InputEvent<> fireClick, menuClick, triClick, quaClick;
    bool isdid = false;

    InputType dir() const override { return currentInput; }

    // Shows or hides the panel (the title hides it while it is entered).
    void SetVisible(bool visible);

    // The joystick's reduction to four directions; also driven by the keyboard.
    void JoystickStart();
    void JoystickMove(eng::Vec2 v);
    void JoystickEnd();
    void DoDirClick();
    void FireClick() { fireClick.Raise(); }
    void MenuClick() { menuClick.Raise(); }
    void TriaClick() { triClick.Raise(); }
    void QuadCilck() { quaClick.Raise(); }

    // The direction of a vector with y up: the larger axis wins, a tie goes
    // to the vertical one, (0, 0) is NONE.
    static InputType DirectionOf(eng::Vec2 v);
    // The direction the held direction keys give, NONE when none or when
    // they cancel out.
    static eng::Vec2 KeyboardVector(const eng::Input& in);

    ~GameInputUICtrl() override;

private:
    GameInputUICtrl();
    void Build();
    void PollKeyboard();

    ui::Lifetime life_;
    eng::HookId keyHook_ = 0;
    bool keyHeld_ = false;  // a hold started by the keyboard
    eng::Vec2 keyVector_;
};
