#pragma once
// The image picker and the audio picker are twins: both list one project
// folder, preselect the requested file, preview an entry held for 0.6 s,
// import a copy from the device's own picker and delete marked files. This
// is what they share; the subclasses give the title, the extensions, the
// device picker and the preview.
//
// Request: SelectFile::Info (the folder, ending in "/", and the name to
// preselect). Result: the chosen file's bare name (std::string), or nothing
// when the user goes back.
#include <string>
#include <utility>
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

class FilePickerBase : public BaseController {
public:
    static constexpr float kHoldSeconds = 0.6f;
    static constexpr float kPreviewSeconds = 0.5f;
    static constexpr const char* kDeleteQuestion = " 个文件将被删除";
    static constexpr const char* kImportFailed = "导入失败";
    static constexpr const char* kDeleteFailed = "删除失败";

    std::vector<SelectFile::Delete> FileNameList;
    std::string imageDir;
    double touchtimer = 0;   // when a held entry starts its preview (real-time clock)
    bool starttime = false;  // a hold is armed
    std::string selectpath;  // the name to preselect, later the entry under the finger

    EventEditor::UI_SelectImagePanel* view() const;
    bool deleteMode() const;
    int selectedIndex() const;

    void ClickReturn() override;
    void ClickComfirm() override;
    void ClickImport();
    void ClickTrash();
    void ClickPaint();
    // The device picker's answer: a full path, "" for nothing picked.
    void OnPicked(const std::string& path);

protected:
    struct Kind {
        const char* title;
        std::vector<std::string> exts;
        const char* emptyToast;
        const char* previewHint;
        bool image;
    };
    explicit FilePickerBase(Kind kind) : kind_(std::move(kind)) {}

    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;

    virtual void OpenDevicePicker() = 0;
    virtual void StartPreview() = 0;
    virtual void StopPreview() = 0;
    std::string PreviewURL() const { return "file:///" + imageDir + selectpath; }
    // Between OnEnter and OnExit.
    bool entered() const { return entered_; }

private:
    void ReadRequest();
    void RenderItem(int index, ui::Object* row);
    void ItemTouchBegin(ui::EventContext& e);
    void ItemTouchEnd();
    void ClickItem(ui::EventContext& e);
    void CheckHold();
    void SetDeleteMode(bool on);
    void DeleteMarked();
    void Redraw();

    Kind kind_;
    bool deleting_ = false;
    bool entered_ = false;
};

class SelectImgUIController : public FilePickerBase {
public:
    static constexpr const char* kTitle = "选择图片";
    static constexpr const char* kNothingChosen = "没有选择图片";
    SelectImgUIController();

protected:
    void OpenDevicePicker() override;
    void StartPreview() override;
    void StopPreview() override;
};

class SelectAudioUIController : public FilePickerBase {
public:
    static constexpr const char* kTitle = "选择声音";
    static constexpr const char* kNothingChosen = "没有选择声音";
    SelectAudioUIController();
    // Presses since the screen was made; a clip that finishes loading for an
    // earlier press, or after the screen left, is not played.
    unsigned previewGeneration() const { return generation_; }

protected:
    void OnExit() override;
    void OpenDevicePicker() override;
    void StartPreview() override;
    void StopPreview() override;

private:
    unsigned generation_ = 0;
};
