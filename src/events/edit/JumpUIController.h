#pragma once
// The transfer command's editor: the hero to a cell of any map, or an event
// to a cell of its own map, given by a tap on a map preview (mode 0) or
// through variables (mode 1).
//
// Opened by the command picker and the list's "编辑" with
// std::any(shared_ptr<CommandItemModel>) holding a JumpModel; confirm answers
// with that record, back answers nothing. Each map shown gets its own
// preview on the mini camera, kept until the screen is released; only one
// is active. The open map is saved first, since previews are read from the
// map files. Without a registered map (a common event opened outside the
// map editor) nothing is saved and the current map is unknown (-1).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"
#include "world/tiles/MapPreview.h"

namespace EventEditor {
class UI_JumpPanel;
class UI_textBGLBtn;
}  // namespace EventEditor
namespace ui {
class Object;
}
class MapInfoDataServer;

class JumpUIController : public BaseController {
public:
    static constexpr const char* kTitle = "跳转";
    static constexpr const char* kChooseVariable = "请选择变量ID";
    static constexpr const char* kSaveFailed = "保存失败";
    // Labels in front of the chosen variables' names.
    static constexpr const char* kMapLabel = "地图ID: ";
    static constexpr const char* kXLabel = "X坐标: ";
    static constexpr const char* kYLabel = "Y坐标: ";
    static constexpr const char* kCellLabel = "位置: ";
    static constexpr const char* kNone = "未选择";

    EventEditor::UI_JumpPanel* view() const;
    JumpModel* model() const { return model_.get(); }
    MapInfoDataServer* mapinfo = nullptr;
    int lastid = -1;
    int lastpos = 0;
    int curMapid = -1;
    std::map<int, std::unique_ptr<MapPreview>> maptable;

    void RefreshView();
    void EventTargetChange();
    void RefreshMapByID(int mapid);
    void ClickItem();
    void ClickEvent(int clicktype, int index);
    void RenderItem(int index, ui::Object* row);
    void DestoryMaps();
    void ClickComfirm() override;

    // The variable index a choose button holds, if any.
    static std::optional<int> HeldIndex(const ui::Object* button);
    // The preview of a map shown so far, or nullptr.
    MapPreview* PreviewOf(int mapid) const;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    void ChooseVariable(EventEditor::UI_textBGLBtn* button);
    void ShowVariable(EventEditor::UI_textBGLBtn* button, std::optional<int> index);
    std::string LabelOf(const EventEditor::UI_textBGLBtn* button) const;
    bool HeroTarget() const;
    static void CenterOn(const MapPreview* m);

    std::shared_ptr<JumpModel> model_;
};
