#pragma once
// The editor's home screen: the user's projects, newest first, with icon,
// name, folder, creation date and editing time. From here a project is
// opened (the map list), created or imported (the creation screen), backed up
// or deleted (long press), the settings are opened, the online notice is read
// and the application is quit (back key). It stays at the bottom of the
// screen stack for the whole run and owns the project list file.
#include <any>
#include <memory>

#include "engine/audio.h"
#include "projects/screens/OnlineRecords.h"
#include "projects/screens/ProjectListModel.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"

namespace EventEditor {
class UI_ProjectList;
}
namespace ui {
class Object;
}

class ProjectListUIController : public BaseController {
public:
    using NoticeInfo = ::NoticeInfo;

    EventEditor::UI_ProjectList* view = nullptr;
    ProjectListModel projectlist;
    bool loaded = false;
    // The editor's click sound, loaded once.
    static inline std::shared_ptr<eng::AudioClip> clip;
    // Set from a fired long press or a scroll until the next touch on a row,
    // so the tap that ends either opens nothing.
    bool islongpress = false;

    static constexpr float kLongPressSeconds = 0.5f;
    static constexpr const char* kMapListScreen = "MapListUIController";
    static constexpr const char* kCreateScreen = "ProjectCreateUIController";
    static constexpr const char* kSettingScreen = "SettingUIController";
    static constexpr const char* kReleaseScreen = "ReleaseUIController";
    static constexpr const char* kMenuBackup = "备份";
    static constexpr const char* kMenuDelete = "删除";

    // The toolkit's button sound becomes the editor's click sound (also after
    // a test play returns to the editor).
    static void ButtonClip();

    void InitData();
    void RefreshView();
    void SaveListData();
    void AddClick();
    void AddItem(const std::any& result);
    void MoreClick();
    void ClickItem(ui::EventContext& e);
    void ItemRenderer(int index, ui::Object* row);
    void LongPress(const ProjectListItemModel& entry);
    void LongpressEnd();
    void ClickPopMenu(ui::EventContext& e);
    void CheckUpdate();
    void CheckNotice();
    void ClickReturn() override;

    // Backing up and deleting the menu's target, after their confirms.
    void BackupProject(const ProjectListItemModel& entry);
    void DeleteProject(const ProjectListItemModel& entry);
    // Shows the hint exactly when the list is empty and sets the row count.
    void ShowCount();

protected:
    void OnInit() override;
    void OnEnter() override;

private:
    void HideMenu();
    void OnRowTouchBegin(ui::Object* row);
    void OnRowTouchEnd();
};
