#pragma once
// The outlines of the cells of the edited frame on the animation stage: the
// bounding rectangle of every cell renderer that is on, faint for the cells
// and bright for the selected entry (renderer k shows entry k of the frame,
// so `index` selects an entry). Drawn above the cells by a line renderer on
// the same object, rebuilt every late frame while enabled, so the outlines
// follow every edit and the frame changes of the player.
#include "engine/lines.h"
#include "engine/node.h"
#include "world/effects/AnimationCtrl.h"

class ShowBoxCollider : public eng::Component {
public:
    // Above the cells (sorting order 1) and the preview character.
    static constexpr int kSortingOrder = 10;
    // Texels of the stage picture.
    static constexpr float kLineWidth = 2;

    eng::Color color{1, 1, 1, 0.2f};
    eng::Color activColor{1, 1, 1, 1};
    int index = -1;

    // The player whose cells are outlined (the stage replaces its player
    // when a preview is cut short).
    void SetPlayer(AnimationCtrl* ac);
    AnimationCtrl* player() const { return ac_.get(); }
    // Shows or hides the outlines; shown, they are rebuilt at once.
    void Show(bool on);
    bool shown() const { return enabled(); }
    // Builds the outlines from the player's cells now.
    void Refresh();
    eng::LineRenderer* lines() const { return lines_.get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    eng::Handle<AnimationCtrl> ac_;
    eng::Handle<eng::LineRenderer> lines_;
};
