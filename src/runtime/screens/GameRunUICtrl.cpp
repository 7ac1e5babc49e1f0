/*
 * Runs the map screen: it creates the hero and the event manager, updates the manager once a frame
 * during free play, and shows dialogs one at a time over the map. The Show methods queue requests;
 * SwitchDialog displays the front one, ClickDialog answers it through its callback, and ClosePane
 * moves on to the next. The selected page of the panel's controller is the shared state: page 0 is
 * free play, and the frame update, fire, menu and stick handlers branch on it. OnEnter starts or
 * resumes play, OnExit pauses it, and OnDispose takes down what OnInit built.
 */
#include "runtime/screens/GameRunUICtrl.h"

#include <cmath>
#include <utility>

#include "data/commands/commands.h"
#include "data/config.h"
#include "data/records/archive.h"
#include "data/records/database.h"
#include "data/records/system_records.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "runtime/actors/CameraBehaviour.h"
#include "runtime/actors/PlayerController.h"
#include "runtime/hud/BubbleText.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameTittleUICtrl.h"
#include "shell/media/MusicManager.h"
#include "shell/media/PoolHandler.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/PopupManager.h"
#include "shell/ui/UIRoot.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/image.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/progressbar.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui/timers.h"
#include "ui/tweens.h"
#include "ui_bindings/emojies.h"
#include "ui_bindings/game/UI_DialogComponent.h"
#include "ui_bindings/game/UI_HpBar.h"
#include "ui_bindings/game/UI_InputDialog.h"
#include "ui_bindings/game/UI_Joystick.h"
#include "ui_bindings/game/UI_MainPanel.h"
#include "ui_bindings/game/UI_MiniDialog.h"
#include "ui_bindings/game/UI_NormalDialog.h"
#include "ui_bindings/game/UI_OptionDialog.h"
#include "ui_bindings/game/UI_OptionItem.h"
#include "ui_bindings/game/UI_RunPanel.h"
#include "world/sprites/CharAnimationController.h"

using Framework2017::UIRoot;

// Dialog window places for positions 0 to 2, upright here and landscape in PosL. SwitchDialog
// applies just the y: position 1 gives 400 upright and 230 in landscape.
const eng::Vec2 GameRunUICtrl::POSITION[3] = {{0, 10}, {0, 400}, {0, 750}};
const eng::Vec2 GameRunUICtrl::PosL[3] = {{0, 10}, {0, 230}, {0, 400}};

namespace {

constexpr float kChoiceRow = 80;
constexpr float kChoiceFrame = 40;
constexpr float kChoiceRepeat = 0.3f;
constexpr float kBubbleGap = 18;
constexpr float kTailFromRight = 23;
constexpr const char* kNoStartMap = "没有设置起始点";

RunUI::UI_RunPanel* PanelOf(const ui::Handle<ui::Component>& v) { return dynamic_cast<RunUI::UI_RunPanel*>(v.get()); }

// Pages: 0 free play, 1 choices, 2 bubble, 3 dialog window, 4 number entry. A missing panel or
// controller counts as free play.
int PaneOf(RunUI::UI_RunPanel* v) { return v && v->m_c1 ? v->m_c1->selectedIndex() : 0; }

}  // namespace

GameRunUICtrl::GameRunUICtrl() = default;

GameRunUICtrl::~GameRunUICtrl() {
    // The body runs before manager_ is destroyed, so the pointer is cleared while the comparison
    // still holds. A pointer that another manager has taken over is left alone.
    if (eventmanager == manager_.get()) eventmanager = nullptr;
}

RunUI::UI_RunPanel* GameRunUICtrl::view() const { return PanelOf(mview); }

// Keeps the screen's own flag and the shared one in step, so change them through here. A false
// lasts until the next OnUpdate that finds page 0, which sets both to true again.
void GameRunUICtrl::SetRun(bool run) {
    isRun = run;
    EventBaseController::gameRun = run;
}

CameraBehaviour* GameRunUICtrl::camera() const {
    eng::Camera* cam = Cameras::main();
    return cam ? cam->node()->GetComponent<CameraBehaviour>() : nullptr;
}

bool GameRunUICtrl::isAnimation() const { return manager_ && manager_->isAnimation(); }

// ---------------------------------------------------------------- life cycle

void GameRunUICtrl::OnInit() {
    RunUI::UI_RunPanel* v = RunUI::UI_RunPanel::CreateInstance();
    if (!v) {
        eng::Log::Error("map screen: the package has no " + RunUI::UI_RunPanel::ResName());
        // An empty panel stands in, so the steps below still have a component to work on.
        v = ui::New<RunUI::UI_RunPanel>();
    }
    mview = v;
    uiType = UIType::Normal;
    panes_.Clear();
    effects_.Attach(v, Cameras::main());

    if (v->m_option && v->m_option->m_n3) {
        ui::List* list = v->m_option->m_n3;
        list->itemRenderer = [this](int index, ui::Object* row) {
            // The text comes from the front request at the moment a row is drawn, so the choice
            // pane must already be at the front when SwitchDialog sets the row count.
            const PaneRequest* front = panes_.Front();
            std::string text;
            if (front && index >= 0 && static_cast<size_t>(index) < front->content.size()) text = front->content[index];
            if (auto* item = dynamic_cast<RunUI::UI_OptionItem*>(row)) {
                if (item->m_title) item->m_title->SetText(text);
            } else if (row) {
                row->SetText(text);
            }
        };
        // ClickDialog reads the list's selected index rather than the event, so it relies on the
        // tapped row being selected by then.
        list->AddListener(ui::Ev::ClickItem, ui::KeyOf(ui::Owner(this), "choice"),
                          [this](ui::EventContext&) { ClickDialog(); });
    }
    auto emojies = SharedEmojies::Get();
    if (v->m_mini && v->m_mini->m_title) v->m_mini->m_title->SetEmojies(emojies);
    if (v->m_dialog && v->m_dialog->m_title) v->m_dialog->m_title->SetEmojies(emojies);

    // The hero lives outside the map view, so it outlasts transfers.
    eng::Node* hero = eng::Node::Create("hero");
    hero->AddComponent<eng::SpriteRenderer>();
    hero->AddComponent<CharAnimationController>();
    player = hero->AddComponent<PlayerController>();

    // The game camera sits on the main camera.
    if (eng::Camera* cam = Cameras::main()) {
        // The camera may already carry a behaviour, which is reused so that there are never two
        // from here.
        CameraBehaviour* cb = cam->node()->GetComponent<CameraBehaviour>();
        if (!cb) cb = cam->node()->AddComponent<CameraBehaviour>();
        if (UIRoot::IsLandscape()) cb->sceneoffsetH = 0;
    }

    manager_ = std::make_unique<EventManager>();
    // Captures nothing and looks the camera up on each call, so it holds no pointer to the screen
    // or to a camera that might go away.
    manager_->onCameraSetup = [](int width, int height, eng::Node* target, float zoom) {
        eng::Camera* cam = Cameras::main();
        CameraBehaviour* cb = cam ? cam->node()->GetComponent<CameraBehaviour>() : nullptr;
        if (!cb) return;
        cb->Width = width;
        cb->Height = height;
        cb->Target = target;
        cb->SetScale(zoom, 0);
    };
    // The callback holds a handle instead of this: once the screen is gone the handle gives null
    // and a late report is dropped.
    eng::Handle<GameRunUICtrl> self(this);
    manager_->onHeroInfo = [self](int level, const std::string& name, float hp) {
        if (GameRunUICtrl* s = self.get()) s->SetInfo(level, name, hp);
    };
    // Both callbacks are in place before Init, so a report made during it is not lost.
    manager_->Init(player.get());
    manager_->uictrl = this;
    eventmanager = manager_.get();
    hppanel = v->m_hppanel;

    GameBaseUICtrl::OnInit();
}

void GameRunUICtrl::OnEnter() {
    // Returning from another game screen brings no argument and reloads nothing.
    std::any arg = std::move(data);
    // A moved-from std::any need not be empty. Without the reset, a return from the menu could
    // find the old argument and start the play again.
    data.reset();
    if (const Info* info = std::any_cast<Info>(&arg)) {
        StartPlay(*info);
        // StartPlay may have failed and scheduled the way out, or the screen may have been
        // disposed meanwhile. Neither case may go on to hook up input or the frame loop.
        if (leaving_ || !IsAlive() || isDispose()) return;
    }
    GameInputUICtrl* input = GameInputUICtrl::Inst();
    if (PlayerController* p = player.get()) p->RegisterInput(input);
    // In landscape the joystick is shown on entering and hidden again by OnExit.
    if (UIRoot::IsLandscape() && input->view && input->view->m_joystick) input->view->m_joystick->SetVisible(true);
    // Hidden controls stay hidden over a return from the menu or a shop.
    if (input->view) input->SetVisible(showinput);
    // OnExit removes the loop by the same owner and name, so the two keys must stay identical.
    ui::Timers::Get().FrameLoop([this] { OnUpdate(); }, ui::KeyOf(ui::Owner(this), "update"));
    GameBaseUICtrl::OnEnter();
}

void GameRunUICtrl::OnExit() {
    GameBaseUICtrl::OnExit();
    SetRun(false);
    if (ui::Stage::Exists()) ui::Timers::Get().Remove(ui::KeyOf(ui::Owner(this), "update"));
    if (manager_) {
        // The positions are brought up to date first, because the log below reads the hero's cell
        // from the save data.
        manager_->RefreshSaveEventPos();
        // A cell number counts row by row: on a map 20 wide, 45 is column 5, row 2. The width test
        // also guards the division.
        if (ArchiveModel* save = manager_->savedata.get(); save && manager_->mapdata && manager_->mapdata->Width > 0) {
            const int w = manager_->mapdata->Width;
            eng::Log::Info("map screen left: map " + std::to_string(manager_->MapID()) + ", hero on cell " +
                           std::to_string(save->pos % w) + "," + std::to_string(save->pos / w));
        }
    }
    if (PlayerController* p = player.get()) p->RegisterInput(nullptr);
    // Asked first because Inst would build a whole new panel just to change its visibility.
    if (GameInputUICtrl::HasInst()) {
        GameInputUICtrl* input = GameInputUICtrl::Inst();
        // The next screen gets visible controls even if the map had hidden them; showinput keeps
        // the map's own wish for the next OnEnter.
        if (input->view) input->SetVisible(true);
        if (UIRoot::IsLandscape() && input->view && input->view->m_joystick)
            input->view->m_joystick->SetVisible(false);
    }
}

void GameRunUICtrl::OnDispose() {
    GameBaseUICtrl::OnDispose();
    SetRun(false);
    AudioExtend::StopAllEx(MusicManager::Inst());
    // Disposed while the hero it was given in OnInit still exists.
    if (manager_) manager_->Dispose();
    // The main camera is not part of this screen, so the behaviour added to it has to be removed
    // by hand.
    if (CameraBehaviour* cb = camera()) eng::Node::DestroyComponent(cb);
    effects_.Detach();
    // The hero's node is not under the panel; destroying it takes its renderer, animation and
    // controller along.
    if (PlayerController* p = player.get()) p->node()->Destroy();
    player.reset();
    if (eventmanager == manager_.get()) eventmanager = nullptr;
    hppanel.reset();
    panes_.Clear();
}

void GameRunUICtrl::StartPlay(const Info& info) {
    // A new play forgets the panes, pictures and parallel common events of an
    // earlier one (map loads keep common events running, a new play must not).
    panes_.Clear();
    if (manager_) {
        manager_->ComThreadList.clear();
        manager_->ComRemoveList.clear();
    }
    effects_.Reset();
    // Back to page 0, or a pane left open by the earlier play would keep OnUpdate from running.
    if (RunUI::UI_RunPanel* v = view(); v && v->m_c1) v->m_c1->SetSelectedIndex(0);

    bool ok = false;
    // An empty path starts a new game on an unnamed archive. Otherwise the archive must open and
    // its map must load; if either fails, ok stays false and the screen leaves.
    if (info.savapath.empty()) {
        SingleData::OpenArchive("");
        ok = manager_->StartNewGame();
        if (!ok) PopupManager::ShowMessage(kNoStartMap);
    } else if (ArchiveModel* save = SingleData::OpenArchive(info.savapath)) {
        ok = manager_->LoadScene(save->mapID);
        if (ok) {
            // Skin and cell come after the map load and are skipped when it fails.
            manager_->ChangeRoleSkin(save->roleID);
            manager_->ChangeEventPos(EventManager::kHeroId, save->pos);
        }
    }
    if (!ok) {
        // Nothing to play: back to the title, or to the map editor in test
        // play. Not from inside this entering, which the stack is still
        // applying (the screen below would not be entered again): next frame.
        leaving_ = true;
        // Until this call runs, leaving_ makes OnEnter return early and keeps OnUpdate idle.
        ui::Timers::Get().CallLater(0, [this] {
            if (Config::isDebug)
                GameTittleUICtrl::Quit();
            else
                RemoveFromParent();
        }, ui::KeyOf(ui::Owner(this), "leave"));
        return;
    }
    ArchiveModel* save = SingleData::archve.get();
    if (PlayerController* p = player.get(); p && save) {
        // Directions run from 0 to 3; another saved value, such as 7 or -1, becomes 0. A negative
        // speed below leaves the hero's current speed alone.
        p->SetCurrentDir(save->dir >= 0 && save->dir < 4 ? save->dir : 0);
        if (save->speed >= 0) p->SetMoveSpeed(save->speed);
        p->idleani = false;
        p->runani = true;
    }
    LoadSystemSaveData();
}

// Puts the saved tint, sounds, hero bar, controls and timer back. Each setting is also switched
// off or back when the save does not ask for it, so nothing of an earlier play carries over.
void GameRunUICtrl::LoadSystemSaveData() {
    ArchiveModel* save = SingleData::archve.get();
    if (!save) return;
    // Colours are saved in hundredths, so 50 becomes 0.5; an entry the save lacks becomes 0.
    const auto c = [save](size_t i) { return i < save->color.size() ? save->color[i] * 0.01f : 0.f; };
    SetColor(c(0), c(1), c(2), c(3), 0);
    if (save->Bgm.empty())
        StopBgm();
    else
        PlayBgm(save->Bgm);
    if (save->Evn.empty())
        StopEnv();
    else
        PlayEnv(save->Evn);
    // Just the value 1 hides; every other value shows. The controls below follow the same rule.
    if (save->hphide == 1)
        SetHideInfo();
    else
        SetShowInfo();
    if (save->inputhide == 1)
        HideInput();
    else
        ShowInput();
    if (manager_) {
        if (save->timer > 0)
            manager_->StartTimer(save->timer);
        else
            manager_->StopTimer();
    }
}

void GameRunUICtrl::OnUpdate() {
    // Events stand still while a pane is open. Setting the run flag every free frame is what
    // resumes play after a pane closes, since ClosePane does not touch it.
    if (leaving_ || PaneOf(view()) != 0) return;
    SetRun(true);
    if (manager_) manager_->Update();
}

// ---------------------------------------------------------------- panes

void GameRunUICtrl::ShowDialog(int pos, bool showBg, const std::string& text, std::function<void(int)> callback) {
    // A position outside 0 to 2 falls back to 2, which also keeps the table lookup below in range.
    if (pos < 0 || pos > 2) pos = 2;
    PaneRequest r;
    r.type = PaneRequest::kWindow;
    // The background choice travels as text in the second entry, where SwitchDialog compares it
    // with "true".
    r.content = {text, showBg ? "true" : "false"};
    r.pos = UIRoot::IsLandscape() ? PosL[pos] : POSITION[pos];
    r.callback = std::move(callback);
    // When Push returns true the pane is shown at once; otherwise it waits until ClosePane gets to
    // it. The other Show methods do the same.
    if (panes_.Push(std::move(r))) SwitchDialog();
}

void GameRunUICtrl::ShowMini(eng::Vec3 worldPos, const std::string& text, std::function<void(int)> callback) {
    PaneRequest r;
    r.type = PaneRequest::kBubble;
    r.content = {text};
    // Converted when requested, not when shown, so the bubble does not follow later camera or
    // actor movement.
    r.pos = GetScreenPos(worldPos.x, worldPos.y);
    r.callback = std::move(callback);
    if (panes_.Push(std::move(r))) SwitchDialog();
}

void GameRunUICtrl::ShowOption(const std::vector<std::string>& options, std::function<void(int)> callback) {
    PaneRequest r;
    r.type = PaneRequest::kChoices;
    // The callback receives the index of the chosen option, counted from 0.
    r.content = options;
    r.callback = std::move(callback);
    if (panes_.Push(std::move(r))) SwitchDialog();
}

void GameRunUICtrl::ShowInputText(std::function<void(int)> callback) {
    PaneRequest r;
    r.type = PaneRequest::kNumber;
    r.callback = std::move(callback);
    if (panes_.Push(std::move(r))) SwitchDialog();
}

eng::Vec2 GameRunUICtrl::GetScreenPos(float x, float y) const {
    eng::Camera* cam = Cameras::main();
    RunUI::UI_RunPanel* v = view();
    if (!cam || !v) return {0, 0};
    eng::Vec3 s = cam->WorldToScreenPoint({x, y, 0});
    // Screen y points up and stage y down, hence the flip: on a target 1280 high, 1000 becomes
    // 280. GlobalToLocal then gives the panel's own coordinates.
    eng::Vec2 stage{s.x, cam->TargetSize().y - s.y};
    return v->GlobalToLocal(stage);
}

void GameRunUICtrl::SwitchDialog() {
    // Stops the run flag before the pane appears; this is reached for a new front pane and for the
    // next one in the queue.
    SetRun(false);
    RunUI::UI_RunPanel* v = view();
    PaneRequest* r = panes_.Front();
    if (!v || !r || !v->m_c1) return;
    switch (r->type) {
        case PaneRequest::kChoices: {
            v->m_c1->SetSelectedIndex(1);
            RunUI::UI_OptionDialog* o = v->m_option;
            if (!o || !o->m_n3) break;
            int n = static_cast<int>(r->content.size());
            float listH = kChoiceRow * static_cast<float>(n);
            // Three options make a list 240 high in a frame of 280.
            o->m_n3->SetNumItems(n);
            o->m_n3->SetHeight(listH);
            if (o->m_n1) o->m_n1->SetHeight(listH + kChoiceFrame);
            o->SetHeight(listH + kChoiceFrame);
            // Starts on the first option, so a row chosen in an earlier list does not carry over.
            if (n > 0) o->m_n3->SetSelectedIndex(0);
            break;
        }
        case PaneRequest::kBubble: {
            v->m_c1->SetSelectedIndex(2);
            RunUI::UI_MiniDialog* m = v->m_mini;
            if (!m) break;
            const std::string text = r->content.empty() ? std::string() : r->content[0];
            if (m->m_title) m->m_title->SetText(BubbleText::Parse(text, [](long long n) -> std::optional<int> {
                    ArchiveModel* save = SingleData::archve.get();
                    // A variable number outside the save's list, or no save at all, gives no value
                    // instead of an out-of-range read.
                    if (!save || n < 0 || n >= static_cast<long long>(save->variables.size())) return std::nullopt;
                    return save->variables[static_cast<size_t>(n)];
                }));
            // Measured after the text is set, because the bubble's size may depend on it.
            float w = m->width(), h = m->height();
            float x = r->pos.x, y = r->pos.y;
            float tail = 0;
            // A point in the right half puts the bubble to its left and moves the tail to the
            // right end. With a panel 720 wide and a bubble 300 wide, x 500 becomes 200 and the
            // tail sits at 277.
            if (x > v->width() / 2) {
                x -= w;
                tail = w - kTailFromRight;
            } else if (x < 0) {
                x = 0;
            }
            if (m->m_n4) m->m_n4->SetX(tail);
            // Lifts the bubble above the point and keeps it on the panel: with a height of 100, y
            // 300 becomes 182, while y 90 would give -28 and is set to 0.
            y -= h + kBubbleGap;
            if (y < 0)
                y = 0;
            else if (y + h > v->height())
                y = v->height() - h;
            m->SetXY(x, y);
            break;
        }
        case PaneRequest::kWindow: {
            v->m_c1->SetSelectedIndex(3);
            RunUI::UI_NormalDialog* d = v->m_dialog;
            if (!d) break;
            if (d->m_n1) d->m_n1->SetVisible(r->content.size() > 1 && r->content[1] == "true");
            d->SetY(r->pos.y);
            if (d->m_title) d->m_title->SetText(r->content.empty() ? std::string() : r->content[0]);
            break;
        }
        case PaneRequest::kNumber: {
            v->m_c1->SetSelectedIndex(4);
            if (v->m_input && v->m_input->m_title) {
                // Clears what was typed last time before the field takes the focus.
                v->m_input->m_title->SetText("");
                v->m_input->m_title->RequestFocus();
            }
            break;
        }
        default:
            // A request of no known kind shows nothing and must not hold the game.
            ClosePane();
            break;
    }
}

void GameRunUICtrl::ClickDialog() {
    RunUI::UI_RunPanel* v = view();
    PaneRequest* r = panes_.Front();
    if (!v || !r) return;
    // The callback may queue the next pane; it is shown after this one closes.
    std::function<void(int)> cb = r->callback;
    // The callback runs from a copy and the request is not read after it, since a pane queued by
    // the callback may change the queue's storage.
    switch (r->type) {
        case PaneRequest::kNumber: {
            std::string typed = v->m_input && v->m_input->m_title ? v->m_input->m_title->text() : std::string();
            TypedNumber n = ParseTypedNumber(typed);
            // Both rejections return before the callback and ClosePane, so the pane stays open for
            // another try.
            if (n.status == TypedNumber::kOutOfRange) {
                PopupManager::ShowMessage(kNumberOutOfRange);
                return;
            }
            if (n.status == TypedNumber::kNotANumber) {
                PopupManager::ShowMessage(kNumberNotANumber);
                return;
            }
            if (cb) cb(n.value);
            break;
        }
        case PaneRequest::kChoices: {
            int picked = v->m_option && v->m_option->m_n3 ? v->m_option->m_n3->selectedIndex() : 0;
            // No selected row answers as the first option, so the callback never gets a negative
            // index.
            if (cb) cb(picked < 0 ? 0 : picked);
            break;
        }
        default:
            // Windows and bubbles offer nothing to choose; their callback just learns that they
            // were dismissed.
            if (cb) cb(0);
            break;
    }
    ClosePane();
}

void GameRunUICtrl::ClosePane() {
    // Pop drops the answered request and returns true while another waits, which then takes its
    // place without a frame of free play between.
    if (panes_.Pop()) {
        SwitchDialog();
        return;
    }
    if (RunUI::UI_RunPanel* v = view(); v && v->m_c1) v->m_c1->SetSelectedIndex(0);
}

// ---------------------------------------------------------------- buttons

void GameRunUICtrl::FireClick() {
    // In free play, fire looks for an event to trigger, unless an animation is running. Bubbles
    // and windows close silently, while choices and number entry play the confirm sound.
    switch (PaneOf(view())) {
        case 0:
            if (!isAnimation() && manager_) manager_->CheckKayboardTriggerExecute();
            break;
        case 2:
        case 3:
            ClickDialog();
            break;
        case 1:
        case 4:
            GameTittleUICtrl::PlayConfirm();
            ClickDialog();
            break;
        default:
            break;
    }
}

void GameRunUICtrl::MenuClick() {
    // The menu stays shut during animations and while a pane waits for its answer.
    if (isAnimation() || PaneOf(view()) != 0) return;
    GameTittleUICtrl::PlayConfirm();
    OpenMenu();
}

void GameRunUICtrl::TriaClick() { ShortcutClick(0); }
void GameRunUICtrl::QuadClick() { ShortcutClick(1); }

void GameRunUICtrl::ShortcutClick(int index) {
    ArchiveModel* save = SingleData::archve.get();
    // Index 0 is the tri button and 1 the quad button; a save with fewer bindings ignores the
    // press.
    if (!save || index < 0 || static_cast<size_t>(index) >= save->btnsc.size()) return;
    const ButtonBind& b = save->btnsc[static_cast<size_t>(index)];
    // Type 2 uses the bound goods and type 1 attacks; another type does nothing.
    if (b.type == 2) {
        // Goods removed from the project since the binding was made do nothing.
        if (const GoodsModel* g = SingleData::GetGood(b.id); g && manager_) manager_->UseGood(*g);
        return;
    }
    if (b.type == 1 && manager_) manager_->PlayerAttack();
}

void GameRunUICtrl::MoveInput(InputType dir) {
    PlayerController* p = player.get();
    int pane = PaneOf(view());
    if (pane == 0) {
        // The hero polls whatever source it holds, so an animation takes the source away and the
        // first direction event afterwards gives it back.
        if (p) p->RegisterInput(isAnimation() ? nullptr : GameInputUICtrl::Inst());
        return;
    }
    // With a pane open the stick must not walk the hero; among the panes, just the choices use it.
    if (p) p->RegisterInput(nullptr);
    if (pane != 1) return;
    // NONE closes this guard as well. A hold begins with NONE, so its first step comes 0.3 s after
    // the touch.
    double now = eng::Engine::Get().time();
    if (now < timer) return;
    timer = now + kChoiceRepeat;
    RunUI::UI_RunPanel* v = view();
    ui::List* list = v && v->m_option ? v->m_option->m_n3 : nullptr;
    if (!list) return;
    GameTittleUICtrl::PlayCursor();
    int i = list->selectedIndex();
    // The selection stops at the first and last option instead of wrapping round.
    if ((dir == InputType::DOWN || dir == InputType::RIGHT) && i + 1 < list->numItems()) {
        list->SetSelectedIndex(i + 1);
        list->ScrollToView(i + 1);
    } else if ((dir == InputType::UP || dir == InputType::LEFT) && i > 0) {
        list->SetSelectedIndex(i - 1);
        list->ScrollToView(i - 1);
    }
}

// ---------------------------------------------------------------- hero info, timer, controls

void GameRunUICtrl::SetInfo(int level, const std::string& name, float hp) {
    SetLevel(level);
    SetName(name);
    SetHp(hp);
}

void GameRunUICtrl::SetHp(float hp) {
    if (RunUI::UI_RunPanel* v = view(); v && v->m_hp) v->m_hp->SetValue(hp);
}

void GameRunUICtrl::SetLevel(int level) {
    // Levels count from 0, so level 0 reads "lv.1". Widening before the addition keeps the largest
    // int from overflowing.
    if (RunUI::UI_RunPanel* v = view(); v && v->m_level)
        v->m_level->SetText("lv." + std::to_string(static_cast<long long>(level) + 1));
}

void GameRunUICtrl::SetName(const std::string& name) {
    if (RunUI::UI_RunPanel* v = view(); v && v->m_name) v->m_name->SetText(name);
}

void GameRunUICtrl::SetHideInfo() {
    eng::Log::Info("hide bar");
    RunUI::UI_RunPanel* v = view();
    if (!v) return;
    if (v->m_info) v->m_info->SetVisible(false);
    if (v->m_hppanel) v->m_hppanel->SetVisible(false);
}

void GameRunUICtrl::SetShowInfo() {
    RunUI::UI_RunPanel* v = view();
    if (!v) return;
    if (v->m_info) v->m_info->SetVisible(true);
    if (v->m_hppanel) v->m_hppanel->SetVisible(true);
}

void GameRunUICtrl::ShowTimer(const std::string& text) {
    if (RunUI::UI_RunPanel* v = view(); v && v->m_timer) {
        v->m_timer->SetText(text);
        v->m_timer->SetVisible(true);
    }
}

void GameRunUICtrl::HideTimer() {
    if (RunUI::UI_RunPanel* v = view(); v && v->m_timer) v->m_timer->SetVisible(false);
}

void GameRunUICtrl::ShowInput() {
    // Remembered because OnExit makes the panel visible for other screens; OnEnter applies this
    // value on return.
    showinput = true;
    GameInputUICtrl::Inst()->SetVisible(true);
}

void GameRunUICtrl::HideInput() {
    showinput = false;
    GameInputUICtrl::Inst()->SetVisible(false);
}

// ---------------------------------------------------------------- pictures and effects

void GameRunUICtrl::ShowImage(int id, const std::shared_ptr<eng::Texture>& texture, float x, float y, float sx,
                              float sy, eng::Vec2 pivot, float rotation) {
    effects_.pictures().ShowImage(id, texture, x, y, sx, sy, pivot, rotation);
}

void GameRunUICtrl::AniImage(int id, float x, float y, float sx, float sy, float seconds, eng::Vec2 pivot,
                             float rotation) {
    effects_.pictures().AniImage(id, x, y, sx, sy, seconds, pivot, rotation);
}

void GameRunUICtrl::HideImage(int id) { effects_.pictures().HideImage(id); }

void GameRunUICtrl::ShowImage(int id, const std::string& path, float x, float y, float sx, float sy, eng::Vec2 pivot,
                              float rotation) {
    effects_.pictures().ShowImage(id, path, x, y, sx, sy, pivot, rotation);
}

void GameRunUICtrl::SetColor(float r, float g, float b, float gray, int frames) {
    effects_.SetColor(r, g, b, gray, frames);
}

void GameRunUICtrl::SetFlash(float r, float g, float b, float power, int frames) {
    effects_.SetFlash(r, g, b, power, frames);
}

void GameRunUICtrl::PlayAnimation(int animationId, eng::Vec3 worldPos, int dir) {
    effects_.PlayAnimation(animationId, worldPos, dir);
}

// ---------------------------------------------------------------- messages and audio

// Stacked, not replacing each other: one reward can show several.
void GameRunUICtrl::Toast(const std::string& text) { PopupManager::ShowMessage(text, false); }

void GameRunUICtrl::FloatText(eng::Vec3 worldPos, const std::string& text, bool loss) {
    eng::Camera* cam = Cameras::main();
    UIRoot* root = UIRoot::Instance();
    // With no camera or popup layer there is nowhere to place the text, so it is dropped.
    if (!cam || !root || !root->PopupRoot()) return;
    const eng::Vec3 s = cam->WorldToScreenPoint({worldPos.x, worldPos.y, 0});
    // The same flip as in GetScreenPos, but into the popup layer's coordinates, which is where the
    // message is placed.
    const eng::Vec2 p = root->PopupRoot()->GlobalToLocal({s.x, cam->TargetSize().y - s.y});
    PopupManager::BouMessage(text, {p.x, p.y, 0}, loss);
}

void GameRunUICtrl::PlayBgm(const std::string& path) {
    // An empty path leaves the current music playing; silence takes a StopBgm call. The ambience
    // works the same way.
    if (!path.empty()) AudioExtend::PlayBGEx(MusicManager::Inst(), path);
}
void GameRunUICtrl::StopBgm() { AudioExtend::StopBgmEx(MusicManager::Inst()); }
void GameRunUICtrl::PlayEnv(const std::string& path) {
    if (!path.empty()) AudioExtend::PlayEnvEx(MusicManager::Inst(), path);
}
void GameRunUICtrl::StopEnv() { AudioExtend::StopEvnEx(MusicManager::Inst()); }
void GameRunUICtrl::PlayEffect(const std::string& path) {
    if (!path.empty()) AudioExtend::PlayEffEx(MusicManager::Inst(), path);
}

// ---------------------------------------------------------------- other screens

void GameRunUICtrl::OpenMenu() {
    SetRun(false);
    GameBaseUICtrl::PushScreen("GameMenuUICtrl");
}

void GameRunUICtrl::OpenSeve() {
    SetRun(false);
    // Wrapped in std::string because std::any keeps the exact type: a bare literal would be stored
    // as a char pointer, and a cast to std::string would fail. The text equals the menu's save
    // caption.
    GameBaseUICtrl::PushScreen("GameSaveUICtrl", std::any(std::string("存档")));
}

void GameRunUICtrl::OpenShop(const ShopModel& shop) {
    SetRun(false);
    // std::any holds its own copy, so the caller's shop need not outlive the call.
    GameBaseUICtrl::PushScreen("GameShopUICtrl", std::any(shop));
}

void GameRunUICtrl::OpenTitle() {
    SetRun(false);
    // Leaving the stack uncovers the screen below; no new title is pushed.
    RemoveFromParent();
}

void GameRunUICtrl::OpenFinsh() {
    SetRun(false);
    // Two defeats in one frame must not replace the screen twice.
    if (finishing_) return;
    // Set before the replacement, so a call arriving while it is under way is ignored too.
    finishing_ = true;
    GameBaseUICtrl::ReplaceScreen("GameFinshUICtrl");
}

void AllowGameScreensByName() {
    // The cast also accepts classes derived from the game base, so a new game screen needs no
    // entry of its own.
    BaseController::isForeignScreen = [](const State1_0::UState& s) {
        return dynamic_cast<const GameBaseUICtrl*>(&s) != nullptr;
    };
}

void RegisterGameRunScreen() {
    State1_0::UState::RegisterType<GameRunUICtrl>();
    // The map editor's run button opens the game's title by name.
    AllowGameScreensByName();
}
