/*
 * Draws a command list and turns taps, menu entries and drags into edits of it. Edits go through a
 * CommandDataServer, where OperateItem marks a row or range and the following copy, cut, paste or
 * remove acts on it. choiceState steers a drag: from Idle it becomes Moving, Range or Ignored,
 * Range and RangeHeld alternate with the finger, and drag end, touch up or CancelDrag lead back to
 * Idle. RenderItem draws the insert line and the highlight from startPutItem and lastPutItem, so
 * these must be current before a Redraw.
 */
#include "events/list/CommandListView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/store/single_data.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "events/picker/EventOpUIController.h"
#include "shell/ui/PopupManager.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/dragdrop.h"
#include "ui/graph.h"
#include "ui/list.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_ChangeComanndGroup.h"
#include "ui_bindings/editor/UI_CommandItem.h"
#include "ui_bindings/emojies.h"

namespace {

// The renderer writes these texts on the rows and ClickPopMenu compares a tapped row's text with
// the same constants, so their order can change freely.
constexpr std::string_view kMenuEntries[] = {CommandListView::kInsert, CommandListView::kEdit,
                                             CommandListView::kCopy,   CommandListView::kPaste,
                                             CommandListView::kDelete, CommandListView::kCut};

// Left margin of a row's colour bar and the gap from the bar to the text.
constexpr float kBarX = 24, kTextGap = 16;

bool ClipboardEmpty() { return !SingleData::commandcopy || SingleData::commandcopy->empty(); }

// Whether the touch has been cancelled by the system this frame.
bool TouchCancelled(int touchId) {
    // Negative ids stand for no touch, and an id that is no longer in the input's list counts as
    // not cancelled.
    if (touchId < 0) return false;
    for (const eng::Touch& t : eng::Engine::Get().input().touches())
        if (t.id == touchId) return t.phase == eng::TouchPhase::Canceled;
    return false;
}

}  // namespace

CommandListView::CommandListView() : life_(std::make_unique<ui::Lifetime>()) {}

CommandListView::~CommandListView() {
    // The handlers this view registered never run again.
    if (life_) life_->End();
}

// Rows of these types cannot be tapped, picked up by a drag or chosen as the target of a move.
bool CommandListView::IsInnerRow(std::string_view type) {
    return type == MoveItemModel::kTypeName || type == ElseModel::kTypeName || type == JumpItemModel::kTypeName ||
           type == JudgeEndModel::kTypeName || type == ShopItemModel::kTypeName;
}

void CommandListView::Attach(const CommandListHost& host) {
    host_ = host;
    screen_ = host.screen;
    list_view_ = host.list;
    menu_ = host.menu;
    mode_ = host.mode;
    dummy_ = host.dummy;
    panes_ = host.panes;
    dragging_ = host.dragging;

    if (ui::List* l = list_view_.get()) {
        l->itemRenderer = [this](int index, ui::Object* row) { RenderItem(index, row); };
        // A virtual list reuses its row objects, so RenderItem has to set each state both on and
        // off, or a row would keep marks from its previous record.
        l->SetVirtual();
        l->AddListener(ui::Ev::ClickItem, *life_, this, &CommandListView::ClickEditItem);
        l->AddListener(ui::Ev::Scroll, *life_, this, &CommandListView::StartDragEventItem);
        // A list whose rows fit its view never scrolls, so the drag also
        // starts from a finger that moves past the drag threshold on it.
        l->AddListener(ui::Ev::TouchBegin, *life_, this, &CommandListView::BeginTouchWatch);
        l->AddListener(ui::Ev::TouchMove, *life_, this, &CommandListView::RowTouchMove);
    }
    if (ui::List* m = menu_.get()) {
        // A menu that already has rows is left alone; its row texts must then equal the entry
        // constants for taps to work.
        if (m->numItems() == 0 && m->numChildren() == 0) {
            m->itemRenderer = [](int index, ui::Object* row) {
                if (index >= 0 && index < static_cast<int>(std::size(kMenuEntries)))
                    row->SetText(std::string(kMenuEntries[index]));
            };
            m->SetNumItems(static_cast<int>(std::size(kMenuEntries)));
        }
        // ClickPopMenu is overloaded, and the cast selects the version that takes an event.
        m->AddListener(ui::Ev::ClickItem, *life_, this,
                       static_cast<void (CommandListView::*)(ui::EventContext&)>(&CommandListView::ClickPopMenu));
    }
    DragDummyInit();
}

void CommandListView::ShowList(std::shared_ptr<CommandVec> list, CommandDataServer::EventType type) {
    // Must run before list_ changes: during a move the cut block is outside the list, and
    // CancelDrag pastes it back into the list it came from.
    CancelDrag();
    list_ = std::move(list);
    type_ = type;
    if (list_) DataManager::Inst().Init<CommandDataServer>(CommandDataServer::Info(list_, type));
    lastPutItem = startPutItem = -1;
    Redraw();
}

// The registered server may have been set up for another list. It is returned only when it works
// on this one, so callers treat null as a reason not to edit.
CommandDataServer* CommandListView::server() const {
    CommandDataServer* s = DataManager::Inst().Find<CommandDataServer>();
    return s && list_ && s->CommandList == list_ ? s : nullptr;
}

int CommandListView::Count() const { return list_ ? static_cast<int>(list_->size()) : 0; }

// An index outside the list or an empty slot counts as layer 0.
int CommandListView::LayerAt(int i) const {
    if (i < 0 || i >= Count()) return 0;
    const CommandPtr& c = (*list_)[static_cast<size_t>(i)];
    return c ? c->layer : 0;
}

std::string_view CommandListView::TypeAt(int i) const {
    if (i < 0 || i >= Count()) return {};
    const CommandPtr& c = (*list_)[static_cast<size_t>(i)];
    return c ? c->TypeName() : std::string_view{};
}

// Mode 0 allows no drag, 1 selects a range, and other values move a block. A missing controller
// reads as 0.
int CommandListView::mode() const {
    auto* g = mode_.get();
    return g && g->m_c3 ? g->m_c3->selectedIndex() : 0;
}

EventOpUIController* CommandListView::eventpop() const { return eventpop_.get(); }

void CommandListView::Redraw() {
    if (ui::List* l = list_view_.get()) l->SetNumItems(Count());
}

// ---------------------------------------------------------------- drawing

void CommandListView::RenderItem(int index, ui::Object* row) {
    auto* item = dynamic_cast<EventEditor::UI_CommandItem*>(row);
    if (!item) return;
    const CommandItemModel* rec =
        index >= 0 && index < Count() ? (*list_)[static_cast<size_t>(index)].get() : nullptr;
    // A negative layer would give a negative width and a negative colour index, so it is drawn as
    // 0.
    const int layer = rec ? std::max(0, rec->layer) : 0;
    const float indent = static_cast<float>(layer) * kIndent;
    if (item->m_placeholder) item->m_placeholder->SetWidth(indent);
    // RowIndex reads this number back when the row is tapped.
    item->SetData(index);
    if (item->m_line) item->m_line->SetVisible(choiceState == Moving && index == lastPutItem);
    // Both ends are included and the drag may run either way: start 7 and last 4 light rows 4 to
    // 7.
    const bool lit = (choiceState == Range || choiceState == RangeHeld) && startPutItem >= 0 &&
                     index >= std::min(startPutItem, lastPutItem) && index <= std::max(startPutItem, lastPutItem);
    if (item->m_button) item->m_button->SetSelectedIndexSilently(lit ? 1 : 0);
    // The bar, the text and the add row's mark follow the indentation.
    const float barX = kBarX + indent;
    if (item->m_n11) item->m_n11->SetX(barX);
    if (item->m_n13) item->m_n13->SetX(barX);
    if (item->m_n8) item->m_n8->SetX(barX + (item->m_n13 ? item->m_n13->width() : 0) + kTextGap);
    if (item->m_title) {
        const float tx = barX + (item->m_n11 ? item->m_n11->width() : 0) + kTextGap;
        // The title takes what is left of the row after its start and a right margin of kBarX, but
        // not less than 0 for deep indentation.
        item->m_title->SetX(tx);
        item->m_title->SetWidth(std::max(0.f, item->width() - tx - kBarX));
    }
    // A row without a record looks like an add row, with an empty title.
    if (!rec || rec->TypeName() == AddModel::kTypeName) {
        if (item->m_c1) item->m_c1->SetSelectedIndexSilently(1);
        if (item->m_title) item->m_title->SetText("");
    } else {
        if (item->m_c1) item->m_c1->SetSelectedIndexSilently(0);
        if (item->m_title) {
            // Texts and choices may hold the project's emoji.
            item->m_title->SetEmojies(SharedEmojies::Get());
            item->m_title->SetText(rec->Text());
        }
        // The colours repeat after eight layers, so layer 9 has the colour of layer 1.
        if (item->m_n11) item->m_n11->SetColor(Config::colorlist[static_cast<size_t>(layer % 8)]);
    }
    // While a drag runs the finger belongs to it: the list under it must not
    // scroll along (the view scrolls it itself near the edges).
    item->AddListener(ui::Ev::TouchMove, ui::KeyOf(ui::Owner(this, *life_), "row move"), [this](ui::EventContext& e) {
        if (choiceState == Moving || choiceState == Range || choiceState == RangeHeld) e.StopPropagation();
    });
}

// Changes one row without redrawing the list. If GetRowAt gives no row, nothing happens here, and
// RenderItem draws the line from lastPutItem when that row is rendered.
void CommandListView::SetLine(int index, bool on) {
    ui::List* l = list_view_.get();
    if (!l || index < 0) return;
    if (auto* item = dynamic_cast<EventEditor::UI_CommandItem*>(l->GetRowAt(index)))
        if (item->m_line) item->m_line->SetVisible(on);
}

void CommandListView::SetHighlight(int index, bool on) {
    ui::List* l = list_view_.get();
    if (!l || index < 0) return;
    if (auto* item = dynamic_cast<EventEditor::UI_CommandItem*>(l->GetRowAt(index)))
        if (item->m_button) item->m_button->SetSelectedIndexSilently(on ? 1 : 0);
}

// ---------------------------------------------------------------- taps and menu

void CommandListView::ShowMenu() {
    // The host decides which page holds the menu; HideMenu returns to page 0.
    if (panes_ && list_view_) panes_->SetSelectedIndexSilently(host_.menuPane);
}

void CommandListView::HideMenu() {
    if (panes_ && list_view_) panes_->SetSelectedIndexSilently(0);
}

namespace {
// Returns -1 when the row is null or its data is not an int, which the callers' range checks
// reject.
int RowIndex(const ui::Object* row) {
    if (!row) return -1;
    const int* i = std::any_cast<int>(&row->data());
    return i ? *i : -1;
}
// An item click carries the row as event data; for other events the sender stands in for it.
ui::Object* TappedRow(const ui::EventContext& e) {
    if (const auto* o = e.DataAs<ui::Object*>()) return *o;
    return e.sender;
}
}  // namespace

void CommandListView::ClickEditItem(ui::EventContext& context) {
    // DragEndEventItem clears showpop when the drag ended on a different row, and setting it again
    // here limits the loss to one tap.
    if (!showpop) {
        // The tap that follows a move to another row is swallowed.
        showpop = true;
        return;
    }
    const int index = RowIndex(TappedRow(context));
    if (index < 0 || index >= Count()) return;
    const std::string_view type = TypeAt(index);
    // This comes before OperateItem, so tapping an inner row leaves the server's marked position
    // alone.
    if (IsInnerRow(type)) return;
    CommandDataServer* s = server();
    if (!s) return;
    s->OperateItem(LayerAt(index), index, false, -1);
    if (type != AddModel::kTypeName) ShowMenu();
    else OpenPicker();
}

void CommandListView::ClickAddItem(ui::EventContext& context) {
    const int index = RowIndex(context.sender);
    CommandDataServer* s = server();
    if (index < 0 || index >= Count() || !s) return;
    s->OperateItem(LayerAt(index), index, false, -1);
    OpenPicker();
}

void CommandListView::ClickPopMenu(ui::EventContext& context) {
    ui::Object* row = TappedRow(context);
    ClickPopMenu(row ? row->text() : std::string());
}

void CommandListView::ClickPopMenu(std::string_view entry) {
    CommandDataServer* s = server();
    if (s) {
        if (entry == kInsert) {
            OpenPicker();
        } else if (entry == kEdit) {
            // The position is the one OperateItem marked when the row was tapped, and the list may
            // have changed since, so it is checked again.
            const int pos = s->GetPos();
            if (pos >= 0 && pos < Count() && (*list_)[static_cast<size_t>(pos)]) {
                s->isSet(true);
                // The edit screen works on a copy; its confirmed result replaces the row.
                EventOpUIController::OpenCommandPanel(
                    std::shared_ptr<CommandItemModel>((*list_)[static_cast<size_t>(pos)]->Clone()));
            }
        } else if (entry == kCopy) {
            // Copying leaves the list unchanged, so no Redraw is needed, unlike in the branches
            // below.
            s->CopyItem();
        } else if (entry == kPaste) {
            // When the host does not want the message, an empty clipboard still goes on to
            // PasteItem and the menu closes.
            if (ClipboardEmpty() && host_.emptyPasteToast) {
                PopupManager::ShowMessage(kNothingToPaste);
                return;  // the menu stays open
            }
            s->PasteItem();
            Redraw();
        } else if (entry == kDelete) {
            s->RemoveEventItem();
            Redraw();
        } else if (entry == kCut) {
            s->CutItem();
            Redraw();
        }
    }
    // Apart from the refused paste, each path ends here, including an unknown entry or a missing
    // server.
    HideMenu();
}

void CommandListView::PasteClickCallback(const std::any& result) {
    // An empty result changes nothing. Otherwise only its presence matters here: the content is
    // not read, and the server does the pasting.
    if (!result.has_value()) return;
    if (CommandDataServer* s = server()) s->PasteItem();
    HideMenu();
    Redraw();
}

void CommandListView::OpenPicker() {
    BaseController* host = screen_.get();
    if (!host) return;
    EventOpUIController* p = eventpop_.get();
    // One picker is kept and reused until it has been disposed.
    if (!p || p->isDispose()) {
        // The picker can answer after this view is gone. The callback therefore tests the life
        // object first and touches this only while it is still alive.
        std::weak_ptr<eng::Life> alive = life_->life();
        p = BaseController::CreateK<EventOpUIController>({}, [this, alive](const std::any& r) {
            auto l = alive.lock();
            if (l && l->alive) PasteClickCallback(r);
        });
        eventpop_ = p;
    }
    if (p->GetParent() == host && p->isRunning()) return;  // open already
    host->AddChild(p);
}

void CommandListView::ReleasePicker() {
    // A picker that was already disposed must not be released again; the handle is cleared in both
    // cases.
    if (EventOpUIController* p = eventpop_.get())
        if (!p->isDispose()) p->Release();
    eventpop_.reset();
}

// ---------------------------------------------------------------- dragging

void CommandListView::DragDummyInit() {
    EventEditor::UI_CommandItem* d = dummy_.get();
    ui::List* l = list_view_.get();
    if (!d) return;
    // This is the distance from one row's top to the next. With a proxy 80 high it is 81, rows of
    // 80 get a gap of 1, and a touch at content y 200 falls in row 200 / 81 = 2.
    commandItemHeight = d->height() + 1;
    if (d->m_button) d->m_button->SetSelectedIndexSilently(1);
    d->SetSortingOrder(1000);
    d->SetVisible(false);
    // The proxy lies above the rows, and must not take touches meant for them.
    d->SetTouchable(false);
    d->AddListener(ui::Ev::DragMove, *life_, this, &CommandListView::MoveDragEventItem);
    d->AddListener(ui::Ev::DragEnd, *life_, this, &CommandListView::DragEndEventItem);
    // Every row has the proxy's pitch, so a touch finds its row by division.
    if (l) l->SetLineGap(std::max(0.f, commandItemHeight - l->rowSize().y));
}

// Converts to the panel that holds the proxy, or the list when there is no proxy; with neither,
// the stage point comes back unchanged.
eng::Vec2 CommandListView::PanelPoint(float stageX, float stageY) const {
    ui::Object* d = dummy_.get();
    ui::Object* panel = d ? d->parent() : nullptr;
    if (!panel) {
        ui::List* l = list_view_.get();
        panel = l ? l->parent() : nullptr;
    }
    return panel ? panel->GlobalToLocal({stageX, stageY}) : eng::Vec2{stageX, stageY};
}

float CommandListView::ContentY(const ui::EventContext& context) const {
    ui::List* l = list_view_.get();
    return l ? l->GlobalToContent({context.x, context.y}).y : 0;
}

void CommandListView::BeginTouchWatch(ui::EventContext& context) {
    touchBeginId_ = context.touchId;
    touchBegin_ = {context.x, context.y};
}

void CommandListView::RowTouchMove(ui::EventContext& context) {
    // Only the finger that touched the list can start a drag this way, and only while none is
    // running.
    if (choiceState != Idle || context.touchId != touchBeginId_) return;
    const float thr = static_cast<float>(ui::Config::DragThreshold());
    // Movement on either axis beyond the threshold is enough.
    if (std::fabs(context.x - touchBegin_.x) <= thr && std::fabs(context.y - touchBegin_.y) <= thr) return;
    StartDragEventItem(context);
}

void CommandListView::StartDragEventItem(ui::EventContext& context) {
    if (choiceState != Idle || mode() == 0) return;
    // Scrolling with no finger down must not start a drag.
    if (!ui::Stage::Exists() || ui::Stage::Get().touchCount() == 0) return;
    ui::List* l = list_view_.get();
    if (!l || commandItemHeight <= 0) return;
    int id = context.touchId;
    eng::Vec2 finger;
    if (id < 0 || !ui::Stage::Get().TouchPosition(id, finger)) {
        // A scroll by code carries no touch: take the first finger down.
        id = -1;
        for (const eng::Touch& t : eng::Engine::Get().input().touches())
            if (t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled) {
                id = t.id;
                break;
            }
        if (id < 0 || !ui::Stage::Get().TouchPosition(id, finger)) return;
    }
    // Scroll and move events keep arriving during one gesture. The Ignored state stops them from
    // trying again until the finger lifts, and touchUpPending_ records that a stage listener is
    // waiting.
    auto ignoreUntilUp = [this] {
        choiceState = Ignored;
        touchUpPending_ = true;
        ui::Stage::Get().AddOnce(ui::Ev::TouchEnd, ui::KeyOf(ui::Owner(this, *life_), "touch up"),
                                 [this](ui::EventContext&) { TouchUp(); });
    };
    // A gesture starting left of the strip's edge is left to ordinary scrolling.
    if (PanelPoint(finger.x, finger.y).x < kDragStripX) {
        ignoreUntilUp();
        return;
    }
    const int count = Count();
    if (count == 0) return;
    const float c = l->GlobalToContent(finger).y;
    // A touch below the last row takes the last row: with a pitch of 81 and 3 rows, y 400 gives 4
    // and is clamped to 2.
    const int index = std::clamp(static_cast<int>(c / commandItemHeight), 0, count - 1);
    const std::string_view type = TypeAt(index);
    if (type == AddModel::kTypeName || IsInnerRow(type)) {
        ignoreUntilUp();
        return;
    }
    CommandDataServer* s = server();
    EventEditor::UI_CommandItem* d = dummy_.get();
    // Checked before anything visible changes, so leaving here keeps the state Idle.
    if (!s || !d) return;
    if (dragging_) dragging_->SetSelectedIndexSilently(1);
    dragTouch_ = id;
    if (mode() == 1) {
        choiceState = Range;
        lastPutItem = startPutItem = index;
        SetHighlight(index, true);
        d->SetVisible(false);
        // In range mode the proxy stays hidden and serves only to receive the drag events.
        ui::Drag::Start(d, id);
        return;
    }
    choiceState = Moving;
    // The proxy shows the row being moved, under the finger.
    const eng::Vec2 at = d->parent() ? d->parent()->GlobalToLocal(finger) : finger;
    d->SetXY(0, at.y);
    d->SetVisible(true);
    // The pointer is valid only until CutItem takes the record out of the list, so text and
    // colours go onto the proxy first.
    const CommandItemModel* rec = (*list_)[static_cast<size_t>(index)].get();
    const float indent = static_cast<float>(std::max(0, LayerAt(index))) * kIndent;
    if (d->m_title) {
        d->m_title->SetEmojies(SharedEmojies::Get());
        d->m_title->SetText(rec ? rec->Text() : "");
    }
    if (d->m_c1) d->m_c1->SetSelectedIndexSilently(0);
    if (d->m_placeholder) d->m_placeholder->SetWidth(indent);
    if (d->m_n11) {
        d->m_n11->SetColor(Config::colorlist[static_cast<size_t>(std::max(0, LayerAt(index)) % 8)]);
        d->m_n11->SetX(kBarX + indent);
        if (d->m_title) d->m_title->SetX(kBarX + indent + d->m_n11->width() + kTextGap);
    }
    if (d->m_line) d->m_line->SetVisible(false);
    ui::Drag::Start(d, id);
    s->OperateItem(LayerAt(index), index, false, -1);
    s->CutItem();
    Redraw();
    // After the cut this index belongs to the row that followed the block, so pasting there
    // restores the old order. The Redraw above ran before this was set, so the line has to be
    // switched on separately.
    lastPutItem = startPutItem = index;
    SetLine(index, true);
}

void CommandListView::MoveDragEventItem(ui::EventContext& context) {
    ui::List* l = list_view_.get();
    if (!l || commandItemHeight <= 0) return;
    const float h = commandItemHeight;
    float c = ContentY(context);
    ui::ScrollPane* sp = l->scrollPane();
    // y is 0 at the top and H - C at the bottom, so c + y is the finger's height inside the
    // visible part.
    const float y = -sp->posY(), H = sp->viewHeight(), C = sp->contentHeight();
    float y2 = y;
    if (c + y < h && y < 0) {
        // Scrolls up by one row but not past the top. With h = 81, y = -100 and c = 150 the finger
        // is at 50, less than one row from the edge, so y2 = -19.
        y2 = std::min(y + h, 0.f);
    } else if (c + y > H - h && y > H - C) {
        // Scrolls down by one row but not past the end. With H = 800, C = 2000, y = -1150 and h =
        // 81, the step would reach -1231, so y2 becomes -1200.
        y2 = y - h <= H - C ? H - C : y - h;
    }
    if (y2 != y) {
        sp->SetPosY(-y2);
        // Rows that have just scrolled into view must exist before SetLine or SetHighlight looks
        // them up below.
        l->RefreshVirtualList();
        // The finger stayed still while the content moved, so its content position shifts by the
        // same amount: c = 150 becomes 69 after a step of 81.
        c -= y2 - y;
    }
    if (choiceState != Moving && choiceState != Range && choiceState != RangeHeld) return;
    const int count = Count();
    int index = static_cast<int>(c / h);
    if (choiceState == Moving) {
        // Over an inner row or outside the list the line stays at the last accepted row, and a
        // release there uses that row.
        if (index < 0 || index == lastPutItem || index >= count || IsInnerRow(TypeAt(index))) return;
        SetLine(lastPutItem, false);
        SetLine(index, true);
        lastPutItem = index;
        return;
    }
    if (count == 0) return;
    if (choiceState == RangeHeld) {
        index = std::clamp(index, 0, count - 1);
        // Selection resumes once the finger is back over a row that is already part of the range.
        if (index >= std::min(startPutItem, lastPutItem) && index <= std::max(startPutItem, lastPutItem))
            choiceState = Range;
        return;
    }
    // Range.
    if (index == lastPutItem) return;
    index = std::clamp(index, 0, count - 1);
    if (LayerAt(index) < LayerAt(startPutItem)) {
        // Never out of the start row's depth; resumes when the finger comes back.
        choiceState = RangeHeld;
        return;
    }
    const int last = lastPutItem, start = startPutItem;
    // Unlights rows the range no longer covers, stopping before the start row. With start 5 and
    // last 8, moving to 6 clears 8 and 7; moving to 3 clears 8, 7 and 6.
    if ((last < index && last < start) || (last > index && last > start)) {
        const int n = std::min(std::abs(last - start), std::abs(last - index));
        const int step = start > last ? 1 : -1;
        for (int k = 0; k < n; ++k) SetHighlight(last + k * step, false);
    }
    // Lights rows that are new to the range. With start 5 and last 8, moving to 3 lights 3 and 4,
    // while 5 stays lit from before.
    if ((last < index && start < index) || (last > index && start > index)) {
        const int n = std::min(std::abs(last - index), std::abs(start - index));
        const int step = start > index ? 1 : -1;
        for (int k = 0; k < n; ++k) SetHighlight(index + k * step, true);
    }
    lastPutItem = index;
}

void CommandListView::DragEndEventItem(ui::EventContext& context) {
    if (choiceState != Moving && choiceState != Range && choiceState != RangeHeld) return;
    if (dragging_ && list_view_) dragging_->SetSelectedIndexSilently(0);
    if (EventEditor::UI_CommandItem* d = dummy_.get()) d->SetVisible(false);
    ui::List* l = list_view_.get();
    // Let go above the list, or taken away by the system: nothing is decided.
    const bool dropped = !TouchCancelled(context.touchId) && l && l->GlobalToLocal({context.x, context.y}).y >= 0;
    CommandDataServer* s = server();
    // With the target set back to the start, the paste below returns the block to its old place.
    if (choiceState == Moving && !dropped) lastPutItem = startPutItem;
    // The release of a drag that ended on another row also arrives as a tap
    // on that row: it is swallowed. A block that went back where it came
    // from ended where it began.
    showpop = lastPutItem == startPutItem;
    if (choiceState == Moving) {
        SetLine(lastPutItem, false);
        PasteBlockAt(lastPutItem);
        // choiceState is still Moving during the Redraw, so a valid index here would draw the
        // insert line again.
        lastPutItem = -1;
        Redraw();
    } else {
        if (dropped && s && startPutItem >= 0) {
            // A range dragged up into a deeper body starts inside a block:
            // widen it to that block's header, so what is copied or deleted
            // is what was highlighted, never less.
            const int depth = LayerAt(startPutItem);
            // With layers 0, 1, 1, 0, a drag from row 3 up to row 2 has depth 0, so lo moves from
            // 2 to 0 and the range becomes 0 to 3.
            int lo = std::min(startPutItem, lastPutItem);
            const int hi = std::max(startPutItem, lastPutItem);
            while (lo > 0 && LayerAt(lo) > depth) --lo;
            // Marks the whole range on the server, so that the menu opened next acts on all of it.
            s->OperateItem(depth, lo, false, hi);
            ShowMenu();
        }
        lastPutItem = startPutItem = -1;
        // Must be Idle before the Redraw, which then draws the rows without highlight.
        choiceState = Idle;
        Redraw();
    }
    choiceState = Idle;
    dragTouch_ = -1;
}

// Runs from the stage's touch end and from CancelDrag. In the second case the one-time listener is
// still registered and has to be removed here.
void CommandListView::TouchUp() {
    if (choiceState == Ignored) choiceState = Idle;
    if (touchUpPending_ && ui::Stage::Exists())
        ui::Stage::Get().RemoveListener(ui::Ev::TouchEnd, ui::KeyOf(ui::Owner(this, *life_), "touch up"));
    touchUpPending_ = false;
}

void CommandListView::PasteBlockAt(int at) {
    if (!list_ || at < 0 || at >= Count()) return;
    CommandDataServer* s = server();
    // The block was cut from this list: it goes back into it even when
    // another list's server has been registered meanwhile.
    CommandDataServer own;
    if (!s) {
        // This local server works on the same list but is not registered, so the other list's
        // server stays in place.
        own.InitData(CommandDataServer::Info(list_, type_));
        s = &own;
    }
    s->OperateItem(LayerAt(at), at, false, -1);
    s->PasteItem();
}

void CommandListView::PutBlockBack() {
    // The block cut at the drag's start goes back before the row it came from.
    SetLine(lastPutItem, false);
    PasteBlockAt(startPutItem);
    lastPutItem = -1;
}

void CommandListView::CancelDrag() {
    // The old state is kept because the steps below depend on it after choiceState has been reset.
    const int state = choiceState;
    if (state == Idle) return;
    // No drag-end may decide anything after this.
    choiceState = Idle;
    if (EventEditor::UI_CommandItem* d = dummy_.get()) {
        ui::Drag::Stop(d);
        d->SetVisible(false);
    }
    if (dragging_ && list_view_) dragging_->SetSelectedIndexSilently(0);
    // Needs startPutItem, so it has to come before the indices are cleared.
    if (state == Moving) PutBlockBack();
    // choiceState is already Idle, so this call just removes the waiting touch-end listener.
    if (state == Ignored) TouchUp();
    lastPutItem = startPutItem = -1;
    dragTouch_ = -1;
    Redraw();
}
