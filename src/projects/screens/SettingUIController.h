#pragma once
// The settings list ("更多"), pushed by the project list: the program's name
// and version, the update check with the download and installation of a newer
// version, three pages of the web site, the switch for backing a project up
// before its data is upgraded, clearing the download cache, and the three
// image tools. Without a site ("SiteURL" empty, the default) the online rows
// answer at once: the check toasts "检测失败", the links open nothing.
#include <string>

#include "projects/screens/OnlineRecords.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_NormalSwitch;
class UI_SettingPanel;
}  // namespace EventEditor
namespace ui {
class Object;
class EventContext;
}  // namespace ui

class SettingUIController : public BaseController {
public:
    using UpdataInfo = ::UpdataInfo;

    EventEditor::UI_SettingPanel* view = nullptr;
    static constexpr int kRows = 12;
    static constexpr int kBackupRow = 6;
    static constexpr const char* kDrawScreen = "DrawUIController";
    static constexpr const char* kMergeScreen = "MergeUIController";
    static constexpr const char* kClippingScreen = "ClippingUIController";

    void OnBack() override;
    void RenderItem(int index, ui::Object* row);
    void ClickBtns(int index);
    void CheckUpdate();
    // The answer of the version request (text or error).
    void OnVersion(const std::string& error, const std::string& text);
    void DownloadApp(const std::string& url, const std::string& md5);
    void ClearCache();

    // The backup switch of row 6, once its row is drawn.
    EventEditor::UI_NormalSwitch* backupSwitch() const;

protected:
    void OnInit() override;

private:
    void Install(const std::string& file);
    eng::Handle<EventEditor::UI_NormalSwitch> switch_;
};
