#pragma once
// The character picker: a character sheet of the project's character folder
// and one of its 16 cells (4 by 4), or, for an event page (type 1), one tile
// of the current map's tileset (rows of 8). Entry 0 is "no graphic"; the
// tileset entry is SelectCharInfo::kTilesetEntry. Files can be imported from
// the device's picker and deleted.
//
// Request and result: SelectCharInfo (world/payloads); the result holds only
// `selectpath` and `index`. Nothing when the user goes back.
#include <memory>
#include <string>
#include <vector>

#include "device/SelectFile.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "world/payloads/SelectCharInfo.h"

namespace EventEditor {
class UI_CharacterPanel;
}
namespace ui {
class Object;
}

class SelectCharUIController : public BaseController {
public:
    using Info = SelectCharInfo;
    static constexpr const char* kTitle = "选择角色";
    static constexpr const char* kNothingChosen = "没有选择图片";
    static constexpr const char* kCannotDelete = "该文件不能删除";
    static constexpr const char* kBadName = "文件名不能含有“[”或“]”";
    static constexpr int kSheetColumns = 4;
    static constexpr int kSheetRows = 4;
    static constexpr int kTileColumns = 8;

    Info model;
    std::vector<SelectFile::Delete> FileNameList;
    int selectno = 0;
    std::shared_ptr<eng::Texture> ntex;

    // The files a sheet entry may name: png and jpg, and never a name with
    // "[" or "]" (a leading "[" means the tileset, and the bracketed head URLs
    // of the sheets cannot hold them).
    static std::vector<SelectFile::Delete> ListSheets(const std::string& folder);
    static bool HiddenName(const std::string& name);

    EventEditor::UI_CharacterPanel* view() const;
    bool deleteMode() const { return deleting_; }
    int selectedIndex() const;
    bool tilesetSelected() const;

    void ClickReturn() override;
    void ClickComfirm() override;
    void ClickImport();
    void ClickTrash();
    void ClickPaint();
    void OnPicked(const std::string& path);
    // A tap on the picture at a point in its own coordinates.
    void ChooseCell(float x, float y);
    // Shows entry i in the picture and places the box.
    void ShowEntry(int index);

protected:
    void OnInit() override;

private:
    void ReadRequest();
    void RenderItem(int index, ui::Object* row);
    void ClickItem(ui::EventContext& e);
    void ClickPicture(ui::EventContext& e);
    void PictureTouchBegin(ui::EventContext& e);
    void PictureTouchMove(ui::EventContext& e);
    void SetDeleteMode(bool on);
    void DeleteMarked();
    void PlaceBox();
    bool Fixed(int index) const;  // the empty and the tileset entry

    bool deleting_ = false;
    int chosen_ = 0;      // the selected entry, kept through taps that select nothing
    bool shown_ = false;  // the picture shows a sheet or the tileset
    eng::Vec2 dragFrom_, pictureFrom_;
};
