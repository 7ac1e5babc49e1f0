#pragma once
// The editor screen of the project's tilesets (database section "图块"): the
// list of tilesets, each one's name and image, and three properties per tile
// painted by tapping the tiles laid over the image:
//   mode 0  passable or blocked (collider 0 / 15),
//   mode 1  the four side bits of collider (1 top, 2 right, 4 left, 8 bottom),
//           chosen by the triangle of the tile that is tapped,
//   mode 2  the depth class (cengji 0, 1, 2).
// Edits go straight into the loaded tileset records; "tilesets.json" is
// written when the screen goes and when the application pauses.
//
// Changing a tileset's image keeps the tile properties by index (the first
// entries stay, new ones are 0), so with an image of another width they move
// to other tiles; only 256-pixel-wide images are fully supported (the event
// pictures cut 8 tiles per row), and other widths get a warning.
#include <any>
#include <array>
#include <memory>
#include <string>

#include "engine/math.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "world/sections/MoreListController.h"

namespace EventEditor {
class UI_TileSetPanel;
class UI_PassLayerItem;
}  // namespace EventEditor
namespace eng {
class Texture;
}
class TilesetDataServer;
struct TilesetsModel;

class TilesetUIController : public BaseController {
public:
    TilesetUIController();
    ~TilesetUIController() override;

    static constexpr int kMaxTilesets = 99;
    static constexpr int kSection = 4;
    static constexpr int kIconCount = 20;
    static constexpr int kDepthClasses = 3;
    static constexpr int kTilePixels = 32;
    static constexpr int kSupportedWidth = 256;
    static constexpr float kCell = 84;  // UI pixels of one tile button

    static constexpr const char* kImagePicker = "SelectImgUIController";
    static constexpr const char* kFull = "最多添加99个地图";
    static constexpr const char* kKeepOne = "至少保留1个";
    static constexpr const char* kRemoveLast = "该操作会删除最下方一个，是否删除？";
    static constexpr const char* kChooseImage = "选择图片";
    static constexpr const char* kWidthWarning = "图块图片宽度不是256像素，事件的图块图像会错位";
    static constexpr const char* kSaveFailed = "保存失败";

    EventEditor::UI_TileSetPanel* view = nullptr;
    TilesetDataServer* tilesetDataServer = nullptr;
    int currentIndex = 0;
    std::array<std::string, kIconCount> passiconurl;

    // The tileset being edited; nullptr when the list is empty.
    TilesetsModel* currentModel() const;
    int mode() const;

    // ---- handlers (public: the wiring and the tests call them)
    void ClickItem();
    void AddClick();
    void SubClick();
    void DeleteLast();
    void SelectClick();
    // The image picker's answer: a file name, or nothing when cancelled.
    void OnImageChosen(const std::any& result);
    void OnNameFocusOut();
    void ModeChange();
    // A tap on tile t at `local` in the tile button's own pixels (x right,
    // y down).
    void ClickTile(int t, eng::Vec2 local);
    // Keeps the image under the grid while the grid scrolls.
    void OnGridScroll();
    void LoadTileset(int index);
    // Writes the tileset file; false (and the toast "保存失败") on failure.
    bool Save();

    // The icon number a tile shows in a mode.
    static int IconOf(int mode, int collider, int cengji);
    // The side bit a tap at (x, y) on a square button of size h selects.
    static int SideBit(float x, float y, float h);

protected:
    void OnInit() override;
    void OnDispose() override;
    void OnPause(bool paused) override;

private:
    void RenderTileList(int index, ui::Object* row);
    void RenderGridRow(int row, ui::Object* obj);
    void RebuildGrid();
    void RefreshIcons();
    std::shared_ptr<eng::Texture> TextureOf(const TilesetsModel& t) const;

    std::unique_ptr<MoreListController> more_;

};
