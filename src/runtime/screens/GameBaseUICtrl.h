#pragma once
// The base of every screen of a running game: a screen state that owns one
// view of the game package and shows it in one of the three UI layers while
// it is entered, by kind:
//   Normal  the bottom layer, placed at the letterbox offset (UIRoot::lefttop);
//   Pop     the top layer, the view centred over a 70 % black backdrop whose
//           tap calls BackClick;
//   Fix     the middle layer, as the view lies.
// While entered it receives the game's controls (GameInputUICtrl) through
// the hooks MoveInput, FireClick, MenuClick, TriaClick and QuadClick; a
// covered screen is exited and so hears nothing. No top bar, no slide, no
// page statistics; the device back key does nothing on a game screen.
//
// Subclasses: in OnInit build the view, store it in `mview`, set `uiType`,
// then call GameBaseUICtrl::OnInit; read `data` in OnInit or before calling
// GameBaseUICtrl::OnEnter (which clears it); call GameBaseUICtrl::OnExit,
// which delivers `data` to `returnCall`.
#include <any>
#include <functional>
#include <string>

#include "runtime/screens/IDeviceInput.h"
#include "shell/states/StateManager.h"
#include "shell/states/UState.h"
#include "ui/component.h"

class GameBaseUICtrl : public State1_0::UState {
public:
    enum class UIType { Normal = 0, Pop = 1, Fix = 2 };
    using Callback = std::function<void(const std::any&)>;

    UIType uiType = UIType::Normal;
    // The argument on the way in, the result on the way out.
    std::any data;
    Callback returnCall;
    // What is shown on the layer: the view, or for Pop the wrapper holding
    // the backdrop (index 0) and the view (index 1).
    ui::Handle<ui::Component> mview;

    // A new screen of type T on a scene object named after the class, with
    // its argument and callback; not yet initialised. The caller pushes it,
    // replaces the top with it or adds it as a child.
    template <class T>
    static T* CreateK(std::any data = {}, Callback returnCall = {}) {
        T* s = UState::Create<T>(std::string());
        s->data = std::move(data);
        s->returnCall = std::move(returnCall);
        return s;
    }
    // By registered type name, for screens built elsewhere. When nothing
    // game-like is registered under the name (a programming error: every
    // name the game asks for is registered at start-up), the name is logged
    // and nothing is made.
    static GameBaseUICtrl* CreateK(const std::string& typeName, std::any data = {}, Callback returnCall = {});
    // CreateK by name, then pushed on the stack or replacing its top; the
    // made screen or nullptr.
    static GameBaseUICtrl* PushScreen(const std::string& typeName, std::any data = {}, Callback returnCall = {});
    static GameBaseUICtrl* ReplaceScreen(const std::string& typeName, std::any data = {}, Callback returnCall = {});

    static State1_0::StateManager* statemanager() { return State1_0::StateManager::Instance(); }

    using UState::RemoveFromParent;
    // dispose: the parent exits and releases this screen. Otherwise a popup
    // child of a game screen is parked alive under the navigator's backup
    // root, keeping its view and fields, to be added again later.
    void RemoveFromParent(bool dispose);
    // Exits a game-screen child, takes it off the child list and releases it
    // unless it lies parked under the backup root.
    bool RemoveChild(UState* child) override;

    // The controls' hooks, in slot order.
    virtual void BackClick();  // leaves the parent
    virtual void MenuClick() {}
    virtual void FireClick() {}
    virtual void TriaClick() {}
    virtual void QuadClick() {}
    virtual void MoveInput(InputType dir) { (void)dir; }
    virtual void EnterAnimation() {}
    // Runs `finished` at once.
    virtual void ExitAnimation(std::function<void()> finished);

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnBack() override {}
    void OnDispose() override;

private:
    void Subscribe();
    void Unsubscribe();
    // The Pop kind's wrapper, so that a second OnInit does not wrap again.
    ui::Handle<ui::Component> wrapper_;
};
