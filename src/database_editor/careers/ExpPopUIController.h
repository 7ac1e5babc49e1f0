#pragma once
// The pop-up that shapes a career's experience curve on a copy of its three
// parameters (each 10 to 50): the total experience of every level from 1 to
// 99 is listed and drawn as grey bars. Confirming answers the parameters.
#include <memory>
#include <vector>

#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_ExpPopup;
}
namespace ui {
class Object;
}
class DrawData;

class ExpPopUIController : public BaseController {
public:
    static constexpr int kLevels = 99;
    static constexpr int kMin = 10;
    static constexpr int kMax = 50;
    static constexpr int kCurveTop = 9999999;

    ExpPopUIController();
    ~ExpPopUIController() override;

    EventEditor::UI_ExpPopup* view = nullptr;
    std::vector<int> expdata;
    std::vector<int> expviewdata;
    std::unique_ptr<DrawData> drawdata;

    void SliderChange(int k);
    void RefreshView();
    void ClickComfirm() override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

private:
    void RenderLevel(int index, ui::Object* row);
};
