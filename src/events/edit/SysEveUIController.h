#pragma once
// The system command: one tap on an operation of the list ("游戏结束" ..
// "显示血条") chooses it and confirms. The top bar has a back button only.
#include <memory>
#include <string>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_SysEvnPanel;
}

class SysEveUIController : public BaseController {
public:
    static constexpr const char* kTitle = "系统";

    std::shared_ptr<SysEveModel> model;

    // The operation a row text names, -1 for none.
    static int OperationOf(const std::string& text);

    EventEditor::UI_SysEvnPanel* view() const;
    void ClickComfirm() override;
    void ClickItem(ui::EventContext& e);

protected:
    void OnInit() override;
    void OnEnter() override;
};
