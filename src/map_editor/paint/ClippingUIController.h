#pragma once
// The clipping tool ("裁剪工具"): a picture from the device's gallery is
// scaled by a percentage per axis (negative values mirror), turned by a
// quarter-turn angle and written as a PNG under "Painting/", or, in tileset
// mode, re-laid as a tileset 256 pixels wide under "Painting/Tile/". Opened
// from the settings list, and in place of the painting tool reached from the
// tileset editor's image picker (tileset mode forced then).
#include <memory>
#include <string>

#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_ClippingPanel;
}
namespace eng {
class Texture;
}

class ClippingUIController : public BaseController {
public:
    static constexpr const char* kTitle = "裁剪工具";
    static constexpr const char* kBadPicture = "请选择正确图片";
    static constexpr const char* kTooTall = "地图高度不能超过2048";
    static constexpr const char* kShrunk = "图片超过4096像素，已按比例缩小";
    static constexpr const char* kSaveFailed = "保存失败";

    EventEditor::UI_ClippingPanel* view() const;

    int scalex = 100;
    int scaley = 100;
    std::string mergeName;

    // The tap on the preview: asks the device's picker for a picture.
    void PickPicture();
    // The picker's answer (a full path, "" for none); the picture loads on a
    // later frame.
    void OnPicked(const std::string& path);
    // A loaded picture becomes the one being clipped (shrunk first when a side
    // is over 4096 pixels).
    void ShowPicture(std::shared_ptr<eng::Texture> tex, const std::string& path);
    // The scale inputs on losing focus, and the angle list on change.
    void OnScaleInput(bool xAxis);
    void OnAngleChange();
    void RefreshSize();

    int angle() const;
    bool tilesetMode() const;
    const std::shared_ptr<eng::Texture>& picture() const { return picture_; }
    // The file written by the last confirm, "" when none was.
    const std::string& lastWritten() const { return lastWritten_; }

    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnExit() override;
    void OnDispose() override;

private:
    void ApplyPreviewTransform();
    std::shared_ptr<eng::Texture> picture_;
    std::string lastWritten_;
};
