#pragma once
// The switch and variable name list: rows "NN:name", a rename through the
// input dialog and an add button; confirm answers the chosen row's index
// (an int), back answers nothing. Renames and additions are made on the
// project's own list at once, so they stay even when the user backs out.
//
// Request: NamePickInfo (world/payloads), opened as a child of the screen
// that asks.
#include <memory>
#include <string>
#include <vector>

#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "ui/text.h"
#include "world/payloads/NamePickInfo.h"

namespace EventEditor {
class UI_ValuePanel;
}
namespace ui {
class Object;
}

class ValueUIController : public BaseController {
public:
    static constexpr const char* kFull = "最多100";
    static constexpr const char* kEmptyName = "输入不能为空";
    static constexpr const char* kRenameTitle = "修改名称";
    static constexpr const char* kRename = "修改";
    static constexpr const char* kAdd = "添加";
    static constexpr const char* kEmptyHint = "还没有名称，点“添加”新建一个";
    static constexpr int kMaxNames = 100;

    NamePickInfo info;
    std::shared_ptr<std::vector<std::string>> model;

    // The project's list a request names.
    static std::shared_ptr<std::vector<std::string>> ListOf(int kind);
    // "05:hp" for the fifth name.
    static std::string RowText(int index, const std::string& name);
    // The name an add appends to a list of `count` names.
    static std::string NewName(const std::string& title, size_t count);

    // Opens the list for a button whose data holds the chosen index (an int)
    // and whose text shows the chosen name, as a child of the current
    // screen; a choice is stored in the button. The opened screen, or
    // nullptr when there is no current screen.
    static ValueUIController* AddUI(ui::Object* button, int kind, const std::string& title);

    EventEditor::UI_ValuePanel* view() const;
    int selectedIndex() const;

    void ClickComfirm() override;
    void AddClick();
    void ChangeClick();
    // Shown over the list while it holds no name.
    ui::TextField* hint() const { return hint_.get(); }

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    ui::Handle<ui::TextField> hint_;
    void RenderItem(int index, ui::Object* row);
    void ShowCount();
};
