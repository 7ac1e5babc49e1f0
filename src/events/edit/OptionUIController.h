#pragma once
// The choice command: six rows "选项0".."选项5", one text each. Rows left
// empty before a filled one are stored as "..."; empty rows after the last
// filled one are dropped; six empty rows give no result (a new command is
// not inserted, an edited one keeps its choices).
#include <memory>
#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_OptionPanel;
}
namespace ui {
class Object;
}

class OptionUIController : public BaseController {
public:
    static constexpr const char* kTitle = "选项";
    static constexpr const char* kFiller = "...";
    static constexpr const char* kRowTitle = "选项";
    static constexpr const char* kHelp = "填写要显示的选项，空着的选项不显示";
    static constexpr int kRows = 6;

    std::shared_ptr<OptionModel> model;

    // The stored list for the six row texts (empty when all are empty).
    static std::vector<std::string> Collect(const std::vector<std::string>& rows);

    EventEditor::UI_OptionPanel* view() const;
    // The text of row i's input, "" when that row is not drawn.
    std::string rowText(int i) const;
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void ItemRenderer(int index, ui::Object* row);
};
