#pragma once
// The file plug-in and the package plug-in, as interfaces, with their desktop
// stand-ins. Tests install recording fakes. The stand-ins never answer inside
// the call: the work runs on a worker thread, which posts the answer
// ("success" or "fail") through MessageChannel to the receiver named in
// setOstrelCallback.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace device {

// com.tavrin.utils.FileUtils
class FilePlugin {
public:
    virtual ~FilePlugin() = default;
    virtual void setOstrelCallback(const std::string& receiver, const std::string& method) = 0;
    // assets/<rel>/** copied below dest (made when missing).
    virtual void copyAssetsToSD(const std::string& rel, const std::string& dest) = 0;
    // The program's own installation package copied to dest.
    virtual void copyPackageToSD(const std::string& dest) = 0;
    // Synchronous: the bytes of assets/<rel>; empty when missing.
    virtual std::string readFilebytes(const std::string& rel) = 0;
    // Waits for work in flight (shutdown, tests).
    virtual void Shutdown() {}
};

// com.tavrin.apkoperate.ApkOperate
class PackagePlugin {
public:
    virtual ~PackagePlugin() = default;
    virtual void setOstrelCallback(const std::string& receiver, const std::string& method) = 0;
    virtual void ModifyPackage(const std::string& packname, const std::string& versionName,
                               const std::string& versionCode, const std::string& manifestIn,
                               const std::string& manifestOut) = 0;
    virtual void ModifyAppName(const std::string& oldName, const std::string& newName, const std::string& arscIn,
                               const std::string& arscOut) = 0;
    virtual void CompressApk(const std::string& folder, const std::string& outPath) = 0;
    virtual void SignApk(const std::string& certPath, const std::string& keyPath, const std::string& inPath,
                         const std::string& outPath) = 0;
    virtual void Shutdown() {}
};

class BridgePlugins {
public:
    static FilePlugin& File();
    static PackagePlugin& Package();
    // Replace a plug-in (tests); nullptr restores the desktop one. The one
    // replaced is shut down (its workers joined) first.
    static void SetFile(std::unique_ptr<FilePlugin> p);
    static void SetPackage(std::unique_ptr<PackagePlugin> p);
    // Joins the workers of both plug-ins, where they exist.
    static void ShutdownAll();
};

// Worker threads that are kept and joined, never detached. Threads that have
// ended are joined when the next one starts.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() { JoinAll(); }
    // fn must not throw (the thread ends the program otherwise): workers
    // catch what they call.
    void Start(std::function<void()> fn);
    void JoinAll();
    size_t running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    mutable std::mutex mutex_;
    std::vector<Worker> threads_;
};

// Answers from a worker, to the receiver and method given at registration.
class AnswerTarget {
public:
    void Set(const std::string& receiver, const std::string& method);
    void Answer(bool ok) const;

private:
    mutable std::mutex mutex_;
    std::string receiver_, method_;
};

class DesktopFileUtils : public FilePlugin {
public:
    ~DesktopFileUtils() override { Shutdown(); }
    void setOstrelCallback(const std::string& receiver, const std::string& method) override;
    void copyAssetsToSD(const std::string& rel, const std::string& dest) override;
    void copyPackageToSD(const std::string& dest) override;
    std::string readFilebytes(const std::string& rel) override;
    void Shutdown() override { workers_.JoinAll(); }

private:
    AnswerTarget target_;
    WorkerThreads workers_;
};

class DesktopApkOperate : public PackagePlugin {
public:
    ~DesktopApkOperate() override { Shutdown(); }
    void setOstrelCallback(const std::string& receiver, const std::string& method) override;
    void ModifyPackage(const std::string& packname, const std::string& versionName, const std::string& versionCode,
                       const std::string& manifestIn, const std::string& manifestOut) override;
    void ModifyAppName(const std::string& oldName, const std::string& newName, const std::string& arscIn,
                       const std::string& arscOut) override;
    void CompressApk(const std::string& folder, const std::string& outPath) override;
    void SignApk(const std::string& certPath, const std::string& keyPath, const std::string& inPath,
                 const std::string& outPath) override;
    void Shutdown() override { workers_.JoinAll(); }

private:
    AnswerTarget target_;
    WorkerThreads workers_;
};

}  // namespace device
