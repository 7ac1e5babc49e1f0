#pragma once
// "动画设置": the sheet, the sound, the number of frames, the position
// setting and the preview character of the stage's record. The screen edits
// a copy; confirming applies it (frames appended or cut to the count), and
// leaving otherwise changes nothing.
#include "data/records/database.h"
#include "database_editor/animations/AniUIController.h"
#include "shell/ui/BaseController.h"
#include "ui_bindings/editor/UI_AniSetPanel.h"

class AniPopUIController : public BaseController {
public:
    static constexpr const char* kTitle = "动画设置";
    static constexpr int kMinFrames = 1, kMaxFrames = 100;

    EventEditor::UI_AniSetPanel* view() const { return dynamic_cast<EventEditor::UI_AniSetPanel*>(mview.get()); }
    const AnimationModel& model() const { return model_; }

    void SelectImg();
    void SelectAudio();
    void SelectTarget();
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    AnimationModel model_;
    AniStage stage_;
    int ind_ = 0;
};
