#include "projects/screens/ReleaseUIController.h"

#include <ctime>

#include "data/config.h"
#include "data/records/system_records.h"
#include "device/ApkOperate.h"
#include "device/FileOperate.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "shell/ui/DialogManager.h"
#include "shell/ui/PopupManager.h"
#include "ui/text.h"
#include "ui_bindings/editor/UI_WaitPopup.h"

namespace {

std::string AssetsFolder() { return Config::ReleasePath() + "assets/"; }

}  // namespace

void ReleaseUIController::OnInit() {
    uiType = UIType::Fix;
    if (!view) {
        view = EventEditor::UI_WaitPopup::CreateInstance();
        mview = view;
    }
    if (!view) eng::Log::Error("the publishing wait panel cannot be built");
    BaseController::OnInit();
}

void ReleaseUIController::OnEnter() {
    if (const Info* i = std::any_cast<Info>(&data)) model = *i;
    eng::Engine::Get().SetKeepAwake(true);
    BaseController::OnEnter();
    ended_ = false;
    InitEnviroment();
}

void ReleaseUIController::OnExit() {
    eng::Engine::Get().SetKeepAwake(false);
    BaseController::OnExit();
}

std::string ReleaseUIController::stepTitle() const {
    return view && view->m_title ? view->m_title->text() : std::string();
}

void ReleaseUIController::SetStep(const std::string& t) {
    eng::Log::Info("publishing: " + t);
    if (view && view->m_title) view->m_title->SetText(t);
}

void ReleaseUIController::InitEnviroment() {
    const std::string work = Config::ZipCacheFolder();
    if (!eng::files::Exists(work)) {
        LoadEnvironment();
        return;
    }
    SetStep("初始化");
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
    if (model.type > ReleaseInfo::kGameWholeProject) {
        CopyResources();
        return;
    }
    // Games need the program's own package; they come later.
    eng::Log::Error("publishing a game (type " + std::to_string(model.type) + ") is not built yet");
    Fail(kNotBuilt);
}

void ReleaseUIController::CopyResources() {
    SetStep("放置有效资源");
    const std::string assets = AssetsFolder();
    if (!eng::files::MakeDirs(assets)) {
        eng::Log::Error("cannot create " + assets);
        ConfigFail();
        return;
    }
    if (Config::ProjectPath.empty() || !eng::files::IsDirectory(Config::ProjectPath)) {
        eng::Log::Error("no project folder to publish: " + Config::ProjectPath);
        ConfigFail();
        return;
    }
    eng::Handle<ReleaseUIController> self(this);
    FileOperate::CopyFolder(FileOperate::Info(
        Config::ProjectPath + "/", assets,
        [self, assets] {
            ReleaseUIController* s = self.get();
            if (!s) return;
            // Written after the copy, so a config.txt at the project's root
            // cannot replace the start-up record.
            AppRunStateModel run;
            run.type = s->model.type;
            run.version = Config::Version;
            eng::files::WriteResult w = eng::files::WriteFileAtomic(assets + "config.txt", run.ToAsciiText());
            if (!w) {
                eng::Log::Error("config.txt cannot be written: " + w.error);
                s->ConfigFail();
                return;
            }
            s->JustCompress();
        },
        [self] {
            if (auto* s = self.get()) s->ConfigFail();
        }));
}

void ReleaseUIController::JustCompress() {
    SetStep("打包中");
    outapk = BackupPath(Config::RootPath(), model.appname, Stamp());
    eng::Handle<ReleaseUIController> self(this);
    std::string out = outapk;
    ApkOperate::CompressApk(
        Config::ReleasePath(), out,
        [self, out] {
            ReleaseUIController* s = self.get();
            if (!s) return;
            DialogManager::ShowNormal("备份成功\n" + out);
            s->data = std::string(kOk);
            s->DeleteCache();
        },
        [self] {
            if (auto* s = self.get()) s->Fail("备份失败");
        });
}

void ReleaseUIController::ConfigFail() { Fail("配置失败"); }

void ReleaseUIController::Fail(const std::string& toast) {
    PopupManager::ShowMessage(toast);
    data.reset();
    DeleteCache();
}

void ReleaseUIController::DeleteCache() {
    if (ended_) return;
    ended_ = true;
    FileOperate::DeleteFolder(FileOperate::Info(Config::ZipCacheFolder(), ""));
    RemoveFromParent(true);
}

std::string ReleaseUIController::SafeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) out.push_back(c == '/' || c == '\\' || c < 0x20 || c == 0x7F ? '_' : static_cast<char>(c));
    constexpr size_t kMax = 200;
    if (out.size() > kMax) {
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
    char buf[16];
    std::strftime(buf, sizeof buf, "%y%m%d%H%M%S", &local);
    return buf;
}

std::string ReleaseUIController::BackupPath(const std::string& root, const std::string& appname,
                                            const std::string& stamp) {
    std::string dir = root;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string base = dir + SafeFileName(appname) + "_" + stamp;
    std::string path = base + ".zip";
    for (int n = 1; eng::files::Exists(path) && n < 10000; ++n) path = base + "_" + std::to_string(n) + ".zip";
    return path;
}
