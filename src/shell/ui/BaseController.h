#pragma once
// The base of every editor screen, dialog and pop-up panel: a screen state
// that owns one view of the editor package and shows it in one of the three
// UI layers, by kind:
//   Normal  a full screen in the normal layer with a top bar; slides in from
//           the right; reported to the statistics service;
//   Pop     a pop-up in the fixed layer over a dark backdrop; rises from the
//           bottom;
//   Fix     an overlay in the popup layer, no animation.
// A screen is made with a data object and a result callback (CreateK); it
// reads its argument when it initialises or enters, and the callback gets
// `data` at every exit: when the screen is removed and also when a newly
// pushed screen covers it. Entering clears `data`, so a covered or cancelled
// screen delivers an empty value.
//
// Subclasses: in OnInit create the view, store it in `mview`, set `uiType`,
// then call BaseController::OnInit; in OnEnter read `data`, then call
// BaseController::OnEnter.
#include <any>
#include <functional>
#include <string>

#include "shell/states/StateManager.h"
#include "shell/states/UState.h"
#include "ui/component.h"
#include "ui/text.h"
#include "ui/tweens.h"

class BaseController : public State1_0::UState {
public:
    enum class UIType { Normal = 0, Pop = 1, Fix = 2 };
    using Callback = std::function<void(const std::any&)>;

    UIType uiType = UIType::Normal;
    // The view shown in a layer; for the Pop kind the wrapper that holds the
    // backdrop (index 0) and the subclass's view (index 1).
    ui::Handle<ui::Component> mview;
    ui::Handle<ui::TextField> toptitle;
    std::any data;
    Callback CallBack;
    ui::TweenRef tween;

    template <class T>
    static T* CreateK(std::any data = {}, Callback callback = {}, const std::string& name = "") {
        T* s = UState::Create<T>(name);
        s->data = std::move(data);
        s->CallBack = std::move(callback);
        return s;
    }
    // The same for a type known at run time (registered with
    // UState::RegisterType); nothing unless it is a BaseController.
    static BaseController* CreateK(const State1_0::StateType& type, std::any data = {}, Callback callback = {},
                                   const std::string& name = "");
    // By registered type name. When nothing is registered under the name (a
    // programming error: every name a screen asks for is registered at
    // start-up), the name is logged and nothing is made.
    static BaseController* CreateK(const std::string& typeName, std::any data = {}, Callback callback = {},
                                   const std::string& name = "");

    // Opening a screen of another folder by its registered name: pushed on the
    // stack, replacing the current screen, or added as a child of this
    // screen. Each goes through CreateK above, so a missing screen is logged;
    // the made screen, or nullptr.
    static BaseController* PushScreen(const std::string& typeName, std::any data = {}, Callback callback = {});
    // Screens of another screen base (the game's, for the editor's test play)
    // that PushScreen may open too: the base that owns them says which states
    // are its screens. They are pushed without data; PushScreen answers nullptr.
    static inline std::function<bool(const State1_0::UState&)> isForeignScreen;
    static BaseController* ReplaceScreen(const std::string& typeName, std::any data = {}, Callback callback = {});
    BaseController* AddChildScreen(const std::string& typeName, std::any data = {}, Callback callback = {});

    void SetData(std::any d) { data = std::move(d); }
    // The top bar's title; "" (and setting does nothing) without one.
    std::string title() const;
    void SetTitle(const std::string& t);
    bool hasTitle() const { return static_cast<bool>(toptitle); }

    static State1_0::StateManager* statemanager() { return State1_0::StateManager::Instance(); }
    // Adds a state as a child of the current screen.
    void FixAddChild(UState* child);

    virtual void ClickFixBG();
    virtual void ClickReturn();
    virtual void ClickComfirm();
    virtual void EnterAnimation();
    virtual void ExitAnimation(std::function<void()> finish);

    void OnBack() override;

    using UState::RemoveFromParent;
    // dispose: the parent exits and releases this screen. Otherwise a dialog
    // or pop-up child of a screen is parked alive under the navigator's
    // backup root for reuse; on the stack it is removed as with dispose.
    void RemoveFromParent(bool dispose);
    bool RemoveChild(UState* child) override;

    static constexpr float kSlideSeconds = 0.15f;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

    // Adds a click handler that calls a member of this screen while it lives.
    void BindClick(ui::EventDispatcher* target, void (BaseController::*member)());

private:
    void ShowInLayer();
    // The Pop kind's wrapper, so that a second OnInit does not wrap again.
    ui::Handle<ui::Component> wrapper_;
};

// An unused view base with its own hooks, kept for designs that derive from it.
class BaseView : public ui::Component {
public:
    ui::Handle<ui::Component> view;
    ui::Handle<ui::Component> nav;

    template <class T>
    static T* Create() {
        T* v = ui::New<T>();
        v->OnInit();
        return v;
    }

    virtual void OnInit() {}
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnDispose() {}

    // Runs a BaseView child's OnEnter before adding it.
    ui::Object* AddChildAt(ui::Object* child, int index);
    // Runs a BaseView child's OnExit after removing it.
    ui::Object* RemoveChildAt(int index, bool dispose = false);
    void Dispose() override;
};
