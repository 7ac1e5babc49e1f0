#pragma once
// The creation screen, pushed by the project list with its AddItem as the
// result callback. It gives a project in one of three ways: a new one from
// the packaged template, an existing folder of the storage root, or an
// import of a backup zip or a published package. Each way ends by replacing
// this screen with the map list; the screen's result is the new list entry
// (a ProjectListItemModel), empty when the user leaves without a project.
#include <optional>
#include <string>
#include <vector>

#include "projects/screens/ProjectListModel.h"
#include "shell/ui/BaseController.h"

namespace EventEditor {
class UI_CreateProject;
}
struct ZipResult;

class ProjectCreateUIController : public BaseController {
public:
    // Toasts and dialogs of this screen.
    static constexpr const char* kEmptyName = "项目名称不能为空";
    static constexpr const char* kFolderExists = "文件夹已存在，请换个名称";
    static constexpr const char* kBadName = "项目名称包含非法字符";
    static constexpr const char* kCreateFailed = "创建失败";
    static constexpr const char* kCreated = "创建成功";
    static constexpr const char* kCreating = "正在创建项目...";
    static constexpr const char* kChecking = "正在检测文件";
    static constexpr const char* kUnpacking = "正在解压文件";
    static constexpr const char* kNotImportable = "该文件不符合导入条件";
    static constexpr const char* kNoPermission = "该文件没有操作权限";
    static constexpr const char* kCheckFailed = "检测失败";
    static constexpr const char* kImported = "导入成功";
    static constexpr const char* kPartlyDamaged = "部分文件已损坏";
    static constexpr const char* kImportFailed = "导入失败";
    // Where the finished project opens, by registered name.
    static constexpr const char* kMapList = "MapListUIController";
    // The archive folders an import brings into the project, in this order.
    static const std::vector<std::string>& ImportFolders();

    // The name check shared by creation and import. `folder` gets the
    // project folder (the root followed by the trimmed name); the answer is
    // "" when the name may be used, else the toast to show.
    static std::string CheckName(const std::string& typed, const std::string& root, std::string& folder);
    // The start-up configuration of an importable file: its `type`, or
    // nullopt when the text is no such record (a leading byte-order mark is
    // allowed; `type` must be a JSON integer).
    static std::optional<long long> ConfigType(const std::string& bytes);

    EventEditor::UI_CreateProject* view() const;

    void OnBack() override;
    void ClickComfirm() override;

    void CreateClick();
    void OpenDir();
    void ImportClick();
    void ReceivePath(const std::string& path);

protected:
    void OnInit() override;

private:
    // The name check both ways share: the typed name and its folder, which
    // becomes the project path; false (after its toast) when refused.
    bool TakeName(std::string& typed, std::string& folder);
    void OnNameChanged();
    void SetBusy(const std::string& wait);
    void ClearBusy();
    // Ends a chain that failed: removes the folder this run made (when it
    // made one), then hides the wait and shows the toast.
    void FailAndClean(const std::string& toast);
    // The result entry, then the map list in place of this screen.
    void Finish(const std::string& name, const std::string& folder);
    void OnConfigRead(const ZipResult& r);
    void OnImportEnd(const ZipResult& r);

    std::string importName_, importFolder_, importFile_;
    // The folder this run made, so a failure removes only that.
    std::string madeFolder_;
};
