#pragma once
// The command picker: a pop-up with thirteen command buttons and a paste
// button over the dark backdrop. A command button closes the picker and
// pushes that command's edit screen on a new record; the record the edit
// screen confirms is put into the list being edited at the cursor that the
// command list view set, at the cursor's depth (ResultCallback).
//
// The picker is a child of the editor that opened it, which keeps it for
// reuse (CommandListView::OpenPicker): a command choice releases it; the
// backdrop and the paste button park it alive. Its result (`data`) is
// "paste" after the paste button, otherwise empty.
//
// Records travel to and from the edit screens as
// std::shared_ptr<CommandItemModel>: the screen's data is the record it
// edits, and its confirmed result is the same pointer.
#include <any>
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "data/commands/command_item.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_CommandOptionPop;
}
namespace ui {
class Object;
}

class EventOpUIController : public BaseController {
public:
    // One command kind: the button's caption, the registered type name of
    // its edit screen and its record class, with the record's factory.
    struct Entry {
        std::string_view caption;
        std::string_view screen;
        std::string_view model;
        std::shared_ptr<CommandItemModel> (*make)();
    };
    static constexpr int kCount = 13;
    static const std::array<Entry, kCount>& Entries();

    // The result of the paste button.
    static constexpr const char* kPaste = "paste";
    static constexpr const char* kNothingToPaste = "没有拷贝可粘贴";

    // The screen type name for a record's class name; "" when it has none
    // (block, route, shop and add rows, old records).
    static std::string GetUIControllerByModel(std::string_view name);
    // Pushes the record's edit screen on the stack with `record` as its data
    // and ResultCallback as its callback; nullptr (nothing opened) for a
    // record without a screen, or while that screen is not registered.
    static BaseController* OpenCommandPanel(std::shared_ptr<CommandItemModel> record);
    // Puts a confirmed record into the list of the registered
    // CommandDataServer at its cursor; an empty result changes nothing.
    // Accepts std::shared_ptr<CommandItemModel> and CommandPtr.
    static void ResultCallback(const std::any& data);

    EventEditor::UI_CommandOptionPop* view() const;

    // A command button's tap.
    void ChooseCommand(int index);
    // The paste button.
    void ClickPaste();
    // The backdrop (and the paste action): parks the picker.
    void ClickFixBG() override;

    // How many times the view was built (a reused picker keeps one).
    int inits() const { return inits_; }

protected:
    void OnInit() override;

private:
    void RenderItem(int index, ui::Object* row);
    int inits_ = 0;
};
