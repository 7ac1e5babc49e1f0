/*
 * Turns the current project into a signed package or a zip backup through a chain of callbacks,
 * where each step names itself on the panel and leaves the next one to its success callback.
 * model.type picks the route: a game is unpacked, given icons and names, packed and signed, while
 * a backup goes from CopyResources straight to JustCompress. The steps share the work folder,
 * pempath, pk8path and outapk, so they work only in chain order. Failures meet in Fail, and
 * success and failure alike end in DeleteCache, which ended_ lets act once per entry.
 */
#include "projects/screens/ReleaseUIController.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "data/config.h"
#include "data/records/system_records.h"
#include "device/ApkOperate.h"
#include "device/FileOperate.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/texture.h"
#include "projects/release/ReleaseUtil.h"
#include "projects/zip/ZipManager.h"
#include "shell/media/SaveImage.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/stage.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_WaitPopup.h"

namespace {

// Config::ReleasePath() is joined without a separator, so it must end in a slash; the manifest and
// resources.arsc paths in DeleteOlder count on the same.
std::string AssetsFolder() { return Config::ReleasePath() + "assets/"; }

}  // namespace

// The panel is built once and held twice: view gives typed access to its title, while mview is the
// base class's own pointer and has to be set before the base OnInit runs.
void ReleaseUIController::OnInit() {
    uiType = UIType::Fix;
    if (!view) {
        view = EventEditor::UI_WaitPopup::CreateInstance();
        mview = view;
    }
    if (!view) eng::Log::Error("the publishing wait panel cannot be built");
    // The panel covers the screen and takes every touch: nothing below it can
    // change the project or start a second run while this one goes on.
    if (view) view->opaque = true;
    BaseController::OnInit();
}

void ReleaseUIController::OnEnter() {
    // data brings the ReleaseInfo in and takes the result out, so it is copied to model before
    // Fail or JustCompress overwrites it. Content of another type leaves model as it was.
    if (const Info* i = std::any_cast<Info>(&data)) model = *i;
    // Nor do typed keys reach a field focused before publishing began.
    ui::Stage::Get().SetFocus(nullptr);
    eng::Engine::Get().SetKeepAwake(true);
    BaseController::OnEnter();
    // Cleared before the chain starts, because the first steps can fail within this very call;
    // with the flag still set from an earlier run, DeleteCache would return at once and the panel
    // would stay up.
    ended_ = false;
    InitEnviroment();
}

void ReleaseUIController::OnExit() {
    // Pairs with the call in OnEnter. Here it covers every way of leaving the screen, not just the
    // end of the chain.
    eng::Engine::Get().SetKeepAwake(false);
    BaseController::OnExit();
}

std::string ReleaseUIController::stepTitle() const {
    return view && view->m_title ? view->m_title->text() : std::string();
}

// The step is logged even when the panel could not be built, so the log still shows how far a run
// came.
void ReleaseUIController::SetStep(const std::string& t) {
    eng::Log::Info("publishing: " + t);
    if (view && view->m_title) view->m_title->SetText(t);
}

void ReleaseUIController::InitEnviroment() {
    const std::string work = Config::ZipCacheFolder();
    // With no work folder there is nothing to clear, and the chain moves on within the same call.
    if (!eng::files::Exists(work)) {
        LoadEnvironment();
        return;
    }
    SetStep("初始化");
    // The callbacks may fire after this screen is gone, so they hold a handle instead of this and
    // do nothing when it yields null. The later steps follow the same pattern.
    eng::Handle<ReleaseUIController> self(this);
    FileOperate::DeleteFolder(FileOperate::Info(
        work, "",
        [self] {
            if (auto* s = self.get()) s->LoadEnvironment();
        },
        [self] {
            // What an interrupted run left must not reach a new package.
            if (auto* s = self.get()) s->Fail("初始化失败");
        }));
}

void ReleaseUIController::LoadEnvironment() {
    if (!eng::files::MakeDirs(Config::ZipCacheFolder())) {
        eng::Log::Error("the work folder cannot be created: " + Config::ZipCacheFolder());
        Fail("读取失败");
        return;
    }
    SetStep("读取环境");
    // A backup needs nothing from the installation package, so type 4 skips the copying and
    // unpacking; types 2 and 3 go on to CopyPackage.
    if (model.type > ReleaseInfo::kGameWholeProject) {
        CopyResources();
        return;
    }
    eng::Handle<ReleaseUIController> self(this);
    // The target name must match the one ReleaseEnvironment unpacks. An APK is a zip archive,
    // which is why the copy can be stored as release.zip and opened by ZipManager.
    FileOperate::CopyPackage(FileOperate::Info(
        "", Config::ZipCacheFolder() + "release.zip",
        [self] {
            if (auto* s = self.get()) s->ReleaseEnvironment();
        },
        [self] {
            if (auto* s = self.get()) s->Fail("读取失败");
        }));
}

void ReleaseUIController::ReleaseEnvironment() {
    SetStep("释放环境");
    eng::Handle<ReleaseUIController> self(this);
    ZipManager::Inst()->UnCompless(
        Config::ZipCacheFolder() + "release.zip", Config::ReleasePath(),
        [self](const ZipResult&) {
            if (auto* s = self.get()) s->CopyResources();
        },
        [self](const ZipResult&) {
            if (auto* s = self.get()) s->Fail("释放失败");
        });
}

// Puts the project under assets/ and writes config.txt beside it. Type 2 writes the record, lets
// ReleaseUtil::CopyThread bring the files and goes to ChangeIcon; type 3 copies the whole folder,
// writes the record and goes to ChangeIcon; type 4 does the same copy but ends in JustCompress.
void ReleaseUIController::CopyResources() {
    SetStep("放置有效资源");
    const std::string assets = AssetsFolder();
    // A backup has unpacked nothing, so the folder may not exist yet on that route.
    if (!eng::files::MakeDirs(assets)) {
        eng::Log::Error("cannot create " + assets);
        ConfigFail();
        return;
    }
    // The empty test matters: the copy below adds a slash to the path, so an empty one would name
    // the root of the file system as the source.
    if (Config::ProjectPath.empty() || !eng::files::IsDirectory(Config::ProjectPath)) {
        eng::Log::Error("no project folder to publish: " + Config::ProjectPath);
        ConfigFail();
        return;
    }
    const int type = model.type;
    // Captures copies rather than references, because on the folder route it runs inside the
    // completion callback, after this method has returned.
    auto writeRun = [assets, type]() {
        AppRunStateModel run;
        run.type = type;
        run.version = Config::Version;
        eng::files::WriteResult w = eng::files::WriteFileAtomic(assets + "config.txt", run.ToAsciiText());
        if (!w) eng::Log::Error("config.txt cannot be written: " + w.error);
        return static_cast<bool>(w);
    };
    eng::Handle<ReleaseUIController> self(this);
    if (type < ReleaseInfo::kGameWholeProject) {
        if (!writeRun()) {
            ConfigFail();
            return;
        }
        ReleaseUtil::CopyThread(assets, [self](bool ok) {
            ReleaseUIController* s = self.get();
            if (!s) return;
            if (ok) s->ChangeIcon();
            else s->ConfigFail();
        });
        return;
    }
    FileOperate::CopyFolder(FileOperate::Info(
        Config::ProjectPath + "/", assets,
        [self, writeRun, type] {
            ReleaseUIController* s = self.get();
            if (!s) return;
            // Written after the copy, so a config.txt at the project's root
            // cannot replace the start-up record.
            if (!writeRun()) {
                s->ConfigFail();
                return;
            }
            // Both whole-folder types arrive here: 4 is above kGameWholeProject and is zipped as
            // it is, 3 equals it and goes on as a game.
            if (type > ReleaseInfo::kGameWholeProject) s->JustCompress();
            else s->ChangeIcon();
        },
        [self] {
            if (auto* s = self.get()) s->ConfigFail();
        }));
}

// Must run after the project is in assets/ and before DeleteOlder, since CreateIcon reads the
// project's icon and splash there and falls back on the NewProject template that DeleteOlder
// removes.
void ReleaseUIController::ChangeIcon() {
    SetStep("生成图标");
    std::string why;
    if (!CreateIcon(Config::ReleasePath(), &why)) {
        eng::Log::Error("publishing: the icons cannot be made: " + why);
        ConfigFail();
        return;
    }
    SetStep("配置资源.");
    // Both paths are set whether or not the files are found; SignApk falls back on them when the
    // settings name no pair.
    pempath = Config::ZipCacheFolder() + "testkey.x509.pem";
    pk8path = Config::ZipCacheFolder() + "testkey.pk8";
    SetStep("配置资源..");
    // The shipped pair leaves the package in every run, used or not.
    const std::string assets = AssetsFolder();
    for (const auto& [from, to] : {std::pair{assets + "testkey.x509.pem", pempath}, std::pair{assets + "testkey.pk8", pk8path}}) {
        std::error_code ec;
        // An absent file is skipped without failing the run, as the pair may not be needed when
        // the settings name another one.
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, to, ec);
        // A file that is there but cannot be moved ends the run, since going on would pack it into
        // the game.
        if (ec) {
            eng::Log::Error("publishing: the test key cannot be moved out of the package: " + ec.message());
            ConfigFail();
            return;
        }
        // Replaces whatever mode the file had with read and write for the owner alone, 0600.
        std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    }
    DeleteOlder();
}

// Removes what the finished game does not need, then sets the package name and version in the
// manifest and after that the application name in resources.arsc. The two edits are nested
// callbacks, so the second starts only once the first has succeeded, and packing only after both.
void ReleaseUIController::DeleteOlder() {
    eng::Handle<ReleaseUIController> self(this);
    // Kept as one closure because it is reached in two ways: directly when there is no template
    // folder, or as the completion of deleting it.
    auto next = [self] {
        ReleaseUIController* s = self.get();
        if (!s) return;
        const std::string release = Config::ReleasePath();
        const std::string assets = AssetsFolder();
        // The error_code overloads report through ec instead of throwing; these removals do not
        // decide whether the run goes on.
        std::error_code ec;
        // By now the launcher icons are already written under res/, so a game with used files only
        // can drop the source folder. Type 3 keeps it as part of the whole project.
        if (s->model.type <= ReleaseInfo::kGameUsedFiles && eng::files::IsDirectory(assets + "icon"))
            std::filesystem::remove_all(assets + "icon", ec);
        std::filesystem::remove(assets + "bin/Data/ab4548d6c314759489c342e9913b749f", ec);
        s->SetStep("配置资源...");
        ApkOperate::SetPackName(
            s->model.packname, s->model.version, s->model.code, release + "AndroidManifest.xml",
            [self, release] {
                ReleaseUIController* s2 = self.get();
                if (!s2) return;
                s2->SetStep("配置资源....");
                ApkOperate::SetApkName(
                    Config::AppName, s2->model.appname, release + "resources.arsc",
                    [self] {
                        if (auto* s3 = self.get()) s3->PackageResources();
                    },
                    [self] {
                        if (auto* s3 = self.get()) s3->ConfigFail();
                    });
            },
            [self] {
                if (auto* s2 = self.get()) s2->ConfigFail();
            });
    };
    const std::string tpl = AssetsFolder() + "NewProject";
    if (!eng::files::IsDirectory(tpl)) {
        next();
        return;
    }
    FileOperate::DeleteFolder(FileOperate::Info(tpl, "", next, [self] {
        if (auto* s = self.get()) s->ConfigFail();
    }));
}

void ReleaseUIController::PackageResources() {
    SetStep("打包中");
    // The test pair must never travel in a game.
    const std::string assets = AssetsFolder();
    if (eng::files::Exists(assets + "testkey.x509.pem") || eng::files::Exists(assets + "testkey.pk8")) {
        eng::Log::Error("publishing: the test key is still inside the package");
        ConfigFail();
        return;
    }
    // This package is still unsigned. It lies in the work folder, so DeleteCache clears it away
    // once SignApk has written the final file elsewhere.
    outapk = Config::ZipCacheFolder() + "cache.apk";
    eng::Handle<ReleaseUIController> self(this);
    ApkOperate::CompressApk(
        Config::ReleasePath(), outapk,
        [self] {
            if (auto* s = self.get()) s->SignApk();
        },
        [self] {
            if (auto* s = self.get()) s->Fail("打包失败");
        });
}

void ReleaseUIController::SignApk() {
    // The name is fixed once and captured by the callback, so the message shows the very path that
    // was signed; calling Stamp again later could give another second.
    const std::string out = OutputPath(Config::RootPath(), model.appname, Stamp(), ".apk");
    SetStep("应用签名");
    std::string cert = eng::Prefs::GetString("SignCert", "");
    std::string key = eng::Prefs::GetString("SignKey", "");
    // Certificate and key are taken as a pair: if just one of the settings is filled in, both are
    // replaced by the shipped ones, so the two never come from different sources.
    if (cert.empty() || key.empty()) {
        cert = pempath;
        key = pk8path;
    }
    eng::Handle<ReleaseUIController> self(this);
    ApkOperate::SignApk(
        cert, key, outapk, out,
        [self, out] {
            ReleaseUIController* s = self.get();
            if (!s) return;
            DialogManager::ShowNormal("APK发布成功\n" + out);
            s->DeleteCache();
        },
        [self] {
            if (auto* s = self.get()) s->Fail("签名失败");
        });
}

void ReleaseUIController::JustCompress() {
    SetStep("打包中");
    // Here outapk is the finished file itself, in the storage root, unlike the intermediate
    // package of PackageResources; deleting the work folder must not touch it.
    outapk = OutputPath(Config::RootPath(), model.appname, Stamp(), ".zip");
    eng::Handle<ReleaseUIController> self(this);
    std::string out = outapk;
    ApkOperate::CompressApk(
        Config::ReleasePath(), out,
        [self, out] {
            ReleaseUIController* s = self.get();
            if (!s) return;
            DialogManager::ShowNormal("备份成功\n" + out);
            // Set before DeleteCache, which closes the screen; the starter could otherwise miss
            // the result.
            s->data = std::string(kOk);
            s->DeleteCache();
        },
        [self] {
            if (auto* s = self.get()) s->Fail("备份失败");
        });
}

// The common ending for errors in CopyResources, ChangeIcon, DeleteOlder and PackageResources;
// they differ only in what they log.
void ReleaseUIController::ConfigFail() { Fail("配置失败"); }

void ReleaseUIController::Fail(const std::string& toast) {
    PopupManager::ShowMessage(toast);
    // Drops the ReleaseInfo that data may still hold, so the starter finds an empty result and not
    // its own request.
    data.reset();
    DeleteCache();
}

// The single way out of the chain. The flag is set before anything else, so a second call, for
// instance from a late callback, neither deletes nor closes again. The deletion is given no
// callbacks and the screen does not wait for it; whatever it leaves behind is cleared by the next
// InitEnviroment.
void ReleaseUIController::DeleteCache() {
    if (ended_) return;
    ended_ = true;
    FileOperate::DeleteFolder(FileOperate::Info(Config::ZipCacheFolder(), ""));
    RemoveFromParent(true);
}

std::string ReleaseUIController::SafeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    // Working byte by byte is fine for UTF-8, because every byte of a multi-byte character is 0x80
    // or above and matches none of these tests. "a/b" becomes "a_b".
    for (unsigned char c : name) out.push_back(c == '/' || c == '\\' || c < 0x20 || c == 0x7F ? '_' : static_cast<char>(c));
    // Leaves room for the stamp, a counter and the extension: 200 + 13 + 5 + 4 is 222 bytes at
    // most, under the usual limit of 255 for a file name.
    constexpr size_t kMax = 200;
    if (out.size() > kMax) {
        // out[cut] is the first byte to be dropped; if it continues a character, that character
        // straddles the cut. With 67 characters of three bytes, 201 in all, cut steps from 200 to
        // 198, the start of the last one, and 66 whole characters remain.
        size_t cut = kMax;
        // Back to the start of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

std::string ReleaseUIController::Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Twelve digits and the closing NUL take 13 of the 16 bytes.
    char buf[16];
    std::strftime(buf, sizeof buf, "%y%m%d%H%M%S", &local);
    return buf;
}

// For root "/r", name "a/b", stamp "S" and ".apk" this gives "/r/a_b_S.apk", and "/r/a_b_S_1.apk"
// if that exists. The file is not created here, so the name is free only at the moment of the
// check.
std::string ReleaseUIController::OutputPath(const std::string& root, const std::string& appname,
                                            const std::string& stamp, const std::string& ext) {
    std::string dir = root;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string base = dir + SafeFileName(appname) + "_" + stamp;
    std::string path = base + ext;
    // The bound on n keeps the search finite; the last name tried ends in "_9999".
    for (int n = 1; eng::files::Exists(path) && n < 10000; ++n) path = base + "_" + std::to_string(n) + ext;
    return path;
}

// Follows the same naming as JustCompress, which calls OutputPath with ".zip" itself.
std::string ReleaseUIController::BackupPath(const std::string& root, const std::string& appname,
                                            const std::string& stamp) {
    return OutputPath(root, appname, stamp, ".zip");
}

namespace {

// The width and height a PNG file declares, read from its header only.
bool PngSize(const std::string& path, int* w, int* h) {
    std::ifstream in(path, std::ios::binary);
    // Enough for the 8-byte signature, the chunk length (4), "IHDR" (4), the width at offset 16
    // and the height at offset 20. A shorter file fails the read.
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    // PNG stores numbers with the high byte first: 0, 0, 1, 0 reads as 256. The casts come before
    // the shifts so that a high top byte does not run into the sign bit of an int.
    auto be = [](const unsigned char* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
    };
    uint32_t W = be(b + 16), H = be(b + 20);
    // Zero is not a valid PNG size, and anything above 0x7fffffff would not fit the int results.
    if (W == 0 || H == 0 || W > 0x7fffffff || H > 0x7fffffff) return false;
    *w = static_cast<int>(W);
    *h = static_cast<int>(H);
    return true;
}

}  // namespace

bool ReleaseUIController::CreateIcon(const std::string& releaseFolder, std::string* why) {
    std::string dir = releaseFolder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::error_code ec;
    // The icons and splash that came with the unpacked package go first, so none of them can pass
    // for the game's own. A file that is missing is not an error.
    for (const auto& [icon, size] : kIcons) std::filesystem::remove(dir + icon, ec);
    std::filesystem::remove(dir + kSplash, ec);

    const std::string own = dir + "assets/icon/icon.png";
    const std::string src = eng::files::Exists(own) ? own : dir + "assets/NewProject/icon/icon.png";
    int w = 0, h = 0;
    if (!PngSize(src, &w, &h)) {
        *why = "the icon is not a PNG picture";
        return false;
    }
    // Judged from the header before decoding, which bounds the memory needed: 4096 by 4096 at four
    // bytes a pixel is already 64 MiB.
    if (w > kMaxIconSide || h > kMaxIconSide) {
        *why = "the icon is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
               std::to_string(kMaxIconSide) + " a side";
        return false;
    }
    auto bytes = eng::files::ReadFile(src);
    std::shared_ptr<eng::Texture> tex = bytes ? eng::Texture::Decode(*bytes, "icon") : nullptr;
    if (!tex || !tex->valid()) {
        *why = "the icon cannot be decoded";
        return false;
    }
    // Every size is scaled from the full decoded picture, not from the size before it, so losses
    // do not add up. The first failure returns and leaves the icons already written, which go with
    // the work of the failed run.
    for (const auto& [icon, size] : kIcons) {
        std::shared_ptr<eng::Texture> t = SaveImage::ScaleTextureTo(*tex, size, size);
        std::optional<std::string> png = t ? t->EncodePNG() : std::nullopt;
        if (!png) {
            *why = std::string("cannot make ") + icon;
            return false;
        }
        if (!eng::files::MakeDirs(std::filesystem::path(dir + icon).parent_path().string())) {
            *why = std::string("cannot create the folder of ") + icon;
            return false;
        }
        eng::files::WriteResult r = eng::files::WriteFileAtomic(dir + icon, *png);
        if (!r) {
            *why = r.error;
            return false;
        }
    }
    // The splash is copied byte for byte, with no decoding or scaling, and falls back on the
    // template in the same way as the icon.
    const std::string ownSplash = dir + "assets/splash/splash.png";
    const std::string splash = eng::files::Exists(ownSplash) ? ownSplash : dir + "assets/NewProject/splash/splash.png";
    auto sb = eng::files::ReadFile(splash);
    if (!sb) {
        *why = "the splash picture cannot be read";
        return false;
    }
    if (!eng::files::MakeDirs(std::filesystem::path(dir + kSplash).parent_path().string())) {
        *why = "cannot create the splash folder";
        return false;
    }
    eng::files::WriteResult r = eng::files::WriteFileAtomic(dir + kSplash, *sb);
    if (!r) {
        *why = r.error;
        return false;
    }
    return true;
}
