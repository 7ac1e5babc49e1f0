#pragma once
// The picture command's edit screen: show a picture file as a numbered
// picture, move a shown picture to a new position, scale and rotation over a
// number of frames, or hide it. Position, scale and rotation are typed
// numbers or the variables that hold them; the preview on the screen's
// loader follows the typed rotation and scale as they change.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "data/commands/commands.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_ImagePanel;
class UI_textBGLBtn;
}  // namespace EventEditor

class ImageUIController : public BaseController {
public:
    static constexpr const char* kTitle = "图片";
    static constexpr const char* kNoVariable = "请选择变量ID";
    static constexpr const char* kImagePicker = "SelectImgUIController";
    static constexpr const char* kNamePicker = "ValueUIController";

    EventEditor::UI_ImagePanel* view() const;
    const std::shared_ptr<PhotoModel>& model() const { return model_; }

    // The variable a choose button holds, or nothing.
    static std::optional<int> HeldVariable(const EventEditor::UI_textBGLBtn* button);
    // Makes the button hold the variable and show its name; an index outside
    // the variable list makes it hold none.
    static void HoldVariable(EventEditor::UI_textBGLBtn* button, std::optional<int> index);

    void ClickSelect();
    // The image picker's answer: the chosen file's bare name, or empty.
    void Callback(const std::any& result);
    void ClickComfirm() override;

protected:
    void OnInit() override;

private:
    void WireControls();
    void ShowRecord();
    void ShowPicture(const std::string& file);
    void ChooseVariable(EventEditor::UI_textBGLBtn* button);
    void OnRotChange(ui::EventContext& e);
    void OnScaleXChange(ui::EventContext& e);
    void OnScaleYChange(ui::EventContext& e);
    void SyncModes();

    std::shared_ptr<PhotoModel> model_;
};
