#pragma once
// The package bridge: one outstanding request; its success or fail action runs
// on the main thread (late in a frame) after the plug-in's answer.
#include <deque>
#include <functional>
#include <string>

#include "device/MessageChannel.h"
#include "engine/node.h"

class ApkOperate : public eng::Component, public device::MessageReceiver {
public:
    static constexpr const char* Name = "_ApkOperate";
    static ApkOperate* Inst();
    static void SetPackName(const std::string& packname, const std::string& versionName, const std::string& versionCode,
                            const std::string& manifestPath, std::function<void()> success, std::function<void()> fail);
    static void SetApkName(const std::string& oldName, const std::string& newName, const std::string& arscPath,
                           std::function<void()> success, std::function<void()> fail);
    static void SignApk(const std::string& certPath, const std::string& keyPath, const std::string& inPath,
                        const std::string& outPath, std::function<void()> success, std::function<void()> fail);
    // A zip of every file below folder, entry names relative with "/", written atomically.
    static void CompressApk(const std::string& folder, const std::string& outPath,
                            std::function<void()> success, std::function<void()> fail);
    void Receive(const std::string& msg);
    void OnMessage(const std::string& method, const std::string& text) override;

    // Whether a request waits for its answer; actions waiting for a frame.
    bool pending() const { return pending_; }
    size_t PendingActions() const { return threadQueue_.size(); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    static ApkOperate* Arm(std::function<void()> success, std::function<void()> fail);
    std::function<void()> successcallback_, failcallback_;
    bool pending_ = false;
    std::deque<std::function<void()>> threadQueue_;
};
