#pragma once
// The command list view that both event editors embed: the page editor
// (EventEditorUIController) and the common-event editor (ComEventUIController).
//
// It shows one flat command list as rows indented and coloured by depth and
// edits it through the registered CommandDataServer: a tap on an add row
// opens the command picker there, a tap on a command opens the row menu
// (插入/编辑/复制/粘贴/删除/剪切), and two gestures on the right edge of the
// list select a range of rows or move a command with its whole block. The
// operations keep the names the hosts expose (RenderItem/CommandItemRender,
// ClickEditItem, ClickAddItem, ClickPopMenu, PasteClickCallback,
// DragDummyInit, StartDragEventItem, MoveDragEventItem, DragEndEventItem,
// TouchUp), so a host forwards to them or lets Attach bind them.
//
// A host gives the view (CommandListHost below): itself (the picker becomes
// its child), its command list component, the row menu list (m_optionPop),
// its pane switch (m_c1) with the menu's pane (4 in the page editor, 1 in
// the common-event editor), its drag controller (m_c2), its mode switch
// group (m_MultChange, whose m_c3 is 0 off, 1 range, other values moving),
// the drag proxy row (m_dummy) and whether "粘贴" with an empty clipboard
// toasts (page editor) or silently closes the menu (common events).
//
// A host then:
//   - calls Attach once its view exists (OnInit), which binds every handler
//     and prepares the proxy;
//   - calls ShowList each time it shows a list (first open, re-entry after an
//     edit screen, another page or common event): it registers a new
//     CommandDataServer for that list and redraws;
//   - calls CancelDrag from its OnExit and OnDispose (and on application
//     pause): a block being moved sits in the clipboard and is put back
//     where it was, never lost;
//   - calls ReleasePicker from its OnDispose.
//
// Coordinates of the drag strip and the proxy are the host panel's (design)
// coordinates, so they hold on any screen size. The view is not a display
// object; its handlers are owned by its lifetime token and die with it.
#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "data/commands/command_data_server.h"
#include "data/commands/commands.h"
#include "engine/object.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_ChangeComanndGroup;
class UI_CommandItem;
}  // namespace EventEditor
namespace ui {
class Controller;
class List;
class Object;
}  // namespace ui

class EventOpUIController;

struct CommandListHost {
    BaseController* screen = nullptr;  // the host screen
    ui::List* list = nullptr;          // the command list (made virtual by Attach)
    ui::List* menu = nullptr;          // the row menu (m_optionPop)
    ui::Controller* panes = nullptr;   // the host's pane switch (m_c1)
    int menuPane = 4;                  // 4 page editor, 1 common-event editor
    ui::Controller* dragging = nullptr;               // m_c2: 1 while a drag runs
    EventEditor::UI_ChangeComanndGroup* mode = nullptr;  // m_MultChange (m_c3)
    EventEditor::UI_CommandItem* dummy = nullptr;        // the drag proxy (m_dummy)
    bool emptyPasteToast = true;  // "粘贴" without clipboard: toast and stay (page editor)
};

class CommandListView {
public:
    // Drag states (choiceState).
    enum State { Idle = 0, Moving = 1, Range = 2, Ignored = 3, RangeHeld = 4 };

    // The drag strip starts at this x of the host panel.
    static constexpr float kDragStripX = 520;
    // Texts of the row menu, in its order.
    static constexpr std::string_view kInsert = "插入", kEdit = "编辑", kCopy = "复制", kPaste = "粘贴",
                                      kDelete = "删除", kCut = "剪切";
    static constexpr const char* kNothingToPaste = "没有拷贝可粘贴";
    // Indentation per depth, in pixels.
    static constexpr float kIndent = 20;

    CommandListView();
    ~CommandListView();
    CommandListView(const CommandListView&) = delete;
    CommandListView& operator=(const CommandListView&) = delete;

    // Binds the view to the host's pieces (see above) and runs DragDummyInit.
    void Attach(const CommandListHost& host);
    // Registers a new CommandDataServer for `list` and redraws.
    void ShowList(std::shared_ptr<CommandVec> list, CommandDataServer::EventType type);
    // The list shown (nullptr before ShowList) and its registered server
    // (nullptr when another list's server is registered).
    CommandVec* commandList() const { return list_.get(); }
    CommandDataServer* server() const;
    // Sets the list's row count to the list's size, redrawing every drawn row.
    void Redraw();

    // ---- the operations the hosts keep under these names
    void RenderItem(int index, ui::Object* row);
    void CommandItemRender(int index, ui::Object* row) { RenderItem(index, row); }
    void ClickEditItem(ui::EventContext& context);
    void ClickAddItem(ui::EventContext& context);
    void ClickPopMenu(ui::EventContext& context);
    // The same by the entry's text.
    void ClickPopMenu(std::string_view entry);
    void PasteClickCallback(const std::any& result);
    void DragDummyInit();
    void StartDragEventItem(ui::EventContext& context);
    void MoveDragEventItem(ui::EventContext& context);
    void DragEndEventItem(ui::EventContext& context);
    void TouchUp();

    // Ends a drag that will not end by itself: a moved block goes back to
    // where it was taken from, a range is dropped, the state becomes 0.
    void CancelDrag();

    // Opens the kept picker as a child of the host (made on first need).
    void OpenPicker();
    // Disposes the kept picker, if any.
    void ReleasePicker();
    EventOpUIController* eventpop() const;

    // ---- view state, readable by hosts and tests
    int lastPutItem = -1;
    int startPutItem = -1;
    bool showpop = true;
    float commandItemHeight = 0;
    int choiceState = Idle;

    const CommandListHost& host() const { return host_; }
    // The mode switch's value (0 when the host has none).
    int mode() const;

    // Types whose rows cannot be tapped, moved or selected from.
    static bool IsInnerRow(std::string_view type);

private:
    int Count() const;
    int LayerAt(int i) const;
    std::string_view TypeAt(int i) const;
    void ShowMenu();
    void HideMenu();
    void SetLine(int index, bool on);
    void SetHighlight(int index, bool on);
    // The touch's y in the list's content coordinates.
    float ContentY(const ui::EventContext& context) const;
    eng::Vec2 PanelPoint(float stageX, float stageY) const;
    void BeginTouchWatch(ui::EventContext& context);
    void RowTouchMove(ui::EventContext& context);
    void PutBlockBack();

    CommandListHost host_;  // the raw pointers as given; use the handles below
    eng::Handle<BaseController> screen_;
    ui::Handle<ui::List> list_view_, menu_;
    ui::Handle<EventEditor::UI_ChangeComanndGroup> mode_;
    ui::Handle<EventEditor::UI_CommandItem> dummy_;
    ui::Controller* panes_ = nullptr;     // owned by the host's view (checked through screen_)
    ui::Controller* dragging_ = nullptr;
    // Owns every handler the view registers.
    std::unique_ptr<ui::Lifetime> life_;
    std::shared_ptr<CommandVec> list_;
    CommandDataServer* server_ = nullptr;
    eng::Handle<EventOpUIController> eventpop_;
    int dragTouch_ = -1;
    bool touchUpPending_ = false;
    eng::Vec2 touchBegin_;
    int touchBeginId_ = -1;
};
