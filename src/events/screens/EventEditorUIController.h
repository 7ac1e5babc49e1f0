#pragma once
// The editor of one map event: its name, enemy tag and 1 to 20 pages, each
// with appearance conditions, trigger, flags, graphic, movement and command
// list.
//
// Opening it (the map editor, by the registered name):
//   PushScreen("EventEditorUIController", std::any(MapElementModel), callback)
// with a copy of the cell's event, or a new event (next free id, Pos = the
// cell, one page). The map's EventDataServer must be registered. The screen
// may be kept and pushed again after SetData(std::any(MapElementModel)); every
// entry with a new event starts again from page 0 and pane 0, an entry
// without data (back from a picker or an edit screen) keeps the event.
// The callback gets std::any(MapElementModel) after confirm, when the event
// is already stored in the registered map's event list (AddEvent: replaced
// on its cell or appended; the map file is written by whoever owns the map),
// and an empty std::any after back or whenever another screen covers it.
//
// The pane switch m_c1: 0 the command list, 1 trigger, 2 conditions, 3
// pages, 4 row menu, 5 flags, 6 movement. A notified change writes the pane
// that was left into the current page.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "data/records/map_records.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_EventPanel;
class UI_textBGBtn;
}  // namespace EventEditor
namespace ui {
class ComboBox;
class Object;
}  // namespace ui
class CommandDataServer;
class CommandListView;

class EventEditorUIController : public BaseController {
public:
    // Toasts and dialogs.
    static constexpr const char* kAddFull = "添加失败,最多20个页面";
    static constexpr const char* kAdded = "添加成功";
    static constexpr const char* kKeepOne = "至少保留1个页面";
    static constexpr const char* kRemoved = "删除成功";
    static constexpr const char* kCopied = "复制成功";
    static constexpr const char* kNothingToPaste = "没有页面可粘贴";
    static constexpr const char* kPasteFull = "不能粘贴，最多20个页面";
    static constexpr const char* kPasted = "粘贴成功";
    static constexpr const char* kNoPage = "请选择事件";
    static constexpr const char* kNothingToClear = "没有命令可清除";
    static constexpr const char* kCannotUndo = "该操作不可撤销，是否继续？";
    static constexpr const char* kPlainEvent = "普通事件";
    // The package image shown for a page without a graphic.
    static constexpr const char* kDefaultHead = "ui://glvlvwg8sixe2u";
    static constexpr int kMaxPages = 20;

    // Panes of m_c1.
    enum Pane { kList = 0, kTrigger = 1, kConditions = 2, kPages = 3, kRowMenu = 4, kFlags = 5, kMovement = 6 };

    EventEditorUIController();
    ~EventEditorUIController() override;

    EventEditor::UI_EventPanel* view() const;
    MapElementModel& event() { return *emodel_; }
    int currentPage() const { return pageIndex; }
    EventPageModel& pageModel() { return emodel_->PageList[static_cast<size_t>(pageIndex)]; }
    CommandVec& commandList() { return pageModel().CommandList; }
    CommandDataServer* commandData() const { return commandData_; }
    // The command list view of the current page.
    CommandListView* listView() const { return listView_.get(); }

    void RefreshPageList();
    void RefreshCommandList();
    void RefreshAll();
    void RenderPage(int index, ui::Object* row);
    void ClickLayer();

    void AddPage();
    void RemovePage();
    void RemovePageItem();
    void CopyPage();
    void PastePage();
    void ClearPage();
    void ClearPageContent();

    void InitOption();
    void ChangeController();
    static std::string GetMoreString(const EventPageModel& page);

    void LoadHead(const std::string& headpath, int index);
    void ChangeRoleClick();
    void ClickCustom();
    void enemyClick();

    void ClickComfirm() override;
    void ClickReturn() override;

    // The pick a name button holds (a switch or variable index), or none.
    static std::optional<int> HeldIndex(const ui::Object* button);
    static void HoldIndex(ui::Object* button, std::optional<int> index);
    // A combo box's value as a whole number; none when it holds no value or
    // text that is no number.
    static std::optional<int> ComboInt(const ui::ComboBox* combo);

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    void WireControls();
    void OnTitleFocusOut();
    void OnEnemyChanged();
    void OnMoveTypeChanged();
    void OnRoleChosen(int page, const std::any& result);
    void ChooseName(EventEditor::UI_textBGBtn* button, bool switches);
    // Shows the condition button's held index and its name when the index
    // names one.
    static void ShowCondition(EventEditor::UI_textBGBtn* button, int stored, bool switches);
    void WriteMovement();
    bool AnyCondition() const;

    // Shared, so the registered list server can keep the page it edits alive.
    std::shared_ptr<MapElementModel> emodel_ = std::make_shared<MapElementModel>();
    CommandDataServer* commandData_ = nullptr;
    int pageIndex = 0;
    int lastIndex = 0;
    std::unique_ptr<CommandListView> listView_;
};
