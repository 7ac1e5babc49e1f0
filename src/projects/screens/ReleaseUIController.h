#pragma once
// Publishing as a chain of steps under a wait panel that names the current
// step; each step starts from the completion of the one before, on the main
// thread. Added as a child of its starter with a ReleaseInfo; it takes the
// project in Config::ProjectPath. The back key cannot interrupt it, the
// display stays awake while it runs, every ending deletes the work folder and
// closes the screen, and the result is "ok" only after a backup that
// succeeded.
//
// A backup (type 4) packs the project and a start-up configuration of type 4
// into "<folder>_yyMMddHHmmss.zip" in the storage root. A game (type 2 with
// the used files only, 3 with the whole project) is the program's own
// installation package, unpacked, given the project, its icons, splash,
// package name, version and application name, packed again and signed into
// "<appname>_yyMMddHHmmss.apk". The signing certificate and key are the
// "SignCert" and "SignKey" settings (paths only); empty, the pair shipped in
// the package is used, moved out of it before packing, so no game carries it.
#include <string>
#include <utility>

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
    void ReleaseEnvironment();
    void CopyResources();
    void ChangeIcon();
    void DeleteOlder();
    void PackageResources();
    void SignApk();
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
    // An output file in root: the name made one safe file-name component,
    // then "_" + stamp + ext; "_1", "_2"... when taken.
    static std::string OutputPath(const std::string& root, const std::string& appname, const std::string& stamp,
                                  const std::string& ext);

    // The launcher icons at their sizes (inside the unpacked package).
    static constexpr std::pair<const char*, int> kIcons[] = {
        {"res/drawable-xxxhdpi-v4/app_icon.png", 192}, {"res/drawable-hdpi-v4/app_icon.png", 72},
        {"res/drawable-ldpi-v4/app_icon.png", 36},     {"res/drawable-mdpi-v4/app_icon.png", 48},
        {"res/drawable-xhdpi-v4/app_icon.png", 96},    {"res/drawable-xxhdpi-v4/app_icon.png", 144}};
    static constexpr const char* kSplash = "res/drawable/ostrel_static_splash.png";
    // The largest icon picture read, a side.
    static constexpr int kMaxIconSide = 4096;
    // Makes the six icons from the project's icon (or the template's) at
    // their exact sizes and copies the splash; false with the cause in why.
    static bool CreateIcon(const std::string& releaseFolder, std::string* why);

protected:
    void OnInit() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void SetStep(const std::string& t);
    void Fail(const std::string& toast);
    bool ended_ = false;
};
