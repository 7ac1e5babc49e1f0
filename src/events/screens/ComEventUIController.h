#pragma once
// The database section of the common events: the list of the project's
// common events (ids 10000 and up, in list order), the current one's name,
// execute mode and trigger switch, and its command list. It edits the
// project's list in place and saves the common-event file when it is
// released; there is no cancel.
//
// The pane switch m_c1: 0 main, 1 the row menu of the command list.
#include <memory>
#include <string>
#include <vector>

#include "data/records/common_event.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_ComEventPanel;
}
namespace ui {
class Object;
}
class CommandDataServer;
class CommandListView;
class MoreListController;

class ComEventUIController : public BaseController {
public:
    static constexpr const char* kTitle = "公共事件";
    static constexpr const char* kFull = "最多添加99个";
    static constexpr const char* kKeepOne = "至少保留1个";
    static constexpr const char* kRemoveLast = "该操作会删除最下方一个，是否删除？";
    static constexpr const char* kChoose = "请选择";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr int kMaxEvents = 99;

    EventEditor::UI_ComEventPanel* view() const;
    std::vector<CommonEvModel>& comevlist() { return *list_; }
    int current() const { return lastIndex; }
    CommonEvModel* currentModel();
    CommandDataServer* commandData() const { return commandData_; }
    CommandListView* listView() const { return listView_.get(); }

    ComEventUIController();
    ~ComEventUIController() override;

    void ItemRender(int index, ui::Object* row);
    void ClickItem();
    void RefreshView();
    void RefreshData();
    void AddClick();
    void SubClick();
    void DeleteItem();

    void ClickReturn() override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    void OnPause(bool paused) override;

private:
    void OnNameFocusOut();
    void OnTriggerChanged();
    void ChooseSwitch();

    std::shared_ptr<std::vector<CommonEvModel>> list_ = std::make_shared<std::vector<CommonEvModel>>();
    CommandDataServer* commandData_ = nullptr;
    int lastIndex = 0;
    std::unique_ptr<CommandListView> listView_;
    std::unique_ptr<MoreListController> more_;
};
