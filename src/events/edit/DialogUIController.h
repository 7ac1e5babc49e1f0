#pragma once
// The show-text command: a window at the top, middle or bottom of the screen
// (with or without its background), or a bubble over an event; the text is
// typed in a multi-line field that shows emoji. An empty text is refused.
#include <memory>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_DialogPanel;
}

class DialogUIController : public BaseController {
public:
    static constexpr const char* kTitle = "文字";
    static constexpr const char* kEmpty = "内容为空,不保存";
    static constexpr int kWindowPage = 0;
    static constexpr int kBubblePage = 1;

    std::shared_ptr<DialogModel> model;

    EventEditor::UI_DialogPanel* view() const;
    bool bubbleMode() const;
    void ClickComfirm() override;
    // The mode switch was tapped: the panel follows it.
    void ModeClick();

protected:
    void OnInit() override;

private:
    void InitComboBox();
};
