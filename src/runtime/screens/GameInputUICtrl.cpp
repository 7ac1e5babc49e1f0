/*
 * Turns the on-screen stick, the buttons and the keyboard into the events that game screens
 * subscribe to. The stick module follows one finger and sends start, move and end; the input
 * source maps these to a direction and raises it from a frame timer while the stick is held. The
 * keyboard goes through the same start, move and end methods, so both share the current direction
 * and the timer, and a held stick takes precedence over held keys. One instance serves all
 * screens, built on first use and dropped by Dispose or by an engine reset.
 */
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameValueUICtrl.h"

#include <cmath>

#include "data/config.h"
#include "data/store/single_data.h"
#include "engine/input.h"
#include "engine/log.h"
#include "runtime/screens/GameBaseUICtrl.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/ui/UIRoot.h"
#include "ui/button.h"
#include "ui/loader.h"
#include "ui/stage.h"
#include "ui/textinput.h"
#include "ui_bindings/game/UI_FireButton.h"
#include "ui_bindings/game/UI_Joystick.h"
#include "ui_bindings/game/UI_MainPanel.h"

using Framework2017::UIRoot;

// ---------------------------------------------------------------- joystick

JoystickModule::JoystickModule(ui::Object* thumb, ui::Object* base) : _thum(thumb), _obj(base) {
    if (base) {
        _centerX = base->width() / 2;
        _centerY = base->height() / 2;
        base->AddListener(ui::Ev::TouchBegin, ui::KeyOf(ui::Owner(this, life_), "down"),
                          [this](ui::EventContext& e) { TouchDown(e); });
    }
}

JoystickModule::~JoystickModule() {
    // The listener keys are made from `life_`, so it is ended only after they have been used for
    // removal.
    StopListeningStage();
    if (_tweener) _tweener->Kill();
    life_.End();
}

// The distance of the thumb's centre from the base's centre, with y pointing down. On a base 200
// wide, a thumb 60 wide at x 110 gives 110 + 30 - 100 = 40.
eng::Vec2 JoystickModule::ThumbOffset() const {
    ui::Object* t = _thum.get();
    if (!t) return {};
    return {t->x() + t->width() / 2 - _centerX, t->y() + t->height() / 2 - _centerY};
}

// Keeps the offset inside a circle without changing its direction. With a radius of 50, (60, 80)
// becomes (30, 40), while (3, 4) stays as it is. A zero offset gives angle 0 and stays zero.
eng::Vec2 JoystickModule::Clamp(eng::Vec2 o) const {
    float angle = std::atan2(o.y, o.x);
    float rx = radius * std::cos(angle), ry = radius * std::sin(angle);
    if (std::fabs(o.x) > std::fabs(rx)) o.x = rx;
    if (std::fabs(o.y) > std::fabs(ry)) o.y = ry;
    return o;
}

void JoystickModule::PlaceThumb(eng::Vec2 o) {
    if (ui::Object* t = _thum.get()) t->SetXY(_centerX + o.x - t->width() / 2, _centerY + o.y - t->height() / 2);
}

void JoystickModule::TouchDown(ui::EventContext& e) {
    ui::Object* base = _obj.get();
    // One finger at a time: -1 means free, and a second touch is ignored until the first has
    // ended.
    if (!base || touchId != -1) return;
    touchId = e.touchId;
    // A touch during the return stops it where it is.
    if (_tweener) {
        _tweener->Kill(false);
        _tweener.reset();
    }
    eng::Vec2 local = base->GlobalToLocal({e.x, e.y});
    _lastX = local.x;
    _lastY = local.y;
    // On the first touch the thumb jumps to the finger, limited by Clamp; later moves shift it
    // from there.
    PlaceThumb(Clamp({local.x - _centerX, local.y - _centerY}));
    ui::Stage& stage = ui::Stage::Get();
    // Moves and the end are heard on the stage, so the finger may leave the base without losing
    // the stick.
    stage.AddListener(ui::Ev::TouchMove, ui::KeyOf(ui::Owner(this, life_), "move"),
                      [this](ui::EventContext& ev) { TouchMove(ev); });
    stage.AddListener(ui::Ev::TouchEnd, ui::KeyOf(ui::Owner(this, life_), "end"),
                      [this](ui::EventContext& ev) { TouchEnd(ev); });
    DispatchEvent(EvStart);
    // Sent with y pointing up, and not clamped. On a 200 by 200 base a touch at (150, 40) gives
    // (50, 60), which DirectionOf reads as UP.
    DispatchEvent(EvMove, eng::Vec2{local.x - base->width() / 2, base->height() / 2 - local.y});
}

void JoystickModule::TouchMove(ui::EventContext& e) {
    ui::Object* base = _obj.get();
    if (!base || touchId == -1 || e.touchId != touchId) return;
    eng::Vec2 local = base->GlobalToLocal({e.x, e.y});
    eng::Vec2 delta{local.x - _lastX, local.y - _lastY};
    _lastX = local.x;
    _lastY = local.y;
    // The thumb follows the finger's movement, not its position.
    eng::Vec2 o = ThumbOffset();
    o = Clamp({o.x + delta.x, o.y + delta.y});
    PlaceThumb(o);
    DispatchEvent(EvMove, eng::Vec2{o.x, -o.y});
}

void JoystickModule::TouchEnd(ui::EventContext& e) {
    if (touchId == -1 || e.touchId != touchId) return;
    // Freed before the thumb glides back, so a new touch can take hold during the return.
    touchId = -1;
    if (ui::Object* t = _thum.get()) {
        _tweener = ui::TweenManager::Get().ToXY(t, {_centerX - t->width() / 2, _centerY - t->height() / 2},
                                                kReturnSeconds);
        _tweener->SetEase(ui::Ease::QuadOut);
        _tweener->OnComplete(ui::Owner(this, life_), [this] { _tweener.reset(); });
    }
    StopListeningStage();
    DispatchEvent(EvEnd);
}

void JoystickModule::StopListeningStage() {
    if (!ui::Stage::Exists()) return;
    ui::Stage& stage = ui::Stage::Get();
    stage.RemoveListener(ui::Ev::TouchMove, ui::KeyOf(ui::Owner(this, life_), "move"));
    stage.RemoveListener(ui::Ev::TouchEnd, ui::KeyOf(ui::Owner(this, life_), "end"));
}

// ---------------------------------------------------------------- input source

namespace {
GameInputUICtrl*& Instance() {
    static GameInputUICtrl* inst = nullptr;
    return inst;
}
bool& ResetHandlerAdded() {
    static bool added = false;
    return added;
}
}  // namespace

// The pointer is set before Build runs, so a call to Inst from within Build finds this instance
// instead of making another. The reset handler is added once, however often the instance is
// disposed and built again.
GameInputUICtrl* GameInputUICtrl::Inst() {
    GameInputUICtrl*& inst = Instance();
    if (!inst) {
        if (!ResetHandlerAdded()) {
            // The panel and the hook belong to one engine run.
            ResetHandlerAdded() = true;
            eng::Engine::AddResetHandler([] {
                delete Instance();
                Instance() = nullptr;
            });
        }
        inst = new GameInputUICtrl();
        inst->Build();
    }
    return inst;
}

bool GameInputUICtrl::HasInst() { return Instance() != nullptr; }

// The subscriptions go with the instance, so screens that exit later check HasInst first. The next
// Inst builds a new panel and reads the shortcut bindings again.
void GameInputUICtrl::Dispose() {
    GameInputUICtrl*& inst = Instance();
    if (!inst) return;
    if (ui::Object* v = inst->view) {
        v->RemoveFromParent();
        v->Dispose();
    }
    inst->view = nullptr;
    delete inst;
    inst = nullptr;
}

GameInputUICtrl::GameInputUICtrl() = default;

GameInputUICtrl::~GameInputUICtrl() {
    // The stick goes first, as its listeners call into this object; `life_` ends last because the
    // timer's key is made from it.
    _joystick.reset();
    if (keyHook_) eng::Engine::Get().RemoveHook(keyHook_);
    if (ui::Stage::Exists()) ui::Timers::Get().Remove(ui::KeyOf(ui::Owner(this, life_), "dir"));
    life_.End();
}

// The keyboard hook is added before the panel is made, so the keys work even when the panel cannot
// be built.
void GameInputUICtrl::Build() {
    // The keyboard, after the toolkit has dispatched this frame's touches.
    keyHook_ = eng::Engine::Get().AddHook(eng::Phase::UiDispatch, [this] { PollKeyboard(); }, 100);

    view = RunUI::UI_MainPanel::CreateInstance();
    if (!view) {
        eng::Log::Error("the control panel cannot be built");
        return;
    }
    if (RunUI::UI_Joystick* base = view->m_joystick) {
        _joystick = std::make_unique<JoystickModule>(base->m_joystick, base);
        _joystick->AddListener(JoystickModule::EvStart, ui::KeyOf(ui::Owner(this, life_), "start"),
                               [this](ui::EventContext&) { JoystickStart(); });
        _joystick->AddListener(JoystickModule::EvMove, ui::KeyOf(ui::Owner(this, life_), "mv"),
                               [this](ui::EventContext& e) {
                                   if (const eng::Vec2* v = e.DataAs<eng::Vec2>()) JoystickMove(*v);
                               });
        _joystick->AddListener(JoystickModule::EvEnd, ui::KeyOf(ui::Owner(this, life_), "stop"),
                               [this](ui::EventContext&) { JoystickEnd(); });
    }
    // The tag makes each button's listener key distinct within this object.
    auto click = [this](ui::Object* b, const char* tag, void (GameInputUICtrl::*m)()) {
        if (b) b->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this, life_), tag), [this, m](ui::EventContext&) {
            (this->*m)();
        });
    };
    click(view->m_fireBtn, "fire", &GameInputUICtrl::FireClick);
    click(view->m_menuBtn, "menu", &GameInputUICtrl::MenuClick);

    // A shortcut button without a binding (type 0) is not shown.
    const auto& binds = SingleData::system->btnsc;
    // Read once per build. With a single binding of non-zero type the first button shows and the
    // second stays hidden; a hidden button gets no listener.
    bool tri = binds.size() > 0 && binds[0].type != 0;
    bool quad = binds.size() > 1 && binds[1].type != 0;
    if (view->m_triBtn) {
        view->m_triBtn->SetVisible(tri);
        if (tri) click(view->m_triBtn, "tri", &GameInputUICtrl::TriaClick);
    }
    if (view->m_qubeBtn) {
        view->m_qubeBtn->SetVisible(quad);
        if (quad) click(view->m_qubeBtn, "quad", &GameInputUICtrl::QuadCilck);
    }
    // The test-play buttons exist only in test play.
    if (Config::isDebug) {
        if (view->m_closeBtn) {
            view->m_closeBtn->SetVisible(true);
            view->m_closeBtn->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this, life_), "close"),
                                          [](ui::EventContext&) { GameTittleUICtrl::Quit(); });
        }
        if (view->m_varBtn) {
            view->m_varBtn->SetVisible(true);
            view->m_varBtn->AddListener(ui::Ev::Click, ui::KeyOf(ui::Owner(this, life_), "var"),
                                        [](ui::EventContext&) { GameValueUICtrl::Show(); });
        }
    }
    UIRoot::Instance()->PopupRoot()->AddChild(view);
    view->SetXY(UIRoot::lefttop.x, UIRoot::lefttop.y);
}

void GameInputUICtrl::SetVisible(bool visible) {
    if (view) view->SetVisible(visible);
}

// The larger axis wins and a tie goes to the vertical one: (40, -10) is RIGHT, (30, -30) is DOWN,
// and only (0, 0) is NONE.
InputType GameInputUICtrl::DirectionOf(eng::Vec2 v) {
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? InputType::RIGHT : InputType::LEFT;
    if (v.y > 0) return InputType::UP;
    if (v.y < 0) return InputType::DOWN;
    return InputType::NONE;
}

// Clearing `isdid` lets the first move raise its direction at once; after that the timer repeats
// the current one until JoystickEnd removes it.
void GameInputUICtrl::JoystickStart() {
    dirClick.Raise(currentInput);
    isdid = false;
    ui::Timers::Get().FrameLoop([this] { DoDirClick(); }, ui::KeyOf(ui::Owner(this, life_), "dir"));
}

// Later moves only change the stored direction, which DoDirClick sends on its next turn.
void GameInputUICtrl::JoystickMove(eng::Vec2 v) {
    currentInput = DirectionOf(v);
    if (!isdid) {
        isdid = true;
        dirClick.Raise(currentInput);
    }
}

void GameInputUICtrl::DoDirClick() { dirClick.Raise(currentInput); }

// Raises nothing itself: screens notice the end only because the directions stop coming.
void GameInputUICtrl::JoystickEnd() {
    currentInput = InputType::NONE;
    ui::Timers::Get().Remove(ui::KeyOf(ui::Owner(this, life_), "dir"));
}

// Opposite keys cancel out: left and right together give x 0. Arrow keys and letters count as the
// same key, so holding both does not add up.
eng::Vec2 GameInputUICtrl::KeyboardVector(const eng::Input& in) {
    eng::Vec2 v;
    if (in.GetKey(SDLK_RIGHT) || in.GetKey(SDLK_d)) v.x += 1;
    if (in.GetKey(SDLK_LEFT) || in.GetKey(SDLK_a)) v.x -= 1;
    if (in.GetKey(SDLK_UP) || in.GetKey(SDLK_w)) v.y += 1;
    if (in.GetKey(SDLK_DOWN) || in.GetKey(SDLK_s)) v.y -= 1;
    // Two axes at once: the one pressed is not known, so the vertical one
    // wins, as a diagonal of the stick does.
    if (v.x != 0 && v.y != 0) v.x = 0;
    return v;
}

// Makes held keys act as a stick. `keyHeld_` tells whether the keyboard began the current
// movement, and `keyVector_` is the last vector sent, so an unchanged one is not sent again.
void GameInputUICtrl::PollKeyboard() {
    const eng::Input& in = eng::Engine::Get().input();
    // Letters and Space belong to a text field while one has the focus.
    bool typing = ui::Stage::Exists() && dynamic_cast<ui::TextInput*>(ui::Stage::Get().focus());
    eng::Vec2 v;
    if (!typing) {
        v = KeyboardVector(in);
    } else {
        // The arrow keys keep steering while a text field has the focus.
        if (in.GetKey(SDLK_RIGHT)) v.x += 1;
        if (in.GetKey(SDLK_LEFT)) v.x -= 1;
        if (in.GetKey(SDLK_UP)) v.y += 1;
        if (in.GetKey(SDLK_DOWN)) v.y -= 1;
        if (v.x != 0 && v.y != 0) v.x = 0;
    }
    bool stickHeld = _joystick && _joystick->tracking();
    bool any = v.x != 0 || v.y != 0;
    if (keyHeld_) {
        if (!any || stickHeld) {
            keyHeld_ = false;
            // When the stick has taken over, JoystickEnd must not run: it would remove the timer
            // and the direction that the stick now uses.
            if (!stickHeld) JoystickEnd();
        } else if (v.x != keyVector_.x || v.y != keyVector_.y) {
            keyVector_ = v;
            JoystickMove(v);
        }
    } else if (any && !stickHeld) {
        // Start comes before move, as with the stick, so the direction is raised in this same
        // frame. A key still down when the stick is let go starts again here.
        keyHeld_ = true;
        keyVector_ = v;
        JoystickStart();
        JoystickMove(v);
    }
    if (in.GetKeyDown(SDLK_RETURN) || in.GetKeyDown(SDLK_KP_ENTER) || (!typing && in.GetKeyDown(SDLK_SPACE)))
        FireClick();
    // The back key works as the menu button, also while a text field has the focus.
    if (in.GetKeyDown(eng::kBackKey)) MenuClick();
}
