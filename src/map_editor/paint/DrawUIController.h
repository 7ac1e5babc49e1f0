#pragma once
// The painting tool ("涂鸦"): the user paints freehand with a round brush in
// 13 colours, erases, stamps pictures from the device's gallery, shows a
// reference picture over the canvas, and saves the canvas as a PNG file in
// the painting folder of the storage root.
//
// Screen pages (the view's controller): 0 shows the bars; 1 (after a tap on
// the canvas, and while a picture is being placed) shows the canvas alone;
// 2 (while a slider's grip is held) shows the bars and the brush preview.
// The tool panel's page chooses the pen (0) or the eraser (1).
//
// Leaving it goes where the screen under the one that opened it says (see
// PaintLinks.h): the merging or the clipping tool in its place, or, after a
// question, back. The canvas is never saved on the way out.
#include <memory>
#include <string>

#include "engine/math.h"
#include "map_editor/paint/DrawManager.h"
#include "map_editor/paint/PaintTouch.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "ui/timers.h"

namespace EventEditor {
class UI_DrawPanel;
}
namespace eng {
class Texture;
}
namespace ui {
class LongPressGesture;
}

class DrawUIController : public BaseController {
public:
    static constexpr const char* kQuitQuestion = "要退出涂鸦吗？";
    static constexpr const char* kNameTitle = "请输入文件名";
    static constexpr const char* kOverwriteQuestion = "文件已存在,要覆盖文件吗？";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr const char* kLoadFailed = "图片加载失败";
    static constexpr const char* kAddReference = "当前无参考图，要添加参考图吗";
    static constexpr const char* kChangeReference = "是否要更换参考图";

    // The palette: Config::brushColor in its order.
    static constexpr int kColors = 13;

    enum class InsertAction { Stamp, Reference };

    EventEditor::UI_DrawPanel* view = nullptr;
    DrawManager drawmanager;
    PaintTouch touch{drawmanager};
    // While a picture is being moved: the picture's position minus the finger.
    eng::Vec2 movepos{};
    InsertAction OperateInsert = InsertAction::Stamp;
    std::string savepath;

    DrawUIController();
    ~DrawUIController() override;

    // The screen's page (0 normal, 1 canvas alone or placing, 2 slider held).
    int page() const;
    bool placing() const { return placing_; }
    const std::shared_ptr<eng::Texture>& reference() const { return reference_; }
    // Where the current file name would be written ("" when refused).
    static std::string SavePathFor(const std::string& name);

    // Controls, also reached by tests and scripts through the view.
    void SelectColor(int index);
    void ClickInsert();
    void ClickClear();
    void ClickEye();
    void LongPressEye();
    // The device picker's answer: a full path, or "" for nothing.
    void OnPicked(const std::string& path);
    // A loaded picture is placed at the view's centre at its pixel size.
    void BeginPlacing(std::shared_ptr<eng::Texture> tex);
    void ApplyInsert();
    void EndPlacing();
    void FullInsert();
    // Writes the canvas to the path; toasts the failure. True when written.
    bool WriteCanvas(const std::string& path);

    void ClickReturn() override;
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnDispose() override;

private:
    ui::ListenerKey Key(const char* what) const;
    void BindPaintTouches(bool on);
    void CanvasDown(ui::EventContext& e);
    void CanvasMove(ui::EventContext& e);
    void CanvasUp();
    void Frame();
    void WidthChanged();
    void AlphaChanged();
    void GripHeld(bool held);
    void OpenPicker();
    void LayoutInsert(float w, float h);
    void InsertDown(ui::EventContext& e);
    void InsertMove(ui::EventContext& e);
    void InsertUp();
    void StampPicture();
    void MakeReference();
    bool Answer(const std::string& name);
    eng::Vec2 CanvasLocal(float stageX, float stageY) const;
    std::string ScreenUnderOpener() const;

    bool built_ = false;
    bool placing_ = false;
    bool canvasListening_ = false;
    bool insertHeld_ = false;
    bool scaling_ = false;
    bool gripHeld_ = false;
    bool eyeLongPressed_ = false;
    // The colour chosen in the palette; the transparency slider sets the alpha.
    eng::Color color_{1, 0, 0, 1};
    std::shared_ptr<eng::Texture> circle_;
    std::shared_ptr<eng::Texture> inserting_;
    std::shared_ptr<eng::Texture> reference_;
    std::unique_ptr<ui::LongPressGesture> eyePress_;
    ui::TimerId frame_ = 0;
    // Answers of the picker and of loads are for this request only.
    unsigned request_ = 0;
};
