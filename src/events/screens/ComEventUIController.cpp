/*
 * Shows the common events as numbered rows and ties the selected one to a name box, a trigger
 * combo box, a switch button and the command list. lastIndex names the event whose values the
 * controls hold, so RefreshData has to run before it moves and RefreshView after. The name and the
 * trigger are stored by their own listeners, while a picked switch waits on its button until
 * RefreshData collects it. The command list points straight into an element of list_, so that
 * vector must not reallocate and a shown event must leave the view before it is removed.
 */
#include "events/screens/ComEventUIController.h"

#include <cstdio>

#include "data/commands/command_data_server.h"
#include "data/core/data_manager.h"
#include "data/event_const.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "events/list/CommandListView.h"
#include "events/screens/EventEditorUIController.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_ComEventPanel.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_Input.h"
#include "ui_bindings/editor/UI_RedBtn.h"
#include "ui_bindings/editor/UI_MoreBar.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"
#include "world/sections/MoreListController.h"
#include "world/payloads/NamePickInfo.h"

namespace {

// Pads to at least two digits: 7 gives "07", 12 gives "12". A longer number is kept whole.
std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

ComEventUIController::ComEventUIController() : listView_(std::make_unique<CommandListView>()) {}
// Defined here because the unique_ptr members need the complete CommandListView and
// MoreListController types, which the header only forward declares.
ComEventUIController::~ComEventUIController() = default;

// Null when no panel was built or mview holds another panel type, so callers check the result
// before touching a control.
EventEditor::UI_ComEventPanel* ComEventUIController::view() const {
    return dynamic_cast<EventEditor::UI_ComEventPanel*>(mview.get());
}

// Goes by lastIndex, not by the list's selection: during ClickItem the two differ, and the
// controls still belong to lastIndex. The pointer stays good only while that element is neither
// moved nor removed.
CommonEvModel* ComEventUIController::currentModel() {
    if (lastIndex < 0 || lastIndex >= static_cast<int>(list_->size())) return nullptr;
    return &(*list_)[static_cast<size_t>(lastIndex)];
}

void ComEventUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_ComEventPanel::CreateInstance();
    BaseController::OnInit();
    SetTitle(kTitle);
    // Sharing the pointer makes every edit here land in the project's own list. Without a loaded
    // list the screen keeps the empty one it was constructed with.
    if (SingleData::comeves) list_ = SingleData::comeves;
    // A list server points into the current common event: with room for
    // every common event reserved, appending never moves it.
    list_->reserve(kMaxEvents);
    EventEditor::UI_ComEventPanel* v = view();
    if (!v) {
        eng::Log::Error("the common-event panel cannot be built");
        return;
    }
    more_ = std::make_unique<MoreListController>(v->m_top ? v->m_top->m_moreList : nullptr,
                                                 MoreListController::More::comevent);
    if (v->m_addbtn) v->m_addbtn->AddListener(ui::Ev::Click, this, &ComEventUIController::AddClick);
    if (v->m_subbtn) v->m_subbtn->AddListener(ui::Ev::Click, this, &ComEventUIController::SubClick);
    if (v->m_list) {
        v->m_list->itemRenderer = [this](int i, ui::Object* row) { ItemRender(i, row); };
        v->m_list->SetVirtual();
        v->m_list->AddListener(ui::Ev::ClickItem, this, &ComEventUIController::ClickItem);
    }
    if (v->m_eventCondition)
        v->m_eventCondition->AddListener(ui::Ev::Click, this, &ComEventUIController::ChooseSwitch);
    if (v->m_name && v->m_name->m_title)
        v->m_name->m_title->AddListener(ui::Ev::FocusOut, this, &ComEventUIController::OnNameFocusOut);
    if (v->m_eventTrigger)
        v->m_eventTrigger->AddListener(ui::Ev::Changed, this, &ComEventUIController::OnTriggerChanged);
    // Set silently, so starting on the main pane raises no Changed event.
    if (v->m_c1) v->m_c1->SetSelectedIndexSilently(0);
    CommandListHost host;
    host.screen = this;
    host.list = v->m_commandList;
    host.menu = v->m_optionPop;
    host.panes = v->m_c1;
    host.menuPane = 1;
    host.dragging = v->m_c2;
    host.mode = v->m_MultChange;
    host.dummy = v->m_dummy;
    host.emptyPasteToast = false;
    listView_->Attach(host);
    // The row count comes before the selection, and the selection before RefreshView, which reads
    // the selected index to find the event to show.
    if (v->m_list) {
        v->m_list->SetNumItems(static_cast<int>(list_->size()));
        v->m_list->SetSelectedIndex(0);
    }
    lastIndex = 0;
    RefreshView();
}

void ComEventUIController::OnEnter() {
    BaseController::OnEnter();
    // Redraws the rows after an edit screen or the picker changed the list.
    listView_->Redraw();
}

void ComEventUIController::OnExit() {
    listView_->CancelDrag();
    BaseController::OnExit();
}

void ComEventUIController::ItemRender(int index, ui::Object* row) {
    auto* b = dynamic_cast<ui::Button*>(row);
    if (!b || index < 0 || index >= static_cast<int>(list_->size())) return;
    // The number is the position counted from 1, so index 0 with the name "Door" reads "01:Door".
    b->SetTitle(TwoDigits(index + 1) + ":" + (*list_)[static_cast<size_t>(index)].name);
}

// The order matters: RefreshData writes through lastIndex. Going from row 2 to row 5, the held
// switch must reach event 2 first; with lastIndex already at 5, it would overwrite the switch of
// event 5. A tap on the current row changes nothing.
void ComEventUIController::ClickItem() {
    EventEditor::UI_ComEventPanel* v = view();
    if (!v || !v->m_list) return;
    int sel = v->m_list->selectedIndex();
    if (sel == lastIndex) return;
    RefreshData();
    lastIndex = sel;
    RefreshView();
}

void ComEventUIController::RefreshView() {
    EventEditor::UI_ComEventPanel* v = view();
    if (!v) return;
    int sel = v->m_list ? v->m_list->selectedIndex() : -1;
    CommonEvModel* m = sel >= 0 && sel < static_cast<int>(list_->size()) ? &(*list_)[static_cast<size_t>(sel)] : nullptr;
    if (m) {
        // The aliasing shared_ptr points at one event's commands but shares ownership of the whole
        // vector, so the list server keeps the storage alive. It does not protect against
        // reallocation or removal of that element.
        listView_->ShowList(std::shared_ptr<CommandVec>(list_, &m->commandList), CommandDataServer::EventType::Global);
        commandData_ = listView_->server();
    }
    if (v->m_name) v->m_name->SetText(m ? m->name : "");
    if (v->m_eventTrigger) v->m_eventTrigger->SetValue(std::to_string(m ? m->execute : 0));
    if (v->m_eventCondition) {
        int sw = m ? m->triggerSwitch : 0;
        // The button holds the stored index even when it names no switch, so
        // leaving the event never changes what the file holds.
        EventEditorUIController::HoldIndex(v->m_eventCondition, sw >= 0 ? std::optional<int>(sw) : std::nullopt);
        const auto& names = *SingleData::switches;
        std::string shown = kChoose;
        if (m && sw >= 0 && static_cast<size_t>(sw) < names.size()) shown = names[static_cast<size_t>(sw)];
        v->m_eventCondition->SetTitle(shown);
    }
    if (!m && v->m_commandList) v->m_commandList->SetNumItems(0);
}

// Only the switch needs collecting here, since the name and the execute mode are written by their
// own listeners. An empty button leaves the stored value alone.
void ComEventUIController::RefreshData() {
    EventEditor::UI_ComEventPanel* v = view();
    CommonEvModel* m = currentModel();
    if (!v || !m || !v->m_eventCondition) return;
    if (auto sw = EventEditorUIController::HeldIndex(v->m_eventCondition)) m->triggerSwitch = *sw;
}

void ComEventUIController::OnNameFocusOut() {
    EventEditor::UI_ComEventPanel* v = view();
    CommonEvModel* m = currentModel();
    if (!v || !m || !v->m_name) return;
    m->name = v->m_name->text();
    if (v->m_list) v->m_list->RefreshVirtualList();
}

void ComEventUIController::OnTriggerChanged() {
    EventEditor::UI_ComEventPanel* v = view();
    CommonEvModel* m = currentModel();
    if (!v || !m) return;
    // Text that is not a whole number leaves the execute mode as it was.
    if (auto e = EventEditorUIController::ComboInt(v->m_eventTrigger)) m->execute = *e;
}

// The pick goes to the button, not to the event. It reaches triggerSwitch at the next RefreshData,
// which runs on a change of row, on pause and on disposal.
void ComEventUIController::ChooseSwitch() {
    EventEditor::UI_ComEventPanel* v = view();
    if (!v || !v->m_eventCondition) return;
    NamePickInfo info;
    info.title = std::string(EventConst::selectSwitch);
    info.kind = NamePickInfo::kSwitches;
    info.index = EventEditorUIController::HeldIndex(v->m_eventCondition).value_or(-1);
    // The picker answers later, when the panel may already be gone; the handle then gives null and
    // the answer is dropped.
    ui::Handle<EventEditor::UI_textBGLBtn> target(v->m_eventCondition);
    AddChildScreen("ValueUIController", std::any(info), [target](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        EventEditor::UI_textBGLBtn* b = target.get();
        if (!chosen || !b || *chosen < 0) return;
        EventEditorUIController::HoldIndex(b, *chosen);
        const auto& names = *SingleData::switches;
        b->SetTitle(static_cast<size_t>(*chosen) < names.size() ? names[static_cast<size_t>(*chosen)] : kChoose);
    });
}

void ComEventUIController::AddClick() {
    // Refuses at 99 events. This also keeps push_back inside the capacity reserved in OnInit, on
    // which the pointer held by the list server depends.
    if (static_cast<int>(list_->size()) > kMaxEvents - 1) {
        PopupManager::ShowMessage(kFull);
        return;
    }
    CommonEvModel m;
    // The id follows the position: with 3 events present, the new one gets the start id plus 3.
    // This gives no duplicates because deletion takes the last event only.
    m.id = Config::CommonEventStarID + static_cast<int>(list_->size());
    list_->push_back(std::move(m));
    if (EventEditor::UI_ComEventPanel* v = view(); v && v->m_list)
        v->m_list->SetNumItems(static_cast<int>(list_->size()));
}

void ComEventUIController::SubClick() {
    if (list_->size() < 2) {
        PopupManager::ShowMessage(kKeepOne);
        return;
    }
    // The dialog can outlive the screen, so its callback goes through a handle instead of a raw
    // this.
    eng::Handle<ComEventUIController> self(this);
    DialogManager::ShowNormal(kRemoveLast, [self] {
        if (ComEventUIController* s = self.get()) s->DeleteItem();
    });
}

// Removes the last event, whichever one is selected. The count is checked again because the
// confirmation arrives later than the check in SubClick.
void ComEventUIController::DeleteItem() {
    if (list_->size() < 2) return;
    EventEditor::UI_ComEventPanel* v = view();
    int last = static_cast<int>(list_->size()) - 1;
    int sel = v && v->m_list ? v->m_list->selectedIndex() : lastIndex;
    // If the doomed event is on show, the view moves to its neighbour first. With 5 events and row
    // 4 selected, row 3 is selected and ClickItem points the command list there; only then is
    // element 4 popped, so the list server is not left on a destroyed element.
    if (sel == last || sel < 0) {
        if (v && v->m_list) v->m_list->SetSelectedIndex(last - 1);
        ClickItem();
        // Without a list control ClickItem returns at once, so the move is made by hand.
        if (!v || !v->m_list) {
            lastIndex = last - 1;
            RefreshView();
        }
    }
    list_->pop_back();
    if (v && v->m_list) v->m_list->SetNumItems(static_cast<int>(list_->size()));
}

void ComEventUIController::ClickReturn() {
    EventEditor::UI_ComEventPanel* v = view();
    // With the row menu open, the first return only closes it; the next one leaves the screen.
    if (v && v->m_c1 && v->m_c1->selectedIndex() == 1) {
        v->m_c1->SetSelectedIndex(0);
        return;
    }
    BaseController::ClickReturn();
}

void ComEventUIController::OnDispose() {
    // A block being moved goes back into the list before it is saved.
    listView_->CancelDrag();
    listView_->ReleasePicker();
    // A name still being typed (the screen left by a key, not a tap) counts.
    if (EventEditor::UI_ComEventPanel* v = view(); v && v->m_name && v->m_name->m_title && v->m_name->m_title->focused())
        OnNameFocusOut();
    // Must come before the save, because a newly picked switch may still be only on the button.
    // The base class disposes last, since these steps read the panel.
    RefreshData();
    // Every way out saves; a failed write must not pass unnoticed.
    if (!DataManager::Inst().Save<CommonEvDataServer>()) PopupManager::ShowMessage(kSaveFailed);
    more_.reset();
    BaseController::OnDispose();
}

void ComEventUIController::OnPause(bool paused) {
    BaseController::OnPause(paused);
    // The phone may end a paused application without a release.
    if (!paused || !view()) return;
    RefreshData();
    if (!DataManager::Inst().Save<CommonEvDataServer>()) PopupManager::ShowMessage(kSaveFailed);
}
