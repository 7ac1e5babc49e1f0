/*
 * Sends package jobs to the plug-in and brings each answer back to the frame loop. A job arms a
 * success and a fail action, then calls the plug-in; OnMessage hands the answer to Receive, which
 * queues the matching action, and LateUpdate runs one queued action per call. The handle g_inst
 * says which component is the live one.
 */
#include "device/ApkOperate.h"

#include "device/BridgePlugins.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/singleton.h"

namespace {
eng::Handle<ApkOperate> g_inst;

const bool g_resetRegistered = [] {
    // On an engine reset the plug-in is shut down before the handle is dropped; the next Inst()
    // then finds or creates the component afresh.
    eng::Engine::AddResetHandler([] {
        device::BridgePlugins::Package().Shutdown();
        g_inst = {};
    });
    return true;
}();
}  // namespace

ApkOperate* ApkOperate::Inst() {
    if (!g_inst) g_inst = eng::Handle<ApkOperate>(eng::FindOrCreateSingleton<ApkOperate>(Name));
    return g_inst.get();
}

void ApkOperate::Awake() {
    // A component that wakes before Inst() has stored it claims the handle itself, since
    // LateUpdate runs actions only for the component in the handle.
    if (!g_inst) g_inst = eng::Handle<ApkOperate>(this);
    device::MessageChannel::Attach();
    device::BridgePlugins::Package().setOstrelCallback(Name, "Receive");
}

ApkOperate* ApkOperate::Arm(std::function<void()> success, std::function<void()> fail) {
    ApkOperate* inst = Inst();
    // nullptr tells the caller to start no job; neither action runs then.
    if (!inst) return nullptr;
    if (inst->pending_) eng::Log::Warning("package request replaces one still waiting for its answer");
    inst->successcallback_ = std::move(success);
    inst->failcallback_ = std::move(fail);
    inst->pending_ = true;
    return inst;
}

void ApkOperate::SetPackName(const std::string& packname, const std::string& versionName,
                             const std::string& versionCode, const std::string& manifestPath,
                             std::function<void()> success, std::function<void()> fail) {
    if (!Arm(std::move(success), std::move(fail))) return;
    // The manifest path is both input and output, so the file is edited in place.
    device::BridgePlugins::Package().ModifyPackage(packname, versionName, versionCode, manifestPath, manifestPath);
}

void ApkOperate::SetApkName(const std::string& oldName, const std::string& newName, const std::string& arscPath,
                            std::function<void()> success, std::function<void()> fail) {
    if (!Arm(std::move(success), std::move(fail))) return;
    device::BridgePlugins::Package().ModifyAppName(oldName, newName, arscPath, arscPath);
}

void ApkOperate::SignApk(const std::string& certPath, const std::string& keyPath, const std::string& inPath,
                         const std::string& outPath, std::function<void()> success, std::function<void()> fail) {
    if (!Arm(std::move(success), std::move(fail))) return;
    device::BridgePlugins::Package().SignApk(certPath, keyPath, inPath, outPath);
}

void ApkOperate::CompressApk(const std::string& folder, const std::string& outPath, std::function<void()> success,
                             std::function<void()> fail) {
    if (!Arm(std::move(success), std::move(fail))) return;
    device::BridgePlugins::Package().CompressApk(folder, outPath);
}

void ApkOperate::Receive(const std::string& msg) {
    // One answer per request: a repeated answer must not run a step again.
    if (!pending_) {
        eng::Log::Warning("package plug-in answer with no request waiting: ignored");
        return;
    }
    pending_ = false;
    // Any text but "success" selects the fail action. Both slots are then emptied, which also
    // frees what the unused action captured.
    std::function<void()> action = msg == "success" ? std::move(successcallback_) : std::move(failcallback_);
    successcallback_ = nullptr;
    failcallback_ = nullptr;
    if (action) threadQueue_.push_back(std::move(action));
}

void ApkOperate::OnMessage(const std::string& method, const std::string& text) {
    if (method == "Receive") Receive(text);
}

void ApkOperate::LateUpdate() {
    if (g_inst.get() != this || threadQueue_.empty()) return;
    // Taken off the queue before it runs, so it cannot run a second time however it ends.
    std::function<void()> action = std::move(threadQueue_.front());
    threadQueue_.pop_front();
    eng::SafeCall("package bridge action", action);
}

// With the desktop plug-in this blocks until running jobs have ended.
void ApkOperate::OnQuit() { device::BridgePlugins::Package().Shutdown(); }
void ApkOperate::OnDestroy() { device::BridgePlugins::Package().Shutdown(); }
