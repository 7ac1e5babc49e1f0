#pragma once
// Opening a project folder of the storage root that is not in the project
// list (one copied onto the device by hand). A child of the creation screen;
// its result is the chosen folder's name, empty when the user goes back. It
// shows the image picker's panel with the picker's extra controls hidden.
#include <string>
#include <vector>

#include "device/SelectFile.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_SelectImagePanel;
}
namespace ui {
class Object;
}

class SelFolderUIController : public BaseController {
public:
    static constexpr const char* kNoProjects = "无项目可导入";
    static constexpr const char* kNothingChosen = "没有选择文件夹";

    // One entry per project folder found; `file` is the folder's name.
    std::vector<SelectFile::Delete> FileNameList;

    // The project folders directly below `folder` (those holding
    // data/version.json), in the order the file system lists them; empty
    // when the folder does not exist.
    static std::vector<SelectFile::Delete> GetFileNameList(const std::string& folder);

    EventEditor::UI_SelectImagePanel* view() const;
    void LoadData();
    void ClickComfirm() override;

protected:
    void OnInit() override;

private:
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& e);
};
