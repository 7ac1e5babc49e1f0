#pragma once
// The pop-up that edits the five level curves of a career on a copy: one
// page per attribute, the curve drawn with a finger, set level by level or
// filled from a fast-set factor. Confirming answers the edited copy;
// closing it any other way answers nothing.
#include <array>
#include <memory>
#include <vector>

#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_AbilityPopup;
}
class DrawData;

class AttrPopUIController : public BaseController {
public:
    struct Info {
        int select = 0;
        std::vector<std::vector<int>> data;
    };
    static constexpr std::array<int, 5> factor{3, 5, 8, 12, 17};
    static constexpr int kLevels = 99;
    static constexpr int kLifeMax = 9999;
    static constexpr int kOtherMax = 999;

    AttrPopUIController();
    ~AttrPopUIController() override;

    std::vector<std::vector<int>> careerdata;
    EventEditor::UI_AbilityPopup* view = nullptr;
    std::unique_ptr<DrawData> drawdata;
    int curentMax = kLifeMax;

    int page() const;
    void ChangeView(int index);
    void PageChange();
    // Touches on the curve in the touch area's own pixels (y down).
    void OnTouchDown(eng::Vec2 local);
    void OnTouch(eng::Vec2 local);
    void FastSet();
    void LevelChange();
    void ValueChange();
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

private:
    // The touch as a point of the curve in [0, 1] x [0, 1], y up; the
    // sliders show the level and value it sets.
    eng::Vec2 CurvePoint(eng::Vec2 local);
    std::vector<int>* Curve();
};
