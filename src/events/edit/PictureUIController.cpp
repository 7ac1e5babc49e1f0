/*
 * Edits one PictureModel, whose parm vector holds the operation in slot 0 and that operation's
 * arguments after it. OnInit takes the record, writes the open map to disk and opens its preview;
 * OnEnter switches from the main to the mini camera, and RefreshView fills the controls from the
 * slots. A page change by the user goes through StageChange, which clears the effects and sets the
 * sliders up for the new operation. ClickComfirm reads the controls back into the same slots and
 * leaves the record in data. OnExit gives the main camera back, while the preview lives until
 * OnDispose.
 */
#include "events/edit/PictureUIController.h"

#include <string>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/node.h"
#include "events/edit/EditRecord.h"
#include "events/edit/PictureCommandScreens.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_PicturePanel.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "world/camera/CameraController.h"
#include "world/effects/RenderScene.h"
#include "world/tiles/MapPreview.h"

namespace {

using Slider = EventEditor::UI_SliderInput;

// Clamps to the slider's current limits, so the result depends on the last Limit call: after
// Limit(s, 1, 9) a value of 12 reads as 9. A missing slider reads as 0.
int Read(const Slider* s) {
    if (!s) return 0;
    return FieldRead::ClampToInt(s->value, static_cast<int>(s->minValue), static_cast<int>(s->maxValue));
}
void Limit(Slider* s, int lo, int hi) {
    if (s) s->SetLimit(static_cast<float>(lo), static_cast<float>(hi));
}
void Set(Slider* s, int v) {
    if (s) s->SetValue(static_cast<float>(v));
}
// Turns a percentage into the fraction RenderScene is given: 50 becomes 0.5 and -100 becomes -1.
float Percent(const Slider* s) { return s ? s->value * 0.01f : 0.f; }
int Page(const ui::Controller* c) { return c ? c->selectedIndex() : 0; }

}  // namespace

PictureUIController::PictureUIController() = default;
PictureUIController::~PictureUIController() = default;

EventEditor::UI_PicturePanel* PictureUIController::view() const {
    return dynamic_cast<EventEditor::UI_PicturePanel*>(mview.get());
}

// ---- opening

void PictureUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_PicturePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    if (auto rec = EditRecord::Take<PictureModel>(data)) model_ = rec;
    if (!model_) model_ = std::make_shared<PictureModel>();
    // RefreshView and ClickComfirm index slots 0 to 5 without checks, so a shorter record is
    // padded here: one with three slots keeps them and gains three zeros.
    if (model_->parm.size() < 6) model_->parm.resize(6, 0);
    // The preview reads the map file, so what is being edited is written
    // first. Without an open map (nothing registered) there is neither.
    if (EventDataServer* map = DataManager::Inst().Find<EventDataServer>()) {
        if (!map->SaveData()) {
            eng::Log::Error("the open map could not be written before its preview");
            PopupManager::ShowMessage(kSaveFailed);
        }
        MapPreview::Hooks hooks;
        hooks.camera = [] { return Cameras::mini(); };
        hooks.setScaleLimit = [](float lo, float hi) { CameraController::Inst()->SetScaleLimit(lo, hi); };
        // Config::MapPath wins when set; the open map's own path is the fallback.
        tilemapmanager_ = MapPreview::Open(Config::MapPath.empty() ? map->path : Config::MapPath, std::move(hooks));
        // The camera command picks no cell.
        if (tilemapmanager_) tilemapmanager_->SetOperate(false);
    }
    WireControls();
}

void PictureUIController::WireControls() {
    EventEditor::UI_PicturePanel* v = view();
    if (!v) {
        eng::Log::Error("the screen command's panel cannot be built");
        return;
    }
    if (v->m_scaleLevel) v->m_scaleLevel->AddListener(ui::Ev::Changed, this, &PictureUIController::ScaleChange);
    if (v->m_c1) v->m_c1->AddListener(ui::Ev::Changed, this, &PictureUIController::StageChange);
    if (v->m_c2) v->m_c2->AddListener(ui::Ev::Changed, this, &PictureUIController::ShowTarget);
    // A tab tap selects a page of m_c1 with notification, so it also reaches StageChange through
    // the listener added above.
    PictureTabs::Bind(v->m_n18, v->m_c1);
    if (v->m_eventID) {
        ComboFill fill = SingleData::InitEventDropBox(true);
        v->m_eventID->SetItems(fill.texts);
        v->m_eventID->SetValues(fill.values);
    }
    // Starting ranges only: RefreshView and StageChange set the limits of the first four sliders
    // again to suit the operation, while slider5 keeps 0 to 200 throughout.
    for (Slider* s : {v->m_slider1, v->m_slider2, v->m_slider3})
        if (s) s->Init(-100, 100, "#0");
    if (v->m_slider4) v->m_slider4->Init(0, 100, "#0");
    if (v->m_slider5) v->m_slider5->Init(0, 200, "#0");
    if (v->m_xInput && v->m_xInput->m_title) v->m_xInput->m_title->SetPrompt("X");
    if (v->m_yInput && v->m_yInput->m_title) v->m_yInput->m_title->SetPrompt("Y");
}

// Order matters: the RenderScene has to sit on the mini camera's node before RefreshView runs,
// because SetColor and SetFlash do nothing without it and a stored tint would not show.
void PictureUIController::OnEnter() {
    if (ui::Stage::Exists()) {
        ui::Stage::Get().AddListener(ui::Ev::TouchBegin, this, &PictureUIController::CancelOperateMap);
        ui::Stage::Get().AddListener(ui::Ev::TouchEnd, this, &PictureUIController::OperateMap);
    }
    if (eng::Camera* main = Cameras::main()) main->SetEnabled(false);
    eng::Camera* mini = Cameras::mini();
    if (mini) mini->SetEnabled(true);
    Cameras::ResetMini();
    CameraController::Inst()->SetCamera(mini);
    if (!renderscene_ && mini) renderscene_ = eng::Handle<RenderScene>(mini->node()->AddComponent<RenderScene>());
    entered_ = true;
    BaseController::OnEnter();
    RefreshView();
}

void PictureUIController::OnExit() {
    if (ui::Stage::Exists()) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchBegin, this, &PictureUIController::CancelOperateMap);
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, this, &PictureUIController::OperateMap);
    }
    // The cameras are swapped back only after a matching OnEnter, so an exit without one leaves
    // them alone.
    if (entered_) {
        if (eng::Camera* mini = Cameras::mini()) mini->SetEnabled(false);
        eng::Camera* main = Cameras::main();
        if (main) main->SetEnabled(true);
        CameraController::Inst()->SetCamera(main);
        entered_ = false;
    }
    // The effect sits on the mini camera's node, not on this screen, so it has to be removed by
    // hand. The emptied handle lets the next OnEnter add a new one.
    if (RenderScene* r = renderscene_.get()) eng::Node::DestroyComponent(r);
    renderscene_ = {};
    BaseController::OnExit();
}

// The preview is freed here and not in OnExit, so it survives the screen being left and entered
// again.
void PictureUIController::OnDispose() {
    if (tilemapmanager_) tilemapmanager_->Dispose();
    tilemapmanager_.reset();
    BaseController::OnDispose();
}

// ---- showing

void PictureUIController::SetMiniSize(float size) {
    if (eng::Camera* mini = Cameras::mini()) mini->orthographicSize = size;
}

// Clears the handlers of all four sliders before adding one, so an old operation's handler cannot
// keep driving the preview. The new handler goes to the sliders from index first on: first = 1
// would leave slider1 without one. A null handler only clears, as shake needs.
void PictureUIController::SetHandlers(void (PictureUIController::*handler)(), int first) {
    EventEditor::UI_PicturePanel* v = view();
    if (!v) return;
    Slider* sliders[4] = {v->m_slider1, v->m_slider2, v->m_slider3, v->m_slider4};
    for (int i = 0; i < 4; ++i) {
        Slider* s = sliders[i];
        if (!s) continue;
        s->ValueChange.Clear();
        if (handler && i >= first) s->ValueChange.Add(this, handler);
    }
}

// Must also be called after a silent page selection, since that does not reach the m_c2 listener;
// RefreshView and StageChange both end with it.
void PictureUIController::ShowTarget() {
    EventEditor::UI_PicturePanel* v = view();
    if (!v) return;
    // The event choice serves following and, on the move page, moving to an
    // event; the point fields only moving to a point.
    const bool move = Page(v->m_c1) == kMove;
    const bool event = !move || Page(v->m_c2) == 0;
    if (v->m_eventID) v->m_eventID->SetVisible(event);
    if (v->m_n22) v->m_n22->SetVisible(event);
    for (ui::Object* o : {static_cast<ui::Object*>(v->m_xInput), static_cast<ui::Object*>(v->m_yInput),
                          static_cast<ui::Object*>(v->m_n13)})
        if (o) o->SetVisible(move);
}

// Loads the stored record into the controls. The meaning of a slot depends on the operation: slot
// 1 is a level for zoom, an event id or -2 for move, and slider1's value for tint.
void PictureUIController::RefreshView() {
    EventEditor::UI_PicturePanel* v = view();
    if (!v || !model_) return;
    ResetFlash();
    ResetColor();
    if (Page(v->m_c1) != kMove) SetMiniSize(kPlainSize);
    const std::vector<int>& p = model_->parm;
    const int op = p[0];
    if (v->m_c1) {
        // Silent, because a notified change would run StageChange, which prepares a freshly chosen
        // operation and not a stored one. The tab row then needs its own Sync.
        v->m_c1->SetSelectedIndexSilently(op);
        PictureTabs::Sync(v->m_n18, v->m_c1);
    }
    Set(v->m_slider5, p[5]);
    // The event combo shows the stored event only where the slot is one.
    if (v->m_eventID) v->m_eventID->SetValue(std::to_string(op == kFollow || (op == kMove && p[1] != -2) ? p[1] : 0));
    switch (op) {
        case kZoom:
            if (v->m_scaleLevel) v->m_scaleLevel->SetValue(std::to_string(p[1]));
            // Level 1, for example, previews at size 9; a level outside 0 to 2 has no table entry
            // and leaves the size alone.
            if (p[1] >= 0 && p[1] < 3) SetMiniSize(static_cast<float>(kPreviewScaleLevel[static_cast<size_t>(p[1])]));
            if (v->m_waitRadio) v->m_waitRadio->SetSelected(p[4] != 0);
            break;
        case kMove:
            if (v->m_c2) v->m_c2->SetSelectedIndexSilently(p[1] == -2 ? 1 : 0);
            if (p[1] == -2) {
                if (v->m_xInput) v->m_xInput->SetText(std::to_string(p[2]));
                if (v->m_yInput) v->m_yInput->SetText(std::to_string(p[3]));
            }
            if (v->m_waitRadio) v->m_waitRadio->SetSelected(p[4] != 0);
            break;
        case kTint:
            // Limits are set before values so that each value meets this operation's range: a
            // stored -40 would not fit the 0 to 100 that flash leaves behind.
            Limit(v->m_slider1, -100, 100);
            Limit(v->m_slider2, -100, 100);
            Limit(v->m_slider3, -100, 100);
            Limit(v->m_slider4, 0, 100);
            SetHandlers(&PictureUIController::SetColor, 0);
            Set(v->m_slider1, p[1]);
            Set(v->m_slider2, p[2]);
            Set(v->m_slider3, p[3]);
            Set(v->m_slider4, p[4]);
            SetColor();
            break;
        case kFlash:
            for (Slider* s : {v->m_slider1, v->m_slider2, v->m_slider3, v->m_slider4}) Limit(s, 0, 100);
            SetHandlers(&PictureUIController::SetFlash, 0);
            Set(v->m_slider1, p[1]);
            Set(v->m_slider2, p[2]);
            Set(v->m_slider3, p[3]);
            Set(v->m_slider4, p[4]);
            SetFlash();
            break;
        case kShake:
            // Slider1 has no part in shake: it is not loaded here and ClickComfirm does not write
            // it, so slot 1 keeps its stored number.
            Limit(v->m_slider2, 1, 9);
            Limit(v->m_slider3, 1, 9);
            Limit(v->m_slider4, 0, 3);
            SetHandlers(nullptr, 0);
            Set(v->m_slider2, p[2]);
            Set(v->m_slider3, p[3]);
            Set(v->m_slider4, p[4]);
            break;
        default: break;
    }
    ShowTarget();
}

// Starts tint, flash and shake from zero instead of carrying over the old operation's numbers,
// which mean something else there. The record itself is untouched until ClickComfirm.
void PictureUIController::StageChange() {
    EventEditor::UI_PicturePanel* v = view();
    if (!v) return;
    ResetFlash();
    ResetColor();
    const int page = Page(v->m_c1);
    if (page != kMove) SetMiniSize(kPlainSize);
    Slider* s[4] = {v->m_slider1, v->m_slider2, v->m_slider3, v->m_slider4};
    switch (page) {
        case kTint:
            for (int i = 0; i < 3; ++i) Limit(s[i], -100, 100);
            Limit(s[3], 0, 100);
            for (Slider* x : s) Set(x, 0);
            SetHandlers(&PictureUIController::SetColor, 0);
            break;
        case kFlash:
            for (Slider* x : s) Limit(x, 0, 100);
            for (Slider* x : s) Set(x, 0);
            SetHandlers(&PictureUIController::SetFlash, 0);
            break;
        case kShake:
            Limit(s[1], 1, 9);
            Limit(s[2], 1, 9);
            Limit(s[3], 0, 3);
            // Zero shows as each field's minimum: 1, 1 and 0.
            for (int i = 1; i < 4; ++i) Set(s[i], 0);
            SetHandlers(nullptr, 0);
            break;
        default: break;
    }
    ShowTarget();
}

void PictureUIController::ScaleChange() {
    EventEditor::UI_PicturePanel* v = view();
    // Without a panel or a readable level the preview keeps its size; level 2 gives 14.
    std::optional<int> level = v ? FieldRead::ComboInt(v->m_scaleLevel) : std::nullopt;
    if (level && *level >= 0 && *level < 3) SetMiniSize(static_cast<float>(kPreviewScaleLevel[static_cast<size_t>(*level)]));
}

void PictureUIController::SetColor() {
    EventEditor::UI_PicturePanel* v = view();
    RenderScene* r = renderscene_.get();
    if (v && r) r->SetColor(Percent(v->m_slider1), Percent(v->m_slider2), Percent(v->m_slider3), Percent(v->m_slider4));
}

void PictureUIController::SetFlash() {
    EventEditor::UI_PicturePanel* v = view();
    RenderScene* r = renderscene_.get();
    if (v && r) r->SetFlash(Percent(v->m_slider1), Percent(v->m_slider2), Percent(v->m_slider3), Percent(v->m_slider4));
}

void PictureUIController::ResetColor() {
    if (RenderScene* r = renderscene_.get()) r->SetColor(0, 0, 0, 0);
}

void PictureUIController::ResetFlash() {
    if (RenderScene* r = renderscene_.get()) r->SetFlash(0, 0, 0, 0);
}

void PictureUIController::CancelOperateMap() {
    // A touch on the panel must not drag the preview under it.
    if (CameraController::PointerOverUI()) CameraController::Inst()->SetEnabled(false);
}

// Runs at every touch end the stage reports, so a drag started on the panel blocks the camera only
// until the finger lifts.
void PictureUIController::OperateMap() { CameraController::Inst()->SetEnabled(true); }

// ---- confirming

void PictureUIController::ClickComfirm() {
    EventEditor::UI_PicturePanel* v = view();
    if (!v || !model_) return;
    std::vector<int>& p = model_->parm;
    const int op = Page(v->m_c1);
    p[0] = op;
    p[5] = Read(v->m_slider5);
    auto event = [&] {
        // An event that was removed keeps the stored id.
        if (auto id = FieldRead::ComboInt(v->m_eventID)) p[1] = *id;
    };
    switch (op) {
        case kFollow: event(); break;
        case kZoom:
            if (auto level = FieldRead::ComboInt(v->m_scaleLevel)) p[1] = *level;
            p[4] = v->m_waitRadio && v->m_waitRadio->selected() ? 1 : 0;
            break;
        case kMove:
            if (Page(v->m_c2) == 1) {
                std::optional<int> x = FieldRead::Whole(v->m_xInput ? v->m_xInput->text() : "");
                std::optional<int> y = FieldRead::Whole(v->m_yInput ? v->m_yInput->text() : "");
                // Both fields must parse before slots 1 to 3 change; otherwise a message shows and
                // the screen stays open.
                if (!x || !y) {
                    PopupManager::ShowMessage(kBadNumber);
                    return;
                }
                // -2 in slot 1 marks a move to a point and tells RefreshView to read x and y from
                // slots 2 and 3.
                p[1] = -2;
                p[2] = *x;
                p[3] = *y;
            } else {
                event();
            }
            p[4] = v->m_waitRadio && v->m_waitRadio->selected() ? 1 : 0;
            break;
        case kTint:
        case kFlash:
            // Tint and flash share slots 1 to 4; only the slider limits differ, and Read clamps to
            // those, so flash cannot store a negative number.
            p[1] = Read(v->m_slider1);
            p[2] = Read(v->m_slider2);
            p[3] = Read(v->m_slider3);
            p[4] = Read(v->m_slider4);
            break;
        case kShake:
            p[2] = Read(v->m_slider2);
            p[3] = Read(v->m_slider3);
            p[4] = Read(v->m_slider4);
            break;
        default: break;
    }
    data = EditRecord::Answer(model_);
    RemoveFromParent();
}
