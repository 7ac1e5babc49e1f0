/*
 * Makes game screens by registered name, mounts their views on a UI layer and takes them off
 * again. The argument travels in `data`: it is set right after the screen is made, can be read
 * until the end of OnEnter, and is then cleared so that the same field can carry the result to the
 * callback in OnExit. Subscribing in OnEnter is paired with unsubscribing in OnExit. Leaving
 * through a parent ends in RemoveChild, which exits the screen and then decides between releasing
 * it and keeping it parked.
 */
#include "runtime/screens/GameBaseUICtrl.h"

#include "engine/log.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "shell/ui/UIRoot.h"
#include "ui/graph.h"
#include "ui/stage.h"

using Framework2017::UIRoot;
using State1_0::StateManager;
using State1_0::UState;

// The argument and the callback are stored only after the object exists, so a screen's constructor
// cannot read them.
GameBaseUICtrl* GameBaseUICtrl::CreateK(const std::string& typeName, std::any d, Callback cb) {
    const State1_0::StateType* t = UState::FindType(typeName);
    if (!t || !t->isState) {
        eng::Log::Error("no game screen registered as " + typeName);
        return nullptr;
    }
    UState* s = UState::CreateType(*t, "");
    auto* g = dynamic_cast<GameBaseUICtrl*>(s);
    if (!g) {
        // The failed cast comes after the object was made, so its node is destroyed here;
        // otherwise it would stay behind in the scene with no owner.
        if (s && s->node()) s->node()->Destroy();
        eng::Log::Error(typeName + " is registered but is not a game screen");
        return nullptr;
    }
    g->data = std::move(d);
    g->returnCall = std::move(cb);
    return g;
}

GameBaseUICtrl* GameBaseUICtrl::PushScreen(const std::string& typeName, std::any d, Callback cb) {
    StateManager* m = statemanager();
    if (!m) return nullptr;
    GameBaseUICtrl* s = CreateK(typeName, std::move(d), std::move(cb));
    if (s) m->Push(s);
    return s;
}

GameBaseUICtrl* GameBaseUICtrl::ReplaceScreen(const std::string& typeName, std::any d, Callback cb) {
    StateManager* m = statemanager();
    if (!m) return nullptr;
    GameBaseUICtrl* s = CreateK(typeName, std::move(d), std::move(cb));
    // When nothing could be made, the current top stays in place and the caller gets nullptr.
    if (s) m->Replace(s);
    return s;
}

void GameBaseUICtrl::BackClick() { UState::RemoveFromParent(); }

void GameBaseUICtrl::ExitAnimation(std::function<void()> finished) {
    if (finished) finished();
}

void GameBaseUICtrl::OnInit() {
    if (uiType != UIType::Pop) return;
    ui::Component* view = mview.get();
    if (!view) return;
    // After the first pass `mview` is the wrapper itself, so wrapping again would put a second
    // backdrop around the first.
    if (wrapper_ && view == wrapper_.get()) return;  // initialised before
    auto* wrapper = ui::New<ui::Component>();
    wrapper->SetName(name());
    auto* bg = ui::New<ui::Graph>();
    bg->DrawRect(10, 10, 0, eng::Color{0, 0, 0, 1}, eng::Color{0, 0, 0, 1});
    bg->SetAlpha(0.7f);
    wrapper->AddChildAt(bg, 0);
    bg->MakeFullScreen();
    // Virtual, so a popup's own BackClick runs.
    bg->AddListener(ui::Ev::Click, this, &GameBaseUICtrl::BackClick);
    wrapper->MakeFullScreen();
    ui::Root* root = ui::Root::Get();
    // With the pivot used as the anchor, SetXY below places the view's centre: on a 1000 by 600
    // root it goes to (500, 300) whatever the view's size.
    view->SetPivot(0.5f, 0.5f, true);
    wrapper->AddChild(view);
    view->SetXY(root->width() / 2, root->height() / 2);
    // From here on `mview` means backdrop and view together, so entering, exiting and disposing
    // handle both at once.
    mview = wrapper;
    wrapper_ = wrapper;
}

void GameBaseUICtrl::Subscribe() {
    GameInputUICtrl* in = GameInputUICtrl::Inst();
    in->dirClick.Add(this, &GameBaseUICtrl::MoveInput);
    in->fireClick.Add(this, &GameBaseUICtrl::FireClick);
    in->menuClick.Add(this, &GameBaseUICtrl::MenuClick);
    in->triClick.Add(this, &GameBaseUICtrl::TriaClick);
    in->quaClick.Add(this, &GameBaseUICtrl::QuadClick);
}

void GameBaseUICtrl::Unsubscribe() {
    // Disposing the input source (end of the run) already dropped them.
    if (!GameInputUICtrl::HasInst()) return;
    GameInputUICtrl* in = GameInputUICtrl::Inst();
    in->dirClick.Remove(this, &GameBaseUICtrl::MoveInput);
    in->fireClick.Remove(this, &GameBaseUICtrl::FireClick);
    in->menuClick.Remove(this, &GameBaseUICtrl::MenuClick);
    in->triClick.Remove(this, &GameBaseUICtrl::TriaClick);
    in->quaClick.Remove(this, &GameBaseUICtrl::QuadClick);
}

void GameBaseUICtrl::OnEnter() {
    Subscribe();
    if (ui::Component* view = mview.get()) {
        UIRoot* root = UIRoot::Instance();
        switch (uiType) {
            case UIType::Normal:
                root->NormalRoot()->AddChild(view);
                view->SetXY(UIRoot::lefttop.x, UIRoot::lefttop.y);
                break;
            case UIType::Pop: root->PopupRoot()->AddChild(view); break;
            case UIType::Fix: root->FixedRoot()->AddChild(view); break;
        }
    }
    EnterAnimation();
    // Cleared last, after EnterAnimation, so a screen that sets no result hands its callback an
    // empty value instead of its own argument.
    data.reset();
}

// The view is only taken off its layer, not disposed, so the screen can be entered again.
// `returnCall` is kept as well and runs on each exit.
void GameBaseUICtrl::OnExit() {
    Unsubscribe();
    if (ui::Component* view = mview.get()) view->RemoveFromParent();
    if (returnCall) {
        // The callback may replace itself or release this screen.
        Callback cb = returnCall;
        std::any result = data;
        eng::SafeCall("game screen result", [&] { cb(result); });
    }
}

void GameBaseUICtrl::OnDispose() {
    if (ui::Component* view = mview.get()) view->Dispose();
    mview = {};
}

void GameBaseUICtrl::RemoveFromParent(bool dispose) {
    if (dispose) {
        UState::RemoveFromParent();
        return;
    }
    UState* parent = GetParent();
    if (!parent) return;
    if (dynamic_cast<GameBaseUICtrl*>(parent)) {
        // Parking must come before RemoveChild, which looks at where the node lies to decide
        // whether to release the screen.
        if (StateManager* m = StateManager::Instance()) m->MoveToBackup(this);
    }
    parent->RemoveChild(this);
}

bool GameBaseUICtrl::RemoveChild(UState* child) {
    auto* g = dynamic_cast<GameBaseUICtrl*>(child);
    if (!g) return UState::RemoveChild(child);
    // Exits first, so the callback has run and the controls are unsubscribed before the screen can
    // be released.
    if (g->isRunning()) g->Exit();
    bool listed = false;
    for (auto it = children_.begin(); it != children_.end();) {
        if (it->key() == g) {
            it = children_.erase(it);
            listed = true;
        } else {
            ++it;
        }
    }
    StateManager* m = StateManager::Instance();
    eng::Node* backup = m ? m->backupRoot() : nullptr;
    if (!(backup && g->node() && g->node()->parent() == backup)) g->Release();
    // False when the child was not on the list; it has been exited, and released unless parked,
    // all the same.
    return listed;
}
