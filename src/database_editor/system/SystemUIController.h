#pragma once
// The database section of the project's system record ("system.json"): the
// game's name, the starting hero, the eight system files (the skin row
// copies the default skin into the project), the six menu switches, the two
// shortcut buttons of the game screen, the package and version names, and
// the publish button with its drop list.
//
// The view is rebound from the record on every enter (also on the return
// from a picker) and the record is written on every exit (a picker pushed
// over it, the section list replacing it, the user leaving it). Pop-ups (the
// shortcut editor, the publishing screen) are children: the screen stays
// entered under them.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/records/system_records.h"
#include "shell/ui/BaseController.h"
#include "ui/events.h"
#include "world/sections/MoreListController.h"

namespace EventEditor {
class UI_SystemPanel;
class UI_ShortCutBtn;
}  // namespace EventEditor
namespace ui {
class Object;
}

class SystemUIController : public BaseController {
public:
    static constexpr std::array<const char*, 6> checkName = {"物品", "存档", "装备", "血量", "竖屏", "不死"};
    static constexpr int kFileRows = 8;
    static constexpr const char* kSkinShown = "Skin.png";
    static constexpr const char* kSkinAsset = "NewProject/image/system/Skin.png";
    static constexpr const char* kSkinPlaced = "文件已放置在/image/system/下";
    static constexpr const char* kDataVersion = "数据版本:1.3";
    static constexpr const char* kPackageTitle = "包名";
    static constexpr const char* kPackageEmpty = "包名不能为空";
    static constexpr const char* kPackageChars = "包名只能由字母、数字、小数点组成";
    static constexpr const char* kPackageDigit = "首位不能是数字";
    static constexpr const char* kVersionTitle = "版本号";
    static constexpr const char* kVersionEmpty = "请输入版本号";
    static constexpr const char* kNameEmpty = "项目名称不能为空";
    static constexpr const char* kConfirmUsed = "发布时间较长，过程不能中断,确定要发布该应用吗？";
    static constexpr const char* kConfirmWhole = "发布时间较长，过程不能中断,确定要发布该资源应用吗？";
    static constexpr const char* kReleaseScreen = "ReleaseUIController";
    static constexpr const char* kImagePicker = "SelectImgUIController";
    static constexpr const char* kAudioPicker = "SelectAudioUIController";
    // The drop list entry that publishes the used files only; every other
    // entry publishes the whole project.
    static constexpr const char* kReleaseUsedEntry = "发布";
    static constexpr const char* kShortcutHidden = "隐藏";
    static constexpr const char* kShortcutWeapon = "武器";
    static constexpr const char* kShortcutNoGoods = "空";
    static constexpr const char* kSaveFailed = "保存失败";

    // Why a package name is refused (the toast), or nothing when accepted.
    static std::optional<std::string_view> PackageNameError(std::string_view text);
    // The shortcut button's caption and lock page for a binding.
    static void BindShortcut(const ButtonBind& mod, EventEditor::UI_ShortCutBtn* btn);
    static std::string ShortcutText(const ButtonBind& mod);

    EventEditor::UI_SystemPanel* view() const;
    SystemModel* record() const { return sysdata_; }
    int selectIndex() const { return selectindex; }
    MoreListController* moreList() const { return more_.get(); }
    // The picker folder of each system file row (empty for the skin row).
    const std::array<std::string, kFileRows>& pathlist() const { return pathlist_; }

    void BindData();
    void SystemSaveData();
    void ClickList(int row);
    void ClickShortCut(int slot);
    void PackageClick();
    void VersionClick();
    void ReleaseClick() { ReleaseApk(2); }
    void ClickReleaseItem(const std::string& entryName);
    void ReleaseApk(int type);
    // Shows or hides the publish drop list above its button.
    void ToggleDropList();

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;
    void OnDispose() override;
    // The phone may end a paused application without an exit: the record
    // is written at each pause too.
    void OnPause(bool paused) override;

private:
    void RenderList(int index, ui::Object* item);
    void ShowRenderList(int index, ui::Object* item);
    void OnListClick(ui::EventContext& e);
    void OnDropListClick(ui::EventContext& e);
    void OnDropTouch();
    void HideList();
    void ReturnDropList();
    void CopySkin();
    void OpenPicker(const char* picker);
    void Save();

    SystemModel* sysdata_ = nullptr;
    int selectindex = 0;
    std::array<std::string, kFileRows> pathlist_;
    std::unique_ptr<MoreListController> more_;
};
