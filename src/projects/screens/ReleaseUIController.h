#pragma once
// Publishing as a chain of steps under a wait panel that names the current
// step; each step starts from the completion of the one before, on the main
// thread. Added as a child of its starter with a ReleaseInfo; it takes the
// project in Config::ProjectPath. The back key cannot interrupt it, the
// display stays awake while it runs, every ending deletes the work folder and
// closes the screen, and the result is "ok" only after a backup that
// succeeded.
//
// Built here: the backup (type 4), which packs the project and a start-up
// configuration of type 4 into "<folder>_yyMMddHHmmss.zip" in the storage
// root. Games (types 2 and 3) are not built yet.
#include <string>

#include "shell/ui/BaseController.h"
#include "world/payloads/ReleaseInfo.h"

namespace EventEditor {
class UI_WaitPopup;
}

class ReleaseUIController : public BaseController {
public:
    using Info = ReleaseInfo;

    EventEditor::UI_WaitPopup* view = nullptr;
    Info model;
    std::string pempath, pk8path;
    // The packed file being made (the backup zip).
    std::string outapk;

    static constexpr const char* kOk = "ok";

    void OnBack() override {}

    // The current step's title, as the wait panel shows it.
    std::string stepTitle() const;

    // The chain.
    void InitEnviroment();
    void LoadEnvironment();
    void CopyResources();
    void JustCompress();
    void ConfigFail();
    void DeleteCache();

    // The backup's file in the storage root: the name made one safe file-name
    // component, then "_" + stamp + ".zip"; "_1", "_2"... when taken.
    static std::string BackupPath(const std::string& root, const std::string& appname, const std::string& stamp);
    // One file-name component: "/", "\", NUL and control characters become
    // "_", cut to 200 bytes on a character boundary.
    static std::string SafeFileName(const std::string& name);
    // The local time as yyMMddHHmmss.
    static std::string Stamp();

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void SetStep(const std::string& t);
    void Fail(const std::string& toast);
    bool ended_ = false;
};
