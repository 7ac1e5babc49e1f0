/*
 * Gives the zip jobs one component to be started through and drives their reporting. The three job
 * calls pass straight to ZipProxy, whose list holds the jobs; here only the poll and its next due
 * time are kept. Awake registers the instance and starts the poll, and OnDestroy stops it, so
 * finished jobs are reported only between the two.
 */
#include "projects/zip/ZipManager.h"

#include "engine/engine.h"
#include "shell/states/StateManager.h"

namespace {
eng::Handle<ZipManager> g_inst;
}

ZipManager* ZipManager::Inst() {
    if (!g_inst) g_inst = eng::Handle<ZipManager>(Utility::GetSingleton<ZipManager>(""));
    return g_inst.get();
}

void ZipManager::Awake() {
    g_inst = eng::Handle<ZipManager>(this);
    nextCheck_ = 0;
    // The first step runs at once: the first check does not wait.
    poll_ = eng::Engine::Get().routines().Start(this, [this] { return ZipUpdate(); });
}

void ZipManager::OnDestroy() {
    eng::Engine::Get().routines().Stop(poll_);
    poll_ = 0;
}

bool ZipManager::ZipUpdate() {
    double now = eng::Engine::Get().realtime();
    if (now >= nextCheck_) {
        ZipProxy::checkoutZipProxy();
        // The next check is due a full interval after this one, not after the missed due time, so
        // a long frame causes no burst: checked at 10.00, due at 10.33, reached at 10.50, next due
        // at 10.83.
        nextCheck_ = now + kPollSeconds;
    }
    return false;  // runs for as long as the component lives
}

std::shared_ptr<ZipProxy> ZipManager::UnCompless(const std::string& zipFile, const std::string& destFolder,
                                                 ZipCallback end, ZipCallback error) {
    return ZipProxy::uncompless(zipFile, destFolder, std::move(end), std::move(error));
}

std::shared_ptr<ZipProxy> ZipManager::DecomplessFile(const std::string& zipFile, const std::string& entryName,
                                                     ZipCallback end, ZipCallback error) {
    return ZipProxy::uncomplessFile(zipFile, entryName, std::move(end), std::move(error));
}

std::shared_ptr<ZipProxy> ZipManager::DecomplessDir(const std::string& zipFile, const std::string& destFolder,
                                                    const std::vector<std::string>& folders, ZipCallback end,
                                                    ZipCallback error) {
    return ZipProxy::uncomplessDir(zipFile, destFolder, folders, std::move(end), std::move(error));
}
