#pragma once
// The form of the map list that creates a map (name, size, tileset, parallax
// image) or, in rename mode, renames one. A created map's file is written at
// once, its entry added to the list (which is saved), and the form is
// replaced by the map editor on the new map. A rename hands the renamed
// entry back through the screen's result.
#include <string>

#include "data/records/map_records.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_CreatePanel;
}

class MapCreateUIController : public BaseController {
public:
    struct Info {
        MapListItemModel model;  // the entry to fill or rename
        bool Modify = false;     // rename only
    };

    MapListItemModel model;
    bool modify = false;
    EventEditor::UI_CreatePanel* view = nullptr;
    // Width / height of the chosen parallax image; 0 until one is chosen.
    float ratio = 0;

    static constexpr const char* kEditorScreen = "MapEditorUIController";
    static constexpr const char* kImagePicker = "SelectImgUIController";
    static constexpr const char* kCreateFailed = "创建失败";
    static constexpr float kRenameButtonY = 290;

    void ClickComfirm() override;
    void FarClick();
    // The picker's answer: the chosen file name, or nothing.
    void OnFarChosen(const std::any& result);
    void OnWidthChange();
    void OnHeightChange();
    void OnChainChange();
    bool chained() const;

protected:
    void OnInit() override;

private:
    void Setup();
};
