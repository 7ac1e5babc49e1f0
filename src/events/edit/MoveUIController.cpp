/*
 * Edits one move command: its target, its wait and loop flags and its list of steps. Palette taps,
 * the speed and frequency list and the jump pop-up all end in Insert, which changes the model's
 * list, then redraws the rows and the route. Steps change in the model at once, whereas target,
 * wait and loop stay in the widgets until ClickComfirm copies them over. The map preview exists
 * only for local events; without it the route methods do nothing. OnEnter and OnExit pair up the
 * stage listeners and the camera switch, and OnDispose releases the preview and the drawn route.
 */
#include "events/edit/MoveUIController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/commands/list_text.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/servers/event_data_server.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/edit/EditRecord.h"
#include "events/edit/MovePreviewCamera.h"
#include "events/screens/EventEditorUIController.h"
#include "shell/ui/Cameras.h"
#include "shell/ui/FieldRead.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_JumpMove.h"
#include "ui_bindings/editor/UI_MoveIcon.h"
#include "ui_bindings/editor/UI_MoveItem.h"
#include "ui_bindings/editor/UI_MovePanel.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "world/camera/CameraController.h"
#include "world/tiles/MapPreview.h"

namespace {

// Rows come as move items with a title field or as plain buttons; a row of another kind is left as
// it is.
void SetRowTitle(ui::Object* row, const std::string& text) {
    if (auto* r = dynamic_cast<EventEditor::UI_MoveItem*>(row); r && r->m_title) r->m_title->SetText(text);
    else if (auto* b = dynamic_cast<ui::Button*>(row)) b->SetTitle(text);
}


// The cell of the event the page editor under this screen edits (the
// route's "this event"), or -1 when no page editor is open.
int EditedEventCell() {
    State1_0::StateManager* nav = State1_0::StateManager::Instance();
    State1_0::UStateStack* stack = nav ? nav->stack() : nullptr;
    if (!stack) return -1;
    const std::vector<State1_0::UState*> screens = stack->children();
    // Searched from the last child back, so with several page editors on the stack the one added
    // last wins.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (auto* e = dynamic_cast<EventEditorUIController*>(*it)) return e->event().Pos;
    return -1;
}

}  // namespace

// The three pop-up buttons sit between the code buttons, so the shift grows with the position.
// Positions 5 to 8 give codes 4 to 7, 10 to 13 give 8 to 11, 15 to 18 give 12 to 15, and 20 and 21
// give 16 and 17. Position 14 is out of line and gives 18. Moving a button means changing these
// ranges together with the three button constants.
int MoveUIController::PaletteCode(int p) {
    if (p < 0 || p >= kPaletteSize) return -1;
    if (p == kSpeedButton || p == kFrequencyButton || p == kJumpButton) return -1;
    if (p <= 3) return p;
    if (p <= 8) return p - 1;
    if (p <= 13) return p - 2;
    if (p == 14) return 18;
    if (p <= 18) return p - 3;
    return p - 4;
}

// The pop-up buttons have no code to insert, so they borrow an icon: 19 + 2 = 21 for speed and 24
// + 2 = 26 for frequency. Positions outside the palette yield -1, for which IconURL returns an
// empty string.
int MoveUIController::PaletteIcon(int p) {
    if (p == kSpeedButton) return kSpeedStart + 2;
    if (p == kFrequencyButton) return kFrequencyStart + 2;
    if (p == kJumpButton) return JumpItemModel::kCode;
    return PaletteCode(p);
}

std::string MoveUIController::IconURL(int code) {
    // Codes are padded to two digits, so 7 becomes "07"; the jump's code is the highest one with
    // an icon.
    if (code < 0 || code > JumpItemModel::kCode) return "";
    // Image items "move_0" .. "move_29", ids zmv00 .. zmv29.
    return std::string("ui://glvlvwg8zmv") + (code < 10 ? "0" : "") + std::to_string(code);
}

EventEditor::UI_MovePanel* MoveUIController::view() const {
    return dynamic_cast<EventEditor::UI_MovePanel*>(mview.get());
}

// ---- opening

void MoveUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_MovePanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    model_ = EditRecord::Take<MoveModel>(data);
    if (!model_) model_ = std::make_shared<MoveModel>();
    // A route from an old or hand-edited file may lack its closing add row;
    // inserting before the selection needs one.
    EnsureEndsWithAdd(model_->moveList);
    if (const auto* server = DataManager::Inst().Find<CommandDataServer>())
        currentEventType = server->CurrentEventType;

    EventEditor::UI_MovePanel* v = view();
    if (!v) {
        eng::Log::Error("the route editor's panel cannot be built");
        return;
    }
    // Filled before Wire attaches the Changed listener, so setting the stored target here cannot
    // reach OnTargetChanged while the preview is still missing.
    InitComboBox();
    if (ui::List* l = v->m_eventList) {
        l->itemRenderer = [this](int i, ui::Object* row) { RenderEventItem(i, row); };
        l->SetVirtual();
    }
    // Selects the closing add row, so the first steps inserted go to the end of the route.
    RefreshRows(static_cast<int>(model_->moveList.size()) - 1);
    if (v->m_waitover) v->m_waitover->SetSelected(model_->wait == 1);
    if (v->m_loop) v->m_loop->SetSelected(model_->loop == 1);
    Wire();

    if (currentEventType == CommandDataServer::EventType::Local) {
        // The preview is built from the file, so the map is written first.
        if (auto* events = DataManager::Inst().Find<EventDataServer>()) {
            if (!events->SaveData()) PopupManager::ShowMessage(kSaveFailed);
        }
        tilemapmanager = MapPreview::Open(Config::MapPath, MovePreviewCamera::Hooks());
        if (MapPreview* m = tilemapmanager.get())
            m->SetEventClick([this](int type, int index) { ClickCell(type, index); });
    }
    if (v->m_c2) v->m_c2->SetSelectedIndex(tilemapmanager ? 0 : 1);
    // Must come after the preview is opened, because KnownStart needs the map's size and returns
    // -1 without a preview.
    routeStart_ = KnownStart();
    RefreshRoute();
}

void MoveUIController::Wire() {
    EventEditor::UI_MovePanel* v = view();
    if (ui::List* p = v->m_movelist) {
        p->itemRenderer = [this](int i, ui::Object* row) { RenderButtonItem(i, row); };
        p->selectionMode = ui::ListSelection::None;
        p->SetNumItems(kPaletteSize);
        p->AddListener(ui::Ev::ClickItem, this, &MoveUIController::OnPaletteTap);
    }
    if (ui::List* d = v->m_drop) {
        // Reads startindex each time a row is drawn, so one list serves both speeds (19 to 23) and
        // frequencies (24 to 28).
        d->itemRenderer = [this](int i, ui::Object* row) {
            SetRowTitle(row, std::string(EventConst::MoveString[static_cast<size_t>(startindex + i)]));
        };
        d->selectionMode = ui::ListSelection::None;
        d->SetNumItems(kDropRows);
        d->AddListener(ui::Ev::ClickItem, this, &MoveUIController::OnDropTap);
        d->SetVisible(false);
    }
    if (EventEditor::UI_JumpMove* j = v->m_jumppop) {
        if (j->m_confirm) j->m_confirm->AddListener(ui::Ev::Click, this, &MoveUIController::Sumbit);
        for (EventEditor::UI_SliderInput* s : {j->m_x, j->m_y}) {
            if (!s) continue;
            s->Init(-kJumpLimit, kJumpLimit, "#0");
            s->SetValue(0);
        }
        j->SetVisible(false);
    }
    if (v->m_delete) v->m_delete->AddListener(ui::Ev::Click, this, &MoveUIController::DeleteClick);
    if (v->m_eventID) v->m_eventID->AddListener(ui::Ev::Changed, this, &MoveUIController::OnTargetChanged);
}

// The box works with strings, so the target id is matched by its decimal text. The model itself is
// not changed here.
void MoveUIController::InitComboBox() {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_eventID) return;
    ComboFill fill = SingleData::InitEventDropBox(true);
    v->m_eventID->SetItems(fill.texts);
    v->m_eventID->SetValues(fill.values);
    v->m_eventID->SetValue(std::to_string(model_->targetID));
}

void MoveUIController::OnEnter() {
    BaseController::OnEnter();
    // The flag keeps the stage listeners from being added twice if the screen is entered again
    // without an exit; OnExit removes them under the same flag.
    if (!listening_) {
        ui::Stage::Get().AddListener(ui::Ev::TouchBegin, this, &MoveUIController::CancelOperateMap);
        ui::Stage::Get().AddListener(ui::Ev::TouchEnd, this, &MoveUIController::OperateMap);
        listening_ = true;
    }
    // Comes before the centring below, because Show resets the mini camera and would undo a
    // position set earlier.
    MovePreviewCamera::Show();
    // The route's start in the middle of the band.
    if (eng::Camera* mini = Cameras::mini(); mini && tilemapmanager && routeStart_ >= 0) {
        eng::Rect r = MoveRoute::CellRect(routeStart_, tilemapmanager->Width());
        mini->node()->position.x = r.x + 0.5f;
        mini->node()->position.y = r.y + 0.5f;
    }
    // Rows run downwards from y 0, so a map 20 wide and 15 high limits the camera to x 0 to 20 and
    // y -15 to 0.
    if (CameraController* c = CameraController::Inst(); c && tilemapmanager)
        c->SetPosLimit({0, static_cast<float>(-tilemapmanager->Height()), 0},
                       {static_cast<float>(tilemapmanager->Width()), 0, 0});
    if (MapPreview* m = tilemapmanager.get()) m->SetOperate(true);
}

void MoveUIController::OnExit() {
    if (listening_) {
        ui::Stage::Get().RemoveListener(ui::Ev::TouchBegin, this, &MoveUIController::CancelOperateMap);
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, this, &MoveUIController::OperateMap);
        listening_ = false;
    }
    ReturnPopups();
    if (MapPreview* m = tilemapmanager.get()) m->SetOperate(false);
    MovePreviewCamera::Hide();
    BaseController::OnExit();
}

// The route is drawn on a node of its own, not one held by the preview, so it has to be cleared
// separately.
void MoveUIController::OnDispose() {
    if (tilemapmanager) tilemapmanager->Dispose();
    tilemapmanager.reset();
    route_.Clear();
    BaseController::OnDispose();
}

// ---- the route's rows

void MoveUIController::RenderEventItem(int index, ui::Object* row) {
    if (!model_ || index < 0 || static_cast<size_t>(index) >= model_->moveList.size()) return;
    const CommandPtr& c = model_->moveList[static_cast<size_t>(index)];
    SetRowTitle(row, c ? ListText(*c, ProjectNames()) : std::string());
}

// Sets the row count from the model before selecting, and clamps the wanted row into the list. The
// inner max keeps the upper bound at 0 for an empty list, since std::clamp needs a low bound no
// greater than the high one.
void MoveUIController::RefreshRows(int select) {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_eventList || !model_) return;
    ui::List* l = v->m_eventList;
    l->SetNumItems(static_cast<int>(model_->moveList.size()));
    const int last = static_cast<int>(model_->moveList.size()) - 1;
    l->AddSelection(std::clamp(select, 0, std::max(last, 0)), true);
}

// Puts the step in front of the selected row. It relies on the list holding at least its add row,
// which OnInit sees to, because the fallback position is size - 1.
void MoveUIController::Insert(CommandPtr step) {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_eventList || !model_ || !step) return;
    int at = v->m_eventList->selectedIndex();
    const int size = static_cast<int>(model_->moveList.size());
    // Without a selection the step goes before the closing add row.
    if (at < 0 || at >= size) at = size - 1;
    step->layer = 0;
    model_->moveList.insert(model_->moveList.begin() + at, std::move(step));
    // The row that was selected has moved down by one and stays selected, so repeated inserts keep
    // their order. With A, B and the add row and B selected at 1, inserting C gives A, C, B, and
    // row 2 is B again.
    RefreshRows(at + 1);
    RefreshRoute();
}

void MoveUIController::DeleteClick() {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_eventList || !model_) return;
    const int at = v->m_eventList->selectedIndex();
    const int size = static_cast<int>(model_->moveList.size());
    // The add row cannot be deleted, as Insert needs it as the place to append before.
    if (at < 0 || at >= size || dynamic_cast<const AddModel*>(model_->moveList[static_cast<size_t>(at)].get())) {
        PopupManager::ShowMessage(kNothingToDelete);
        return;
    }
    model_->moveList.erase(model_->moveList.begin() + at);
    // The selection moves to the row above, so repeated deletes work backwards through the route;
    // deleting row 0 selects the new row 0.
    RefreshRows(std::max(at - 1, 0));
    RefreshRoute();
}

// ---- the palette and its pop-ups

void MoveUIController::RenderButtonItem(int index, ui::Object* row) {
    const int code = PaletteIcon(index);
    if (auto* b = dynamic_cast<EventEditor::UI_MoveIcon*>(row)) {
        if (b->m_icon) b->m_icon->SetURL(IconURL(code));
        return;
    }
    // Rows that are not icon buttons show the text of the same code. The check covers -1 and codes
    // past the end of the string table.
    if (code >= 0 && code < static_cast<int>(EventConst::MoveString.size()))
        SetRowTitle(row, std::string(EventConst::MoveString[static_cast<size_t>(code)]));
}

// The event carries the tapped row object, which is turned back into a palette position for
// ClickCommand.
void MoveUIController::OnPaletteTap(ui::EventContext& e) {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_movelist) return;
    const auto* row = e.DataAs<ui::Object*>();
    if (!row || !*row) return;
    ClickCommand(v->m_movelist->RowIndexOf(*row));
}

void MoveUIController::OnDropTap(ui::EventContext& e) {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_drop) return;
    const auto* row = e.DataAs<ui::Object*>();
    if (!row || !*row) return;
    ClickDrop(v->m_drop->RowIndexOf(*row));
}

void MoveUIController::ClickCommand(int p) {
    EventEditor::UI_MovePanel* v = view();
    if (!v || p < 0 || p >= kPaletteSize) return;
    ui::Object* button = v->m_movelist ? v->m_movelist->GetRowAt(p) : nullptr;
    if (p == kSpeedButton || p == kFrequencyButton) {
        // Set before the list is refreshed and shown, since the row renderer and later ClickDrop
        // both count from it.
        startindex = p == kSpeedButton ? kSpeedStart : kFrequencyStart;
        if (v->m_drop) v->m_drop->RefreshVirtualList();
        TogglePopupAbove(v->m_drop, button, &MoveUIController::HideList);
        return;
    }
    if (p == kJumpButton) {
        TogglePopupAbove(v->m_jumppop, button, &MoveUIController::HidePop);
        return;
    }
    Insert(MakeCommand<MoveItemModel>(PaletteCode(p)));
}

// A tap while the pop-up is open closes it. Otherwise it is shown and given a listener that runs
// the hide method once it leaves the stage, so hiding it by another way ends there too.
void MoveUIController::TogglePopupAbove(ui::Object* popup, ui::Object* target,
                                        void (MoveUIController::*hide)()) {
    if (!popup) return;
    ui::Root* root = ui::Root::Get();
    if (root->IsPopup(popup)) {
        root->HidePopup(popup);
        return;
    }
    popup->SetVisible(true);
    root->ShowPopup(popup, target, false);
    // After the move into the pop-up layer, which takes it off the panel.
    popup->AddListener(ui::Ev::RemovedFromStage, this, hide);
}

// Takes its own listener off again, as the next opening adds a new one. HidePop does the same for
// the jump pop-up.
void MoveUIController::HideList() {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_drop) return;
    v->m_drop->SetVisible(false);
    v->m_drop->RemoveListener(ui::Ev::RemovedFromStage, this, &MoveUIController::HideList);
}

void MoveUIController::HidePop() {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_jumppop) return;
    v->m_jumppop->SetVisible(false);
    v->m_jumppop->RemoveListener(ui::Ev::RemovedFromStage, this, &MoveUIController::HidePop);
}

void MoveUIController::ReturnPopups() {
    // A pop-up lives in the root's pop-up layer while shown; it goes back
    // into the panel so that it leaves with it.
    EventEditor::UI_MovePanel* v = view();
    if (!v) return;
    for (ui::Object* p : {static_cast<ui::Object*>(v->m_drop), static_cast<ui::Object*>(v->m_jumppop)}) {
        if (!p) continue;
        if (ui::Root::Get()->IsPopup(p)) ui::Root::Get()->HidePopup(p);
        // Checked apart from the pop-up test, because a pop-up that is already hidden may still be
        // outside the panel.
        if (p->parent() != v) {
            p->SetVisible(false);
            v->AddChild(p);
        }
    }
}

void MoveUIController::ClickDrop(int r) {
    EventEditor::UI_MovePanel* v = view();
    if (!v || r < 0 || r >= kDropRows) return;
    if (v->m_drop && ui::Root::Get()->IsPopup(v->m_drop)) ui::Root::Get()->HidePopup(v->m_drop);
    // The row is an offset from the list's first code: row 2 of the frequency list inserts 24 + 2
    // = 26.
    Insert(MakeCommand<MoveItemModel>(startindex + r));
}

void MoveUIController::Sumbit() {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !v->m_jumppop) return;
    EventEditor::UI_JumpMove* j = v->m_jumppop;
    if (ui::Root::Get()->IsPopup(j)) ui::Root::Get()->HidePopup(j);
    // Whole cells, cut towards zero, within the fields' limits.
    auto cells = [](const EventEditor::UI_SliderInput* s) {
        // 2.7 becomes 2 and -2.7 becomes -2; a missing field counts as 0. A jump of 0, 0 is still
        // inserted, and the trace adds no cell for it.
        return s ? FieldRead::ClampToInt(std::trunc(static_cast<double>(s->value)), -kJumpLimit, kJumpLimit) : 0;
    };
    Insert(MakeCommand<JumpItemModel>(cells(j->m_x), cells(j->m_y)));
}

// ---- the map

void MoveUIController::CancelOperateMap() {
    // Dragging a widget must not pan the preview.
    if (!CameraController::PointerOverUI()) return;
    if (CameraController* c = CameraController::Inst()) c->SetEnabled(false);
}

// Enables the controller wherever the touch ends, so a drag that began on a widget and ended over
// the map does not leave panning off.
void MoveUIController::OperateMap() {
    if (CameraController* c = CameraController::Inst()) c->SetEnabled(true);
}

// Moves only the start of the drawing; the model is untouched, and choosing another target
// replaces the tapped cell.
void MoveUIController::ClickCell(int /*clicktype*/, int index) {
    eng::Log::Info("route start " + std::to_string(index));
    routeStart_ = index;
    RefreshRoute();
}

int MoveUIController::KnownStart() const {
    EventDataServer* events = DataManager::Inst().Find<EventDataServer>();
    if (!events || !tilemapmanager) return -1;
    const int w = tilemapmanager->Width(), h = tilemapmanager->Height();
    int target = model_ ? model_->targetID : -1;
    // The box is asked first because the model keeps the old target until confirm; the stored id
    // serves when the box gives no number.
    if (EventEditor::UI_MovePanel* v = view()) target = FieldRead::ComboInt(v->m_eventID).value_or(target);
    int cell = -1;
    // A negative target is the event being edited, a positive one is an event id looked up on this
    // map, and 0 uses the system's start position if its start map is this one.
    if (target < 0) {
        cell = EditedEventCell();
    } else if (target > 0) {
        for (const MapElementModel& e : events->eventList())
            if (e.Id == target) cell = e.Pos;
    } else if (target == 0 && SingleData::system && SingleData::system->StartMapID == events->Data().MapID) {
        cell = SingleData::system->StartPos;
    }
    // Unknown (an event of another map, the hero off this map): the middle
    // of the map until the person taps a cell.
    if (cell < 0 || cell >= w * h) cell = (h / 2) * w + w / 2;
    return cell;
}

void MoveUIController::OnTargetChanged() {
    routeStart_ = KnownStart();
    RefreshRoute();
}

// Traces the whole route anew after each change, as one step can alter the facing and position of
// those after it.
void MoveUIController::RefreshRoute() {
    MapPreview* m = tilemapmanager.get();
    if (!m || !model_) return;
    route_.Show(Cameras::minilayer, MoveRoute::Trace(routeStart_, m->Width(), m->Height(), model_->moveList),
                m->Width());
}

// ---- leaving

void MoveUIController::ClickComfirm() {
    EventEditor::UI_MovePanel* v = view();
    if (!v || !model_) return;
    // The closing add row counts as one entry, so fewer than two means there is no real step.
    if (model_->moveList.size() < 2) {
        PopupManager::ShowMessage(kNoSteps);
        return;
    }
    // An id naming a removed event keeps the stored target.
    if (std::optional<int> t = FieldRead::ComboInt(v->m_eventID)) model_->targetID = *t;
    model_->wait = v->m_waitover && v->m_waitover->selected() ? 1 : 0;
    model_->loop = v->m_loop && v->m_loop->selected() ? 1 : 0;
    // The answer is stored before the screen is removed, so data already holds it during whatever
    // leaving sets off.
    data = EditRecord::Answer(model_);
    RemoveFromParent();
}
