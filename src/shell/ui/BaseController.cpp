/*
 * Runs the life of a screen, from creation by type or registered name to the release of its view.
 * OnInit wires the buttons and, for a pop-up, wraps the view with a backdrop; OnEnter puts the
 * view in its layer and starts the animation; OnExit takes it out and hands `data` to the
 * callback. All of these work through `mview`, so a subclass must set it and `uiType` before the
 * base OnInit runs. Removal goes through the parent, whose RemoveChild either releases the child
 * or leaves it parked under the backup root. BaseView at the end is a separate, smaller set of
 * hooks for plain components.
 */
#include "shell/ui/BaseController.h"

#include "device/Plugins.h"
#include "engine/log.h"
#include "shell/ui/UIRoot.h"
#include "ui/button.h"
#include "ui/graph.h"
#include "ui/stage.h"

using Framework2017::UIRoot;
using State1_0::StateManager;
using State1_0::UState;

BaseController* BaseController::CreateK(const State1_0::StateType& type, std::any d, Callback callback,
                                        const std::string& name) {
    if (!type.isState) return nullptr;
    UState* s = UState::CreateType(type, name);
    auto* bc = dynamic_cast<BaseController*>(s);
    if (!bc) {
        // The state was already built when the cast failed, so its node is destroyed here rather
        // than left behind without an owner.
        if (s && s->node()) s->node()->Destroy();
        return nullptr;
    }
    bc->data = std::move(d);
    bc->CallBack = std::move(callback);
    return bc;
}

BaseController* BaseController::CreateK(const std::string& typeName, std::any d, Callback callback,
                                        const std::string& name) {
    const State1_0::StateType* t = UState::FindType(typeName);
    if (!t) {
        eng::Log::Error("no screen registered as " + typeName);
        return nullptr;
    }
    BaseController* made = CreateK(*t, std::move(d), std::move(callback), name);
    if (!made) eng::Log::Error(typeName + " is registered but is not a screen");
    return made;
}

BaseController* BaseController::PushScreen(const std::string& typeName, std::any d, Callback callback) {
    StateManager* m = statemanager();
    if (!m) return nullptr;
    // A screen of another base (the test play's title) is pushed as it is.
    if (isForeignScreen) {
        // With the hook set, the state is built here first, because its base is known only once it
        // exists. `d` and `callback` are moved only in the BaseController branch, so they are
        // still intact when control falls through to CreateK below, which logs why the name gave
        // no screen.
        const State1_0::StateType* t = UState::FindType(typeName);
        UState* made = t && t->isState ? UState::CreateType(*t, "") : nullptr;
        if (auto* bc = dynamic_cast<BaseController*>(made)) {
            bc->data = std::move(d);
            bc->CallBack = std::move(callback);
            m->Push(bc);
            return bc;
        }
        // The foreign screen has been pushed although nullptr is returned, so a caller cannot read
        // nullptr as "nothing opened".
        if (made && isForeignScreen(*made)) {
            m->Push(made);
            return nullptr;
        }
        if (made && made->node()) made->node()->Destroy();
    }
    BaseController* s = CreateK(typeName, std::move(d), std::move(callback));
    if (s) m->Push(s);
    return s;
}

BaseController* BaseController::ReplaceScreen(const std::string& typeName, std::any d, Callback callback) {
    StateManager* m = statemanager();
    if (!m) return nullptr;
    // The new screen is made before the stack is touched; if that fails, the current screen stays
    // where it is.
    BaseController* s = CreateK(typeName, std::move(d), std::move(callback));
    if (s) m->Replace(s);
    return s;
}

BaseController* BaseController::AddChildScreen(const std::string& typeName, std::any d, Callback callback) {
    BaseController* s = CreateK(typeName, std::move(d), std::move(callback));
    if (s) AddChild(s);
    return s;
}

std::string BaseController::title() const {
    ui::TextField* t = toptitle.get();
    return t ? t->text() : std::string();
}

void BaseController::SetTitle(const std::string& t) {
    if (ui::TextField* f = toptitle.get()) f->SetText(t);
}

void BaseController::FixAddChild(UState* child) {
    // Without a navigator or a current state nothing happens, and the child is not attached.
    if (StateManager* m = statemanager())
        if (UState* cur = m->CurState()) cur->AddChild(child);
}

void BaseController::ClickFixBG() { UState::RemoveFromParent(); }
void BaseController::ClickReturn() { UState::RemoveFromParent(); }
void BaseController::ClickComfirm() { UState::RemoveFromParent(); }

void BaseController::OnBack() {
    if (ui::Config::buttonSound) ui::Guard("button sound", ui::Config::buttonSound);
    ClickReturn();
}

void BaseController::BindClick(ui::EventDispatcher* target, void (BaseController::*member)()) {
    // The screen owns the handler: it is dropped once the screen is destroyed.
    if (target) target->AddListener(ui::Ev::Click, this, member);
}

void BaseController::OnInit() {
    ui::Component* view = mview.get();
    if (!view) return;
    view->fairBatching = true;
    switch (uiType) {
        case UIType::Normal: {
            auto* top = view->GetChild<ui::Component>("top");
            if (!top) break;
            // The pointers name virtual members, so a click reaches a subclass's override of
            // ClickReturn or ClickComfirm.
            BindClick(top->GetChild<ui::Button>("back_btn"), &BaseController::ClickReturn);
            BindClick(top->GetChild<ui::Button>("com_btn"), &BaseController::ClickComfirm);
            toptitle = top->GetChild<ui::TextField>("title");
            break;
        }
        case UIType::Pop: {
            // On a repeated OnInit `mview` may still be the wrapper, and wrapping it again would
            // stack a second backdrop. A fresh view from the subclass differs from the wrapper and
            // does get wrapped.
            if (wrapper_ && view == wrapper_.get()) break;  // initialised before
            auto* wrapper = ui::New<ui::Component>();
            wrapper->SetName(name());
            auto* bg = ui::New<ui::Graph>();
            bg->DrawRect(10, 10, 0, eng::Color{0, 0, 0, 1}, eng::Color{0, 0, 0, 1});
            bg->SetAlpha(0.7f);
            // The backdrop takes index 0 so that the subclass's view, added afterwards, lands at
            // index 1, where EnterAnimation looks for it.
            wrapper->AddChildAt(bg, 0);
            bg->MakeFullScreen();
            BindClick(bg, &BaseController::ClickFixBG);
            wrapper->AddChild(view);
            wrapper->MakeFullScreen();
            // From here on `mview` is the wrapper, so showing, disabling touch and disposing act
            // on backdrop and content together.
            mview = wrapper;
            wrapper_ = wrapper;
            break;
        }
        case UIType::Fix: break;
    }
}

void BaseController::ShowInLayer() {
    ui::Component* view = mview.get();
    if (!view) return;
    UIRoot* root = UIRoot::Instance();
    switch (uiType) {
        case UIType::Normal:
            // Matched by PageEnd in OnExit under the same name, for this kind only.
            device::Plugins::Statistics().PageStart(name());
            root->NormalRoot()->AddChild(view);
            EnterAnimation();
            break;
        case UIType::Pop:
            root->FixedRoot()->AddChild(view);
            EnterAnimation();
            break;
        case UIType::Fix: root->PopupRoot()->AddChild(view); break;
    }
}

void BaseController::OnEnter() {
    // Undoes the touch lock that OnExit set, which matters when a covered screen is entered again.
    if (ui::Component* view = mview.get()) view->SetTouchable(true);
    ShowInLayer();
    // Clears the argument last, after a subclass has read it. Whatever is stored in `data` later
    // is what OnExit delivers.
    data.reset();
}

void BaseController::EnterAnimation() {
    ui::Component* view = mview.get();
    if (!view) return;
    auto& tw = ui::TweenManager::Get();
    switch (uiType) {
        case UIType::Normal:
            // A slide still running would go on moving the same x, so it is stopped before the
            // view is put back at the right edge.
            if (tween && tween->playing()) tween->Kill();
            view->SetXY(static_cast<float>(UIRoot::width), UIRoot::lefttop.y);
            tween = tw.ToX(view, 0, kSlideSeconds);
            tween->SetEase(ui::Ease::Linear);
            break;
        case UIType::Pop: {
            // Only the content at index 1 moves; the backdrop stays in place. With a root 1000
            // high and content 400 high, it starts at y 1000 and stops at (1000 - 400) / 2 = 300,
            // vertically centred.
            ui::Object* inner = view->GetChildAt(1);
            if (!inner) break;
            float rootH = ui::Root::Get()->height();
            inner->SetXY(0, rootH);
            tw.ToY(inner, (rootH - inner->height()) / 2, kSlideSeconds);
            break;
        }
        case UIType::Fix: break;
    }
}

// The default ends at once. An override must call `finish` when its animation is over, since the
// view's removal and the result callback both happen in there.
void BaseController::ExitAnimation(std::function<void()> finish) {
    if (finish) finish();
}

void BaseController::OnExit() {
    if (uiType == UIType::Normal) device::Plugins::Statistics().PageEnd(name());
    if (ui::Component* view = mview.get()) view->SetTouchable(false);
    // An overriding animation may finish after the screen is gone. The handle is then empty, and
    // neither the view nor the callback is touched.
    eng::Handle<BaseController> self(this);
    ExitAnimation([self] {
        BaseController* s = self.get();
        if (!s) return;
        if (ui::Component* view = s->mview.get()) view->RemoveFromParent();
        if (s->CallBack) {
            // The callback may replace itself or release this screen.
            Callback cb = s->CallBack;
            std::any result = s->data;
            eng::SafeCall("screen result", [&] { cb(result); });
        }
    });
}

void BaseController::OnDispose() {
    ui::Component* view = mview.get();
    if (!view) return;
    // While the slide is still playing, the view's disposal waits for the tween to complete;
    // otherwise it happens at once.
    if (tween && tween->playing()) {
        // The tween holds the view, never this screen, which is going now.
        ui::Handle<ui::Component> h(view);
        tween->OnComplete([h] {
            eng::Log::Info("销毁");
            if (ui::Component* v = h.get()) v->Dispose();
        });
    } else {
        view->Dispose();
    }
}

void BaseController::RemoveFromParent(bool dispose) {
    if (dispose) {
        UState::RemoveFromParent();
        return;
    }
    UState* parent = GetParent();
    if (!parent) return;
    if (dynamic_cast<BaseController*>(parent)) {
        eng::Log::Info("backup");
        // Must come before RemoveChild, which decides between keeping and releasing by whether the
        // node already sits under the backup root. Under a parent that is not a BaseController
        // this step is skipped.
        if (StateManager* m = StateManager::Instance()) m->MoveToBackup(this);
    }
    parent->RemoveChild(this);
}

bool BaseController::RemoveChild(UState* child) {
    auto* bc = dynamic_cast<BaseController*>(child);
    if (!bc) return UState::RemoveChild(child);
    // A running child exits first, so its view leaves the layer and its callback is handled before
    // it is unlisted and perhaps released.
    if (bc->isRunning()) {
        eng::Log::Info("exit");
        bc->Exit();
    }
    eng::Log::Info("remove for list");
    bool listed = false;
    for (auto it = children_.begin(); it != children_.end();) {
        if (it->key() == bc) {
            // erase returns the next valid iterator, so the loop can go on and drop any further
            // entry for the same child.
            it = children_.erase(it);
            listed = true;
        } else {
            ++it;
        }
    }
    StateManager* m = StateManager::Instance();
    eng::Node* backup = m ? m->backupRoot() : nullptr;
    // A parked child is unlisted but kept alive. Without a navigator there is no backup root, and
    // the child is released.
    if (backup && bc->node() && bc->node()->parent() == backup) {
        eng::Log::Info("没有销毁");
    } else {
        eng::Log::Info("销毁le");
        bc->Release();
    }
    // Reports only whether the child was in the list; a child that was not listed has still been
    // exited and possibly released.
    return listed;
}

// ---------------------------------------------------------------- BaseView

ui::Object* BaseView::AddChildAt(ui::Object* child, int index) {
    if (auto* v = dynamic_cast<BaseView*>(child)) v->OnEnter();
    return ui::Component::AddChildAt(child, index);
}

ui::Object* BaseView::RemoveChildAt(int index, bool dispose) {
    auto* v = dynamic_cast<BaseView*>(GetChildAt(index));
    // Fetched before the removal, when the index still refers to this child. If removing with
    // `dispose` destroys it, the handle is empty and OnExit is skipped.
    ui::Handle<BaseView> h(v);
    ui::Object* removed = ui::Component::RemoveChildAt(index, dispose);
    if (BaseView* alive = h.get()) alive->OnExit();
    return removed;
}

void BaseView::Dispose() {
    if (disposed()) return;
    // The hook runs before the base class tears down the component, and the check above keeps it
    // from running again on a disposed view.
    OnDispose();
    ui::Component::Dispose();
}
