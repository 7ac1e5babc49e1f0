#pragma once
// The frame editor: the stage picture, the list of frames and the palette of
// the record's sheet. A cell dragged from the palette onto the stage is
// added to the edited frame; a tap on a cell of the stage selects it (the
// later of overlapping cells) and shows its properties (cell number,
// position, scale, rotation); a drag moves it. The previous frame shows
// faintly behind, the play button previews the whole animation and the
// settings button opens the settings.
#include <optional>

#include "database_editor/animations/AniPalette.h"
#include "database_editor/animations/AniUIController.h"
#include "engine/math.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "ui_bindings/editor/UI_EditAniPanel.h"

class AniEditUIController : public BaseController {
public:
    static constexpr const char* kFull = "帧容量已达上限";
    static constexpr float kScrollStep = 432;
    static constexpr float kDragSensitivity = 5;
    enum Page { kPalette = 0, kProperties = 2 };

    EventEditor::UI_EditAniPanel* view() const { return dynamic_cast<EventEditor::UI_EditAniPanel*>(mview.get()); }
    EffectManager* stage() const { return stage_.em; }
    const AniPalette& palette() const { return palette_; }

    void SetClick();
    void ClickListItem();
    void PlayClick();
    void ReturnClick();
    void TrachClick();
    void ScrollUpClick();
    void ScrollDownClick();
    void RefreshViewData();
    // The cell under a stage point of the palette; none beyond the sheet.
    std::optional<int> PaletteCell(eng::Vec2 stagePoint) const;
    // A palette cell dropped at a stage point of the stage area.
    void DragEnd(int cell, eng::Vec2 stagePoint);
    // The world point of the stage under a stage point of the stage area.
    eng::Vec3 ConvertWorldPosint(eng::Vec2 stagePoint) const;
    int page() const;
    // The cell the picture following the finger carries, none when no
    // cell is being dragged from the palette.
    std::optional<int> draggedCell() const;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void RefreshTexture();
    void RefreshFrameList();
    void EdgeDetection();
    void DetecionLimit();
    void InitNumberDrop();
    void InitDrop();
    void StartCellDrag(int touchId);
    void SetPage(int p);
    void OnPaletteBegin(ui::EventContext& e);
    void OnPaletteMove(ui::EventContext& e);
    void OnPaletteEnd(ui::EventContext& e);
    void OnDrop(ui::EventContext& e);
    void OnAgentEnd();
    void OnTouchBegin(ui::EventContext& e);
    void OnTouchMove(ui::EventContext& e);
    void OnTouchEnd(ui::EventContext& e);
    void FieldChanged(int which);
    void ChangedPx();
    void ChangedPy();
    void ChangedSx();
    void ChangedSy();
    void ChangedRot();
    void ChangedNo();

    AniStage stage_;
    AniPalette palette_;
    const eng::Texture* shownSheet_ = nullptr;
    // A touch on the palette, until it moves far enough to pick its cell up.
    std::optional<int> dragCell_;
    eng::Vec2 dragFrom_{};
    bool startdrag_ = false;
    bool touching_ = false;
    eng::Vec2 lastpos_{};
    bool filling_ = false;
};
