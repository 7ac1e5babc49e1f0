#pragma once
// The file bridge: a queue of file jobs run one at a time; results come back
// through an action queue drained one action per frame, late in the frame.
//
// Kinds 1 and 2 are done by the file plug-in, which answers later with a
// "Receive" message; kinds 3 and 4 run on a worker thread of their own. The
// job list and the action queue share one lock, which is never held while a
// job or an action runs.
#include <functional>
#include <optional>
#include <string>

#include "device/MessageChannel.h"
#include "engine/node.h"

class FileOperate : public eng::Component, public device::MessageReceiver {
public:
    static constexpr const char* Name = "_FileOperate";
    static constexpr int copyAsset = 1, copyPackage = 2, copyFolder = 3, deleteFolder = 4;
    struct Info {
        int type = 0;
        std::string FromPath, ToPath;
        std::function<void()> success, fail;  // may be empty
        Info(std::string from, std::string to);
        Info(std::string from, std::string to, std::function<void()> success, std::function<void()> fail);
    };
    static FileOperate* Inst();
    static void CopyAsset(Info info);    // "!/assets/" in FromPath -> kind 1 (rest of the path), else kind 3
    static void CopyPackage(Info info);  // FromPath empty -> kind 2, else kind 3
    static void CopyFolder(Info info);   // kind 3 (creates a missing destination)
    static void DeleteFolder(Info info); // kind 4; only paths strictly inside the storage root or the private folder, never a root itself; refused -> fail action
    static void ToMainThread(std::function<void()> action);  // any thread
    static std::optional<std::string> ReadAssetsFileByte(const std::string& path);  // leading "/" dropped; missing/empty -> nullopt
    static void DeleteDirectory(const std::string& path);       // immediate
    static bool CopyDirectoryBy(const std::string& src, const std::string& dst);  // immediate; skips names ending in ".meta"; no symlinks followed
    void OnMessage(const std::string& method, const std::string& text) override;  // plug-in answers ("Receive")

    // A plug-in answer to the running kind 1 or 2 job.
    void Receive(const std::string& msg);

    // Whether DeleteFolder would take this path: strictly inside the storage
    // root or the private folder, checked on the real folders (a symlinked
    // parent that leads elsewhere is outside).
    static bool DeletableFolder(const std::string& path);

    // Jobs queued or running, and actions waiting for the main thread.
    static size_t PendingJobs();
    static size_t PendingActions();
    // Waits for every worker thread of the bridge and of the file plug-in.
    static void JoinWorkers();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnQuit() override;
    void OnDestroy() override;
};
