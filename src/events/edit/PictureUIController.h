#pragma once
// The screen command's edit screen: the camera follows an event, zooms to a
// scale level, moves to an event or a point, or the screen is tinted,
// flashed or shaken. While it is shown the open map is drawn on the mini
// camera with the screen effect on it, so tint and flash show as the sliders
// move; every change of operation clears both.
#include <array>
#include <memory>

#include "data/commands/commands.h"
#include "engine/object.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_PicturePanel;
class UI_SliderInput;
}  // namespace EventEditor
class MapPreview;
class RenderScene;

class PictureUIController : public BaseController {
public:
    static constexpr const char* kTitle = "画面";
    static constexpr const char* kBadNumber = "请输入正确的数字";
    static constexpr const char* kSaveFailed = "保存失败";
    // The camera sizes of the three zoom levels as the portrait game shows
    // them. The editor always previews the portrait sizes: a landscape test
    // play leaves the landscape table selected.
    static constexpr std::array<int, 3> kPreviewScaleLevel{4, 9, 14};
    static constexpr float kPlainSize = 5;
    enum Operation { kFollow = 0, kZoom = 1, kMove = 2, kTint = 3, kFlash = 4, kShake = 5 };

    PictureUIController();
    ~PictureUIController() override;

    EventEditor::UI_PicturePanel* view() const;
    const std::shared_ptr<PictureModel>& model() const { return model_; }
    RenderScene* renderscene() const { return renderscene_.get(); }
    MapPreview* preview() const { return tilemapmanager_.get(); }

    void RefreshView();
    void StageChange();
    void ScaleChange();
    void SetColor();
    void SetFlash();
    void ResetColor();
    void ResetFlash();
    void OperateMap();
    void CancelOperateMap();
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;

private:
    void WireControls();
    void SetHandlers(void (PictureUIController::*handler)(), int first);
    void ShowTarget();
    static void SetMiniSize(float size);

    std::shared_ptr<PictureModel> model_;
    std::unique_ptr<MapPreview> tilemapmanager_;
    eng::Handle<RenderScene> renderscene_;
    bool entered_ = false;
};
