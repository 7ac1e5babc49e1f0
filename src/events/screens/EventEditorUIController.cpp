/*
 * Edits one map event on a private copy: OnEnter copies the event out of data into emodel_,
 * ClickComfirm gives the result to the map's event server and back through data, and ClickReturn
 * drops it. pageIndex selects the page; RefreshCommandList points the command list at that page's
 * commands and has InitOption load the option panes from it. The pane controls are not live: when
 * m_c1 changes, ChangeController writes the pane being left, remembered in lastIndex, into the
 * page. Picker and edit screens answer later through callbacks, which go through handles and check
 * their target again.
 */
#include "events/screens/EventEditorUIController.h"

#include <algorithm>
#include <charconv>

#include "data/commands/command_data_server.h"
#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/core/deep_copy.h"
#include "data/event_const.h"
#include "data/servers/event_data_server.h"
#include "data/servers/system_servers.h"
#include "data/store/single_data.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "events/list/CommandListView.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_AppearPop.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DoEventPop.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_EventBar.h"
#include "ui_bindings/editor/UI_EventHandle.h"
#include "ui_bindings/editor/UI_EventPage.h"
#include "ui_bindings/editor/UI_EventPageItem.h"
#include "ui_bindings/editor/UI_EventPanel.h"
#include "ui_bindings/editor/UI_MaskBtn.h"
#include "ui_bindings/editor/UI_MorePop.h"
#include "ui_bindings/editor/UI_MovePop.h"
#include "ui_bindings/editor/UI_PlusBtn.h"
#include "ui_bindings/editor/UI_RingtextBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGBtn.h"
#include "ui_bindings/editor/UI_textBtn.h"
#include "ui_bindings/editor/UI_textLBtn.h"
#include "world/payloads/NamePickInfo.h"
#include "world/payloads/SelectCharInfo.h"
#include "world/tiles/TilesetMaterial.h"

namespace {

std::string Decimal(int v) { return std::to_string(v); }

void SetChecked(ui::Button* b, bool on) {
    if (b) b->SetSelected(on);
}
bool Checked(const ui::Button* b) { return b && b->selected(); }

// A stored number as the combo box's value text.
void SetComboValue(ui::ComboBox* c, int v) {
    if (c) c->SetValue(Decimal(v));
}

}  // namespace

EventEditorUIController::EventEditorUIController() : listView_(std::make_unique<CommandListView>()) {}
EventEditorUIController::~EventEditorUIController() = default;

// Null when the panel could not be built or is of another type; callers test it, so the model can
// still be handled without a panel.
EventEditor::UI_EventPanel* EventEditorUIController::view() const {
    return dynamic_cast<EventEditor::UI_EventPanel*>(mview.get());
}

// The index travels in the control's own data slot. An empty slot, or one holding something other
// than an int, counts as no index, which is different from index 0.
std::optional<int> EventEditorUIController::HeldIndex(const ui::Object* button) {
    if (!button) return std::nullopt;
    if (const int* i = std::any_cast<int>(&button->data())) return *i;
    return std::nullopt;
}

// Passing nullopt empties the slot, so a later HeldIndex finds nothing instead of an older choice.
void EventEditorUIController::HoldIndex(ui::Object* button, std::optional<int> index) {
    if (!button) return;
    if (index)
        button->SetData(*index);
    else
        button->SetData(std::any{});
}

// Accepts the text only if all of it is one int: "12" and "+12" give 12, while "", "12a" and a
// number too large for int give nullopt. Callers read nullopt as "keep the stored value".
std::optional<int> EventEditorUIController::ComboInt(const ui::ComboBox* combo) {
    if (!combo) return std::nullopt;
    std::string v = combo->value();
    if (v.empty()) return std::nullopt;
    int out = 0;
    const char* b = v.data();
    const char* e = b + v.size();
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, out);
    if (ec != std::errc() || p != e) return std::nullopt;
    return out;
}

// ---- opening

void EventEditorUIController::OnInit() {
    uiType = UIType::Normal;
    if (!mview) mview = EventEditor::UI_EventPanel::CreateInstance();
    BaseController::OnInit();
    WireControls();
}

void EventEditorUIController::WireControls() {
    EventEditor::UI_EventPanel* v = view();
    if (!v) {
        eng::Log::Error("the event editor's panel cannot be built");
        return;
    }
    // Every non-silent pane change has to reach ChangeController, because that is where the
    // controls of the pane being left are stored.
    if (v->m_c1) v->m_c1->AddListener(ui::Ev::Changed, this, &EventEditorUIController::ChangeController);
    CommandListHost host;
    host.screen = this;
    host.list = v->m_eventList;
    host.menu = v->m_optionPop;
    host.panes = v->m_c1;
    host.menuPane = kRowMenu;
    host.dragging = v->m_c2;
    host.mode = v->m_MultChange;
    host.dummy = v->m_dummy;
    host.emptyPasteToast = true;
    listView_->Attach(host);
    if (v->m_top) {
        if (v->m_top->m_title)
            v->m_top->m_title->AddListener(ui::Ev::FocusOut, this, &EventEditorUIController::OnTitleFocusOut);
        if (v->m_top->m_plus_btn)
            v->m_top->m_plus_btn->AddListener(ui::Ev::Click, [this](ui::EventContext&) {
                if (EventEditor::UI_EventPanel* p = view(); p && p->m_c1) p->m_c1->SetSelectedIndex(kPages);
            });
    }
    // The main view's buttons open their panes; the mask closes any pane.
    auto opens = [this](ui::EventDispatcher* b, int pane) {
        if (!b) return;
        b->AddListener(ui::Ev::Click, [this, pane](ui::EventContext&) {
            if (EventEditor::UI_EventPanel* p = view(); p && p->m_c1) p->m_c1->SetSelectedIndex(pane);
        });
    };
    opens(v->m_doEventBtn, kTrigger);
    opens(v->m_appearBtn, kConditions);
    opens(v->m_morebtn, kFlags);
    opens(v->m_moveBtn, kMovement);
    opens(v->m_n38, kList);

    if (EventEditor::UI_EventPage* pages = v->m_eventlayer) {
        if (ui::List* l = pages->m_evenPageList) {
            l->itemRenderer = [this](int i, ui::Object* row) { RenderPage(i, row); };
            l->SetVirtual();
            l->AddListener(ui::Ev::ClickItem, this, &EventEditorUIController::ClickLayer);
        }
        if (pages->m_addBtn) pages->m_addBtn->AddListener(ui::Ev::Click, this, &EventEditorUIController::AddPage);
        if (pages->m_removeBtn)
            pages->m_removeBtn->AddListener(ui::Ev::Click, this, &EventEditorUIController::RemovePage);
        if (pages->m_copyBtn) pages->m_copyBtn->AddListener(ui::Ev::Click, this, &EventEditorUIController::CopyPage);
        if (pages->m_pasteBtn)
            pages->m_pasteBtn->AddListener(ui::Ev::Click, this, &EventEditorUIController::PastePage);
        if (pages->m_clearBtn)
            pages->m_clearBtn->AddListener(ui::Ev::Click, this, &EventEditorUIController::ClearPage);
    }
    if (EventEditor::UI_AppearPop* a = v->m_appearOption) {
        if (a->m_switchID)
            a->m_switchID->AddListener(ui::Ev::Click, [this](ui::EventContext&) {
                if (auto* p = view()) ChooseName(p->m_appearOption->m_switchID, true);
            });
        if (a->m_valueID)
            a->m_valueID->AddListener(ui::Ev::Click, [this](ui::EventContext&) {
                if (auto* p = view()) ChooseName(p->m_appearOption->m_valueID, false);
            });
        if (a->m_value) {
            // With these limits each whole number stays below 2^24 (16,777,216), so the float
            // conversion in InitOption loses no digits.
            a->m_value->Init(-9999999, 9999999, "#0");
            a->m_value->SetValue(0);
        }
    }
    if (v->m_roleImg) {
        // The picture doubles as a button for choosing the graphic, so it has to accept touches.
        v->m_roleImg->SetTouchable(true);
        v->m_roleImg->AddListener(ui::Ev::Click, this, &EventEditorUIController::ChangeRoleClick);
    }
    if (EventEditor::UI_MovePop* m = v->m_moveOpeate) {
        if (m->m_custom) m->m_custom->AddListener(ui::Ev::Click, this, &EventEditorUIController::ClickCustom);
        if (m->m_type) m->m_type->AddListener(ui::Ev::Changed, this, &EventEditorUIController::OnMoveTypeChanged);
    }
    if (v->m_edrop) {
        ComboFill fill = SingleData::InitEnemyDropBox();
        v->m_edrop->SetItems(fill.texts);
        v->m_edrop->SetValues(fill.values);
        v->m_edrop->AddListener(ui::Ev::Changed, this, &EventEditorUIController::OnEnemyChanged);
    }
    if (v->m_ebtn) v->m_ebtn->AddListener(ui::Ev::Click, this, &EventEditorUIController::enemyClick);
}

// Starts a fresh edit when data holds a map event; otherwise the model and page already present
// stay. In both cases the screen comes up on the main pane with the current page reloaded.
void EventEditorUIController::OnEnter() {
    EventEditor::UI_EventPanel* v = view();
    if (auto* e = std::any_cast<MapElementModel>(&data)) {
        // A new model each time: a list server of the previous event keeps
        // its own model alive until it is replaced below.
        emodel_ = std::make_shared<MapElementModel>(*e);
        // An event without pages cannot be edited; it gets the one page every
        // event has.
        if (emodel_->PageList.empty()) emodel_->PageList.emplace_back();
        // Pages never move while the list server points into one: inserting
        // after the current page within the reserve moves only later pages.
        emodel_->PageList.reserve(std::max<size_t>(kMaxPages, emodel_->PageList.size()));
        SetTitle(emodel_->Name);
        if (v) {
            if (v->m_id) v->m_id->SetText("ID:" + Decimal(emodel_->Id));
            if (v->m_edrop) {
                // The enemy list may have changed since the screen was made.
                ComboFill fill = SingleData::InitEnemyDropBox();
                v->m_edrop->SetItems(fill.texts);
                v->m_edrop->SetValues(fill.values);
                // The value is set after the items and values are refilled, so that the tag is
                // looked up in the new enemy list.
                v->m_edrop->SetValue(Decimal(emodel_->tag));
            }
            if (v->m_ebtn) v->m_ebtn->SetTitle(SingleData::GetEnemyName(emodel_->tag));
        }
        pageIndex = 0;
        lastIndex = 0;
        RefreshPageList();
        if (v && v->m_eventlayer && v->m_eventlayer->m_evenPageList) v->m_eventlayer->m_evenPageList->SetSelectedIndex(0);
    }
    // Silent, because ChangeController would otherwise store controls that have not been loaded
    // from this page yet. Setting lastIndex to kList as well makes the next pane change write
    // nothing, since the main pane has no fields to store.
    if (v && v->m_c1) v->m_c1->SetSelectedIndexSilently(kList);
    lastIndex = kList;
    if (!emodel_->PageList.empty()) RefreshCommandList();
    BaseController::OnEnter();
}

void EventEditorUIController::OnExit() {
    // A block being moved goes back before anything else sees the list.
    listView_->CancelDrag();
    BaseController::OnExit();
}

void EventEditorUIController::OnDispose() {
    listView_->CancelDrag();
    listView_->ReleasePicker();
    BaseController::OnDispose();
}

// Changes the working copy only; the map sees the new name when the edit is confirmed.
void EventEditorUIController::OnTitleFocusOut() { emodel_->Name = title(); }

// ---- pages

void EventEditorUIController::RefreshPageList() {
    EventEditor::UI_EventPanel* v = view();
    if (v && v->m_eventlayer && v->m_eventlayer->m_evenPageList)
        v->m_eventlayer->m_evenPageList->SetNumItems(static_cast<int>(emodel_->PageList.size()));
}

// Makes the page at pageIndex the one on show: its commands, its option panes and its graphic. It
// has to run after each change of pageIndex and after a removal, since the list server otherwise
// keeps pointing at the former place.
void EventEditorUIController::RefreshCommandList() {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(emodel_->PageList.size())) return;
    // The list server aliases this screen's copy of the page, so the picker's
    // results land in the page being edited.
    listView_->ShowList(std::shared_ptr<CommandVec>(emodel_, &commandList()), CommandDataServer::EventType::Local);
    commandData_ = listView_->server();
    InitOption();
    LoadHead(pageModel().HeadPath, pageModel().HeadIndex);
}

void EventEditorUIController::RefreshAll() {
    RefreshPageList();
    RefreshCommandList();
}

// Rows count from 1 while pageIndex counts from 0.
void EventEditorUIController::RenderPage(int index, ui::Object* row) {
    if (auto* r = dynamic_cast<ui::Button*>(row)) r->SetTitle("子项 " + Decimal(index + 1));
}

// Copies nothing from the controls into the old page, because the panes are stored when they
// close. InitOption then overwrites the controls with the values of the new page.
void EventEditorUIController::ClickLayer() {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_eventlayer || !v->m_eventlayer->m_evenPageList) return;
    int i = v->m_eventlayer->m_evenPageList->selectedIndex();
    if (i < 0 || i >= static_cast<int>(emodel_->PageList.size())) return;
    pageIndex = i;
    RefreshCommandList();
}

void EventEditorUIController::AddPage() {
    if (emodel_->PageList.size() >= kMaxPages) {
        PopupManager::ShowMessage(kAddFull);
        return;
    }
    // The new page goes right behind the current one, which stays selected. With pages A, B, C and
    // pageIndex 0 the result is A, new, B, C, and the list server still points at A.
    emodel_->PageList.insert(emodel_->PageList.begin() + pageIndex + 1, EventPageModel());
    PopupManager::ShowMessage(kAdded);
    RefreshPageList();
}

void EventEditorUIController::RemovePage() {
    if (emodel_->PageList.size() < 2) {
        PopupManager::ShowMessage(kKeepOne);
        return;
    }
    if (pageIndex < 0 || pageIndex >= static_cast<int>(emodel_->PageList.size())) return;
    // The question is answered later, so the callback holds a handle and RemovePageItem repeats
    // the checks.
    eng::Handle<EventEditorUIController> self(this);
    DialogManager::ShowNormal(kCannotUndo, [self] {
        if (EventEditorUIController* s = self.get()) s->RemovePageItem();
    });
}

// Erasing shifts the later pages down by one, so the page behind the removed one takes its index.
// With three pages, removing index 1 shows the former third page; removing index 2 leaves two
// pages and moves pageIndex back to 1.
void EventEditorUIController::RemovePageItem() {
    if (emodel_->PageList.size() < 2 || pageIndex < 0 || pageIndex >= static_cast<int>(emodel_->PageList.size())) return;
    emodel_->PageList.erase(emodel_->PageList.begin() + pageIndex);
    if (pageIndex >= static_cast<int>(emodel_->PageList.size())) pageIndex = static_cast<int>(emodel_->PageList.size()) - 1;
    PopupManager::ShowMessage(kRemoved);
    RefreshPageList();
    EventEditor::UI_EventPanel* v = view();
    if (v && v->m_eventlayer && v->m_eventlayer->m_evenPageList) v->m_eventlayer->m_evenPageList->SetSelectedIndex(pageIndex);
    // Needed even when pageIndex did not change, because a different page now lies at that index
    // and the command list has to be shown anew.
    RefreshCommandList();
}

// The copy lives in SingleData, outside this screen, so it can be pasted into another event. It is
// deep, so later edits of the page do not reach it.
void EventEditorUIController::CopyPage() {
    SingleData::pagecopy = DeepCopy::CopyOjbect(pageModel());
    PopupManager::ShowMessage(kCopied);
}

void EventEditorUIController::PastePage() {
    if (!SingleData::pagecopy) {
        PopupManager::ShowMessage(kNothingToPaste);
        return;
    }
    if (emodel_->PageList.size() >= kMaxPages) {
        PopupManager::ShowMessage(kPasteFull);
        return;
    }
    // Copied once more, so that two pastes of the same page share no command records with each
    // other or with the stored copy.
    emodel_->PageList.insert(emodel_->PageList.begin() + pageIndex + 1, DeepCopy::CopyOjbect(*SingleData::pagecopy));
    RefreshPageList();
    PopupManager::ShowMessage(kPasted);
}

void EventEditorUIController::ClearPage() {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(emodel_->PageList.size())) {
        PopupManager::ShowMessage(kNoPage);
        return;
    }
    // A cleared page still holds one closing AddModel record, so fewer than two entries means
    // there is no real command to remove.
    if (commandList().size() < 2) {
        PopupManager::ShowMessage(kNothingToClear);
        return;
    }
    eng::Handle<EventEditorUIController> self(this);
    DialogManager::ShowNormal(kCannotUndo, [self] {
        if (EventEditorUIController* s = self.get()) s->ClearPageContent();
    });
}

// Empties the commands only; conditions, flags, movement and graphic of the page stay.
void EventEditorUIController::ClearPageContent() {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(emodel_->PageList.size())) return;
    CommandVec& list = commandList();
    list.clear();
    // The list needs its AddModel record back at once, as a cleared page consists of exactly that
    // entry.
    list.push_back(MakeCommand<AddModel>());
    EventEditor::UI_EventPanel* v = view();
    if (v && v->m_eventlayer && v->m_eventlayer->m_evenPageList) v->m_eventlayer->m_evenPageList->SetSelectedIndex(pageIndex);
    RefreshCommandList();
}

// ---- the panes

void EventEditorUIController::ShowCondition(EventEditor::UI_textBGBtn* button, int stored, bool switches) {
    if (!button) return;
    // The button holds whatever the page stores, even an index past the name
    // list, so that opening and closing the pane never changes the page and
    // another page's choice never stays on the button.
    if (stored < 0) {
        HoldIndex(button, std::nullopt);
        button->SetTitle("");
        return;
    }
    HoldIndex(button, stored);
    const auto& names = switches ? *SingleData::switches : *SingleData::variables;
    button->SetTitle(static_cast<size_t>(stored) < names.size() ? names[static_cast<size_t>(stored)] : "");
}

// Asks the check boxes, not the page, so it tells what is ticked at this moment. InitOption
// decides the same title from the stored fields instead.
bool EventEditorUIController::AnyCondition() const {
    const EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_appearOption) return false;
    const EventEditor::UI_AppearPop* a = v->m_appearOption;
    return Checked(a->m_switchCheck) || Checked(a->m_valueCheck) || Checked(a->m_singleCheck);
}

// Loads the option controls from the current page, the reverse of ChangeController. Whatever the
// controls held before is overwritten, so values to be kept must already be in the page.
void EventEditorUIController::InitOption() {
    EventEditor::UI_EventPanel* v = view();
    if (!v) return;
    EventPageModel& p = pageModel();
    if (EventEditor::UI_AppearPop* a = v->m_appearOption) {
        // In the three trigger fields -1 means the condition is off. Index 0 is a real entry, so
        // the test is against -1 and not against zero.
        SetChecked(a->m_switchCheck, p.TriggerSwitch != -1);
        ShowCondition(a->m_switchID, p.TriggerSwitch, true);
        SetChecked(a->m_valueCheck, p.TriggerVarate != -1);
        ShowCondition(a->m_valueID, p.TriggerVarate, false);
        if (a->m_value) a->m_value->SetValue(static_cast<float>(p.Value));
        SetChecked(a->m_singleCheck, p.TriggerInward != -1);
        // Self switch A when none is set, never the choice of another page.
        SetComboValue(a->m_singleSelect, p.TriggerInward != -1 ? p.TriggerInward : 0);
    }
    if (EventEditor::UI_MorePop* m = v->m_moreOption) {
        SetChecked(m->m_topbtn, p.TopLayer == 1);
        SetChecked(m->m_freezebtn, p.FreezeDir == 1);
        SetChecked(m->m_passbtn, p.Pass == 1);
        SetChecked(m->m_runbtn, p.run == 1);
        SetChecked(m->m_idlebtn, p.idle == 1);
    }
    if (v->m_morebtn) v->m_morebtn->SetTitle(GetMoreString(p));
    bool any = p.TriggerSwitch != -1 || p.TriggerVarate != -1 || p.TriggerInward != -1;
    // Entry 0 is the text for an event with a condition, entry 1 the text for one without.
    if (v->m_appearBtn) v->m_appearBtn->SetTitle(std::string(EventConst::AppearString[any ? 0 : 1]));
    if (v->m_colliderOption && v->m_colliderOption->m_c1) v->m_colliderOption->m_c1->SetSelectedIndexSilently(p.Execute);
    if (v->m_doEventBtn) {
        // The execute value comes from the page and may lie outside the text table; the title is
        // then left empty instead of reading past the end.
        bool known = p.Execute >= 0 && p.Execute < static_cast<int>(EventConst::ExecuteString.size());
        v->m_doEventBtn->SetTitle(known ? std::string(EventConst::ExecuteString[static_cast<size_t>(p.Execute)]) : "");
    }
    if (EventEditor::UI_MovePop* m = v->m_moveOpeate) {
        SetComboValue(m->m_frequency, p.MoveFrequency);
        SetComboValue(m->m_speed, p.MoveSpeed);
        SetComboValue(m->m_type, p.MoveType);
        // Move type 3 is the one that follows a custom route, so only then is the route button
        // shown.
        if (m->m_custom) m->m_custom->SetVisible(p.MoveType == 3);
    }
}

// Also called by ClickCustom, which stores these values while the movement pane is still open.
void EventEditorUIController::WriteMovement() {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_moveOpeate) return;
    EventPageModel& p = pageModel();
    // A combo box that holds no number keeps the stored value.
    if (auto f = ComboInt(v->m_moveOpeate->m_frequency)) p.MoveFrequency = *f;
    if (auto s = ComboInt(v->m_moveOpeate->m_speed)) p.MoveSpeed = *s;
    if (auto t = ComboInt(v->m_moveOpeate->m_type)) p.MoveType = *t;
}

// Runs after m_c1 has switched, so its selected index already names the new pane. lastIndex still
// names the one being left, and its controls are the ones to store. Going from conditions to the
// main pane thus runs the kConditions case.
void EventEditorUIController::ChangeController() {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_c1 || emodel_->PageList.empty()) return;
    EventPageModel& p = pageModel();
    switch (lastIndex) {
        case kTrigger:
            if (v->m_colliderOption && v->m_colliderOption->m_c1) {
                int e = v->m_colliderOption->m_c1->selectedIndex();
                // With nothing selected the index is negative, and the stored execute mode stays.
                if (e >= 0) p.Execute = e;
            }
            if (v->m_doEventBtn && p.Execute >= 0 && p.Execute < static_cast<int>(EventConst::ExecuteString.size()))
                v->m_doEventBtn->SetTitle(std::string(EventConst::ExecuteString[static_cast<size_t>(p.Execute)]));
            break;
        case kConditions:
            if (EventEditor::UI_AppearPop* a = v->m_appearOption) {
                if (Checked(a->m_singleCheck)) {
                    if (auto s = ComboInt(a->m_singleSelect)) p.TriggerInward = *s;
                } else {
                    p.TriggerInward = -1;
                }
                // An unticked box stores -1 even if the button still holds an index. A ticked one
                // stores the held index, or 0 when nothing was picked: ticked with 7 held gives 7,
                // ticked with an empty button gives 0.
                p.TriggerSwitch = Checked(a->m_switchCheck) ? HeldIndex(a->m_switchID).value_or(0) : -1;
                p.TriggerVarate = Checked(a->m_valueCheck) ? HeldIndex(a->m_valueID).value_or(0) : -1;
                if (v->m_appearBtn) v->m_appearBtn->SetTitle(std::string(EventConst::AppearString[AnyCondition() ? 0 : 1]));
                // The cast drops any fraction, as the page stores a whole number.
                if (a->m_value) p.Value = static_cast<int>(a->m_value->value);
            }
            break;
        case kFlags:
            if (EventEditor::UI_MorePop* m = v->m_moreOption) {
                p.FreezeDir = Checked(m->m_freezebtn) ? 1 : 0;
                p.TopLayer = Checked(m->m_topbtn) ? 1 : 0;
                p.Pass = Checked(m->m_passbtn) ? 1 : 0;
                p.idle = Checked(m->m_idlebtn) ? 1 : 0;
                p.run = Checked(m->m_runbtn) ? 1 : 0;
            }
            if (v->m_morebtn) v->m_morebtn->SetTitle(GetMoreString(p));
            break;
        case kMovement:
            WriteMovement();
            break;
        default:
            break;
    }
    // Comes last, since the switch above needs the old value; from here on the new pane is the one
    // to store next.
    lastIndex = v->m_c1->selectedIndex();
}

// Builds the summary on the flags button. With run, Pass and the other flags at 1, 1 and 0 it
// reads "运动", "可以通行", "自由转向", "普通层显示" on four lines. With neither run nor idle set the first line
// is empty.
std::string EventEditorUIController::GetMoreString(const EventPageModel& page) {
    std::string s;
    if (page.run == 1) s += "运动";
    if (page.idle == 1) s += "静止";
    s += page.Pass == 1 ? "\n可以通行\n" : "\n不可通行\n";
    s += page.FreezeDir == 0 ? "自由转向\n" : "固定朝向\n";
    s += page.TopLayer == 0 ? "普通层显示" : "顶层显示";
    return s;
}

// Opens the picker on the index now held, or on -1 for none. The answer is only shown and held on
// the button; it enters the page when the conditions pane is left, and only if its box is ticked.
void EventEditorUIController::ChooseName(EventEditor::UI_textBGBtn* button, bool switches) {
    if (!button) return;
    NamePickInfo info;
    info.title = std::string(switches ? EventConst::selectSwitch : EventConst::selectVarate);
    info.kind = switches ? NamePickInfo::kSwitches : NamePickInfo::kVariables;
    info.index = HeldIndex(button).value_or(-1);
    ui::Handle<EventEditor::UI_textBGBtn> target(button);
    AddChildScreen("ValueUIController", std::any(info), [target, switches](const std::any& r) {
        const int* chosen = std::any_cast<int>(&r);
        EventEditor::UI_textBGBtn* b = target.get();
        // An answer of another type, a negative index or a button that no longer exists leaves
        // everything as it was.
        if (!chosen || !b || *chosen < 0) return;
        ShowCondition(b, *chosen, switches);
    });
}

// ---- graphic

void EventEditorUIController::LoadHead(const std::string& headpath, int index) {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_roleImg) return;
    ui::Loader* img = v->m_roleImg;
    if (headpath.empty()) {
        img->SetURL(kDefaultHead);
        return;
    }
    if (headpath[0] == '[') {
        // A tile of the open map's tileset, taken as 8 square tiles wide.
        std::shared_ptr<eng::Texture> tex;
        // Every lookup in this chain may fail, for instance with no map open. tex then stays empty
        // and the default picture is used.
        if (auto* events = DataManager::Inst().Find<EventDataServer>()) {
            if (auto* tilesets = DataManager::Inst().Find<TilesetDataServer>()) {
                if (auto mat = TilesetMaterial::Get(tilesets->GetTile(events->Data().TileID))) tex = mat->mainTexture;
            }
        }
        if (tex && index >= 0) {
            // For a texture 256 wide a tile is 32 pixels, so index 10 lies in column 2 of row 1,
            // at x 64 and y 32. A texture narrower than 8 pixels gives side 0 and is refused
            // below.
            int side = tex->width() / 8;
            int x = side * (index % 8), y = side * (index / 8);
            // A region outside the picture (an index past the sheet, a tiny
            // texture) shows the package image instead.
            if (side > 0 && x + side <= tex->width() && y + side <= tex->height()) {
                img->SetURL("");
                img->SetTexture(tex, eng::Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(side),
                                               static_cast<float>(side)});
                return;
            }
        }
        img->SetURL(kDefaultHead);
        return;
    }
    // Folder and path are joined with nothing between them, so the separator has to be part of one
    // of the two. The default picture and the index are passed along in the same bracketed string.
    img->SetURL("[cutqtr://][file:///" + Config::CharacterLibFolder() + headpath + "][" + kDefaultHead + "][" +
                Decimal(index) + "]");
}

void EventEditorUIController::ChangeRoleClick() {
    if (emodel_->PageList.empty()) return;
    eng::Handle<EventEditorUIController> self(this);
    const EventPageModel& p = pageModel();
    // The page index is remembered now, so the answer goes to the page it was asked for even if
    // another one is current by then.
    int page = pageIndex;
    PushScreen("SelectCharUIController",
               std::any(SelectCharInfo(Config::CharacterLibFolder(), p.HeadPath, p.HeadIndex,
                                       SelectCharInfo::kWithTileset)),
               [self, page](const std::any& r) {
                   if (EventEditorUIController* s = self.get()) s->OnRoleChosen(page, r);
               });
}

// Stores the chosen graphic in the page that asked, after checking that the page still exists. The
// picture is redrawn only if that page is on show.
void EventEditorUIController::OnRoleChosen(int page, const std::any& result) {
    const auto* info = std::any_cast<SelectCharInfo>(&result);
    if (!info || page < 0 || page >= static_cast<int>(emodel_->PageList.size())) return;
    EventPageModel& p = emodel_->PageList[static_cast<size_t>(page)];
    p.HeadPath = info->selectpath;
    p.HeadIndex = info->index;
    if (page == pageIndex) LoadHead(p.HeadPath, p.HeadIndex);
}

// ---- movement

void EventEditorUIController::OnMoveTypeChanged() {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_moveOpeate || !v->m_moveOpeate->m_custom) return;
    v->m_moveOpeate->m_custom->SetVisible(v->m_moveOpeate->m_type && v->m_moveOpeate->m_type->value() == "3");
}

void EventEditorUIController::ClickCustom() {
    if (emodel_->PageList.empty()) return;
    // Stores the three combo boxes first: InitOption refills them from the page, so choices not
    // yet written would be lost at the next reload.
    WriteMovement();
    eng::Handle<EventEditorUIController> self(this);
    int page = pageIndex;
    // Edit screens take and give their record as a shared command record.
    std::shared_ptr<CommandItemModel> route = std::make_shared<MoveModel>(pageModel().MoveRout);
    PushScreen("MoveUIController", std::any(route), [self, page](const std::any& r) {
        EventEditorUIController* s = self.get();
        if (!s || page >= static_cast<int>(s->emodel_->PageList.size())) return;
        const auto* rec = std::any_cast<std::shared_ptr<CommandItemModel>>(&r);
        if (!rec || !*rec) return;
        // A record of another kind is ignored and the page keeps its route.
        if (const auto* m = dynamic_cast<const MoveModel*>(rec->get()))
            s->emodel_->PageList[static_cast<size_t>(page)].MoveRout = *m;
    });
}

// ---- enemy tag

void EventEditorUIController::OnEnemyChanged() {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_ebtn) return;
    v->m_ebtn->FireClick(true);
    enemyClick();
}

// Updates only the button's text, from the entry shown in the drop-down list or the plain-event
// text when that is empty. The tag itself is read from the list in ClickComfirm.
void EventEditorUIController::enemyClick() {
    EventEditor::UI_EventPanel* v = view();
    if (!v || !v->m_ebtn || !v->m_edrop) return;
    if (v->m_ebtn->selected()) return;
    std::string t = v->m_edrop->title();
    v->m_ebtn->SetTitle(t.empty() ? std::string(kPlainEvent) : t);
}

// ---- leaving

void EventEditorUIController::ClickComfirm() {
    EventEditor::UI_EventPanel* v = view();
    // A name still being typed counts, however the confirm came.
    if (v && v->m_top && v->m_top->m_title && v->m_top->m_title->focused()) OnTitleFocusOut();
    // A tag naming no enemy of the database must not reach the game.
    if (v && v->m_edrop) {
        // No selected entry stores -1. A selected entry stores its number, and one whose value is
        // not a number keeps the earlier tag.
        if (v->m_edrop->selectedIndex() < 0)
            emodel_->tag = -1;
        else if (auto t = ComboInt(v->m_edrop))
            emodel_->tag = *t;
    }
    if (auto* server = DataManager::Inst().Find<EventDataServer>())
        server->AddEvent(*emodel_);
    else
        eng::Log::Error("the event editor confirmed without an open map; the event is only handed back");
    // Set before the base class closes the screen, since data carries the edited event back.
    data = *emodel_;
    BaseController::ClickComfirm();
}

void EventEditorUIController::ClickReturn() {
    EventEditor::UI_EventPanel* v = view();
    // From an open pane, return leads to the main pane first. That change is not silent, so
    // ChangeController still stores the fields of the pane.
    if (v && v->m_c1 && v->m_c1->selectedIndex() != kList) {
        v->m_c1->SetSelectedIndex(kList);
        return;
    }
    // Leaving without a confirm empties data, so no event is handed back; the edits were made to
    // emodel_ and end with it.
    data.reset();
    BaseController::ClickReturn();
}
