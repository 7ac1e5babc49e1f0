#pragma once
// The screen of one open project: the project list pushes it with the
// project's entry. It checks the project's data version (asking before an
// upgrade, backing the project up first when the preference "Backup" is 1),
// loads the whole project into the global store and lists its maps. From
// here a map is opened in the map editor, created, copied, deleted or
// renamed, and the tileset editor is opened. While open it measures the
// time spent in the project and leaves it in "/statis.data", which the
// project list adds to the project's total.
#include <any>
#include <functional>
#include <string>

#include "data/records/map_records.h"
#include "data/servers/map_info_data_server.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "world/payloads/ProjectListItemModel.h"

namespace EventEditor {
class UI_MapListPanel;
}
namespace ui {
class Object;
}

class MapListUIController : public BaseController {
public:
    EventEditor::UI_MapListPanel* view = nullptr;
    // The project this screen was opened with.
    ProjectListItemModel project;
    // Start of the current measuring span (seconds on Now()).
    double nowtime = 0;
    // Whole seconds of the spans measured before the current one.
    int pausetimer = 0;
    // Set from a fired long press or a scroll until the next touch on a row,
    // so the tap that ends either opens nothing.
    bool islongpress = false;
    // The version gate has passed and the project is in the global store.
    bool loaded = false;

    // The clock of the time measurement, in seconds; empty is the wall clock.
    static inline std::function<double()> clock;
    static double Now();

    static constexpr float kLongPressSeconds = 0.5f;
    static constexpr const char* kEditorScreen = "MapEditorUIController";
    static constexpr const char* kCreateScreen = "MapCreateUIController";
    static constexpr const char* kTilesetScreen = "TilesetUIController";
    static constexpr const char* kReleaseScreen = "ReleaseUIController";
    static constexpr const char* kMenuCopy = "复制";
    static constexpr const char* kMenuDelete = "删除";
    static constexpr const char* kMenuSetting = "地图设置";
    static constexpr const char* kAskLower = "数据版本低，是否进行升级？\n升级后低版本编辑器可能无法正常加载.";
    static constexpr const char* kAskHigher = "数据版本高，是否要加载？\n数据可能会无法读取或部分丢失.";
    static constexpr const char* kAskDelete = "确认删除该地图吗？";
    static constexpr const char* kBackupFailed = "备份失败";
    static constexpr const char* kListFull = "地图数量已达上限";
    static constexpr const char* kCopyFailed = "复制失败";
    static constexpr const char* kDeleteFailed = "删除失败";

    // How a project's data version stands to the editor's: -1 lower, 0 the
    // same, 1 higher. A text that is not a dotted version of whole numbers
    // counts as lower, so it gets the upgrade question (and the backup).
    static int CompareDataVersion(const std::string& version);

    // The project's map list server once the project is loaded, else nullptr.
    MapInfoDataServer* mapinfo() const;

    void RefreshView();
    void ListItemRender(int index, ui::Object* item);
    void LongPress(const MapListItemModel& entry);
    void LongpressEnd();
    void ClickItem(ui::EventContext& e);
    void ClickPopMenu(ui::EventContext& e);
    void AddMapClick();
    void MoreClick();
    void ClickReturn() override;

    // The menu's actions on an entry.
    void CopyMap(const MapListItemModel& entry);
    void DeleteMap(const MapListItemModel& entry);
    void MapSetting(const MapListItemModel& entry);

    // Writes "/statis.data" with the time measured so far; the seconds written.
    int ProjectTimerMethod();

    void OnPause(bool paused) override;

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnDispose() override;

private:
    void VersionGate();
    void Backup();
    void LoadProject();
    void Leave();
    void HideMenu();
    void OnRowTouchBegin(ui::Object* row);
    void OnRowTouchEnd();
    // Saves the map list at once, so the file never names a deleted map nor
    // misses a written one.
    void SaveList();
    bool paused_ = false;
};
