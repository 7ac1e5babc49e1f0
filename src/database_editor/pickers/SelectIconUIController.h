#pragma once
// The icon picker: one icon of the project's icon sheet (system/IconSet.png,
// 16 square icons a row, numbered row by row from the top left). Request and
// result: the icon number (int). Without a sheet nothing is shown and the
// number passes through unchanged.
#include <memory>

#include "engine/math.h"
#include "engine/texture.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_SelectIconPanel;
}

class SelectIconUIController : public BaseController {
public:
    static constexpr const char* kTitle = "选择图标";
    static constexpr int kColumns = 16;
    static constexpr float kWidthOfRoot = 1.5f;

    int index = 0;

    EventEditor::UI_SelectIconPanel* view() const;
    bool hasSheet() const { return static_cast<bool>(sheet_); }
    void ClickComfirm() override;
    // A tap on the sheet at a point in its own coordinates.
    void ChooseIcon(float x, float y);
    // Where the box goes for icon p, in the picture's parent's coordinates.
    void PlaceBox(int p);

protected:
    void OnInit() override;

private:
    void ClickPicture(ui::EventContext& e);
    void PictureTouchBegin(ui::EventContext& e);
    void PictureTouchMove(ui::EventContext& e);
    int Rows() const;

    std::shared_ptr<eng::Texture> sheet_;
    eng::Vec2 dragFrom_, pictureFrom_;
};
