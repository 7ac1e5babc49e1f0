/*
 * Keeps the current file and package plug-ins and implements their desktop versions. The accessors
 * create a plug-in on first use, under g_slotMutex. A job copies its arguments, runs on a
 * WorkerThreads thread inside Guarded and ends by sending its outcome through AnswerTarget, while
 * readFilebytes returns its bytes directly. A receiver must be registered before a job ends, or
 * the answer is only logged. Shutting a plug-in down joins its workers, since jobs use the
 * plug-in's own members.
 */
#include "device/BridgePlugins.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "device/FileCopy.h"
#include "device/JarSign.h"
#include "device/MessageChannel.h"
#include "device/PackageTools.h"
#include "device/ZipExtract.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace device {
namespace {

std::mutex g_slotMutex;
// The slot is allocated once and not deleted, so it stays usable while static objects are
// destroyed at exit.
std::unique_ptr<FilePlugin>& FileSlot() {
    static auto* p = new std::unique_ptr<FilePlugin>();
    return *p;
}
std::unique_ptr<PackagePlugin>& PackageSlot() {
    static auto* p = new std::unique_ptr<PackagePlugin>();
    return *p;
}

// Runs work, catching everything: no exception leaves a worker.
bool Guarded(const char* what, const std::function<bool()>& work) {
    // An exception leaving a thread's function would end the program, so it becomes false here,
    // which the job answers as "fail".
    try {
        return work();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        eng::Log::Error(std::string(what) + " failed");
    }
    return false;
}

}  // namespace

FilePlugin& BridgePlugins::File() {
    std::lock_guard lock(g_slotMutex);
    // An empty slot, whether never filled or set to nullptr, gets the desktop plug-in here. The
    // returned reference holds until the plug-in is replaced.
    auto& s = FileSlot();
    if (!s) s = std::make_unique<DesktopFileUtils>();
    return *s;
}

PackagePlugin& BridgePlugins::Package() {
    std::lock_guard lock(g_slotMutex);
    auto& s = PackageSlot();
    if (!s) s = std::make_unique<DesktopApkOperate>();
    return *s;
}

void BridgePlugins::SetFile(std::unique_ptr<FilePlugin> p) {
    // The old plug-in is moved out under the lock but shut down after it: a join can last as long
    // as a running job, and File() and Package() would block meanwhile.
    std::unique_ptr<FilePlugin> old;
    {
        std::lock_guard lock(g_slotMutex);
        old = std::move(FileSlot());
        FileSlot() = std::move(p);
    }
    if (old) old->Shutdown();
}

void BridgePlugins::SetPackage(std::unique_ptr<PackagePlugin> p) {
    // Declared outside the block, so the old plug-in is joined and destroyed without the lock, as
    // in SetFile.
    std::unique_ptr<PackagePlugin> old;
    {
        std::lock_guard lock(g_slotMutex);
        old = std::move(PackageSlot());
        PackageSlot() = std::move(p);
    }
    if (old) old->Shutdown();
}

void BridgePlugins::ShutdownAll() {
    FilePlugin* f = nullptr;
    PackagePlugin* p = nullptr;
    {
        std::lock_guard lock(g_slotMutex);
        // Reads the slots directly, because File() and Package() would create plug-ins just to
        // shut them down.
        f = FileSlot().get();
        p = PackageSlot().get();
    }
    if (f) f->Shutdown();
    if (p) p->Shutdown();
}

// ---- worker threads -----------------------------------------------------------

void WorkerThreads::Start(std::function<void()> fn) {
    // Ended threads are gathered under the lock and joined after it. Setting done is the last
    // thing a worker does, so these joins are short.
    std::vector<Worker> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->done->load()) {
                // Moved out before the erase, because destroying a std::thread that is still
                // joinable ends the program.
                ended.push_back(std::move(*it));
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
        // Shared by the list entry and the thread, since the entry may be moved or destroyed while
        // the thread still has to set the flag.
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.push_back(Worker{std::thread([fn = std::move(fn), done] {
                                      fn();
                                      done->store(true);
                                  }),
                                  done});
    }
    for (auto& w : ended) w.thread.join();
}

void WorkerThreads::JoinAll() {
    std::vector<Worker> all;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list lets the joins run without the lock, so a worker that calls Start
        // or running() meanwhile does not deadlock. Threads started after the swap are not waited
        // for.
        all.swap(threads_);
    }
    for (auto& w : all) {
        if (w.thread.get_id() == std::this_thread::get_id()) {
            // A worker that shuts its own pool down cannot wait for itself.
            w.thread.detach();
            continue;
        }
        w.thread.join();
    }
}

size_t WorkerThreads::running() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    // Ended threads stay listed until a later Start or JoinAll, so they are left out: three
    // entries with one done give 2.
    for (auto& w : threads_)
        if (!w.done->load()) ++n;
    return n;
}

void AnswerTarget::Set(const std::string& receiver, const std::string& method) {
    std::lock_guard lock(mutex_);
    receiver_ = receiver;
    method_ = method;
}

void AnswerTarget::Answer(bool ok) const {
    // Copied under the lock and sent without it, so a Set during the send does not have to wait.
    std::string receiver, method;
    {
        std::lock_guard lock(mutex_);
        receiver = receiver_;
        method = method_;
    }
    if (receiver.empty()) {
        eng::Log::Warning("plug-in answer with no receiver registered");
        return;
    }
    MessageChannel::Send(receiver, method, ok ? "success" : "fail");
}

// ---- file plug-in ---------------------------------------------------------------

void DesktopFileUtils::setOstrelCallback(const std::string& receiver, const std::string& method) {
    target_.Set(receiver, method);
}

namespace {

// The folder inside the package that an assets root names ("assets").
std::string InnerFolder(const std::string& root) {
    // "/p/app.apk!/assets/" gives "assets"; a root without "!/" gives an empty string.
    size_t bang = root.find("!/");
    std::string inner = bang == std::string::npos ? std::string() : root.substr(bang + 2);
    while (!inner.empty() && inner.back() == '/') inner.pop_back();
    return inner;
}

// An empty rel means the whole assets root. Trailing slashes are dropped before the check, so
// "Audio/" works like "Audio".
bool CopyAssets(const std::string& root, std::string rel, const std::string& dest) {
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    if (!rel.empty() && !eng::files::IsSafeRelative(rel)) {
        eng::Log::Error("asset copy refused: unsafe folder name " + EscapeForLog(rel));
        return false;
    }
    std::string pkg = eng::Paths::PackageFileOf(root);
    if (pkg.empty()) {
        // Development: the assets are a folder laid out like the package's.
        std::string src = rel.empty() ? root : root + "/" + rel;
        if (!eng::files::IsDirectory(src)) {
            eng::Log::Error("asset copy failed: no asset folder " + rel);
            return false;
        }
        if (!eng::files::MakeDirs(dest)) {
            eng::Log::Error("asset copy failed: cannot make " + dest);
            return false;
        }
        CopyResult r = CopyTree(src, dest);
        if (!r) eng::Log::Error("asset copy failed: " + r.error);
        return r.ok;
    }
    std::string inner = InnerFolder(root);
    // With inner "assets", rel "Audio" gives "assets/Audio" and an empty rel gives "assets"; with
    // an empty inner, rel stands alone.
    std::string folder = inner.empty() ? rel : (rel.empty() ? inner : inner + "/" + rel);
    ZipExtractResult r = ExtractZipSubfolder(pkg, folder, dest);
    if (!r.ok) return false;
    // An extraction that succeeds but writes no file is taken as a missing folder, so a wrong rel
    // is not answered as a success.
    if (r.filesWritten == 0) {
        eng::Log::Error("asset copy failed: no asset folder " + folder + " in " + pkg);
        return false;
    }
    return true;
}

}  // namespace

void DesktopFileUtils::copyAssetsToSD(const std::string& rel, const std::string& dest) {
    // The root is read here, on the caller's thread: workers read no settings.
    std::string root = eng::Paths::AssetsRoot();
    // The strings are captured by value because the caller's references may be gone when the
    // thread runs; this is used too, which is why the destructor joins the workers.
    workers_.Start([this, root, rel, dest] {
        bool ok = Guarded("asset copy", [&] { return CopyAssets(root, rel, dest); });
        target_.Answer(ok);
    });
}

namespace {
// The program's own installation package when it runs from an assets folder
// (a desktop start without --package): the one the build lays beside it.
std::string PackageBesideTheProgram() {
    // The link names the running program's file, so the search does not depend on the working
    // directory. The error code keeps a failed look-up from throwing.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const std::filesystem::path pkg = exe.parent_path() / "quillora.apk";
    return std::filesystem::is_regular_file(pkg, ec) ? pkg.string() : "";
}
}  // namespace

void DesktopFileUtils::copyPackageToSD(const std::string& dest) {
    std::string pkg = eng::Paths::PackageFileOf(eng::Paths::AssetsRoot());
    if (pkg.empty()) pkg = PackageBesideTheProgram();
    // An empty pkg still goes to a worker, so this failure too is answered from there and not
    // inside the call.
    workers_.Start([this, pkg, dest] {
        bool ok = Guarded("package copy", [&] {
            if (pkg.empty()) {
                eng::Log::Error("package copy failed: the program runs from an assets folder and has no package beside it");
                return false;
            }
            CopyResult r = CopyRegularFile(pkg, dest);
            if (!r) eng::Log::Error("package copy failed: " + r.error);
            return r.ok;
        });
        target_.Answer(ok);
    });
}

std::string DesktopFileUtils::readFilebytes(const std::string& rel) {
    // One package handle under a lock, entries capped: the engine's reader.
    auto bytes = eng::Assets::ReadBytes(rel);
    // A missing file and an empty one both give an empty string, so the caller cannot tell them
    // apart.
    return bytes ? std::move(*bytes) : std::string();
}

// ---- package plug-in -------------------------------------------------------------

void DesktopApkOperate::setOstrelCallback(const std::string& receiver, const std::string& method) {
    target_.Set(receiver, method);
}

namespace {
// The reason is logged here because the answer sent to the receiver carries only "success" or
// "fail".
bool Report(const char* what, const package::Result& r) {
    if (!r) eng::Log::Error(std::string(what) + " failed: " + r.error);
    return r.ok;
}
}  // namespace

void DesktopApkOperate::ModifyPackage(const std::string& packname, const std::string& versionName,
                                      const std::string& versionCode, const std::string& manifestIn,
                                      const std::string& manifestOut) {
    // manifestIn and manifestOut may be the same path, as ApkOperate passes them, so the edit must
    // be able to write over its own input.
    workers_.Start([=, this] {
        bool ok = Guarded("manifest edit", [&] {
            return Report("manifest edit",
                          package::ModifyManifest(packname, versionName, versionCode, manifestIn, manifestOut));
        });
        target_.Answer(ok);
    });
}

void DesktopApkOperate::ModifyAppName(const std::string& oldName, const std::string& newName,
                                      const std::string& arscIn, const std::string& arscOut) {
    workers_.Start([=, this] {
        bool ok = Guarded("application name edit", [&] {
            return Report("application name edit", package::ModifyAppName(oldName, newName, arscIn, arscOut));
        });
        target_.Answer(ok);
    });
}

void DesktopApkOperate::CompressApk(const std::string& folder, const std::string& outPath) {
    // The folder is read on the worker after this call returns, so its files must stay unchanged
    // until the answer arrives.
    workers_.Start([=, this] {
        bool ok = Guarded("packing", [&] { return Report("packing", package::CompressFolder(folder, outPath)); });
        target_.Answer(ok);
    });
}

void DesktopApkOperate::SignApk(const std::string& certPath, const std::string& keyPath, const std::string& inPath,
                                const std::string& outPath) {
    // Jobs are not queued behind one another: each starts at once on its own thread. When inPath
    // is the output of CompressApk, signing has to wait for that job's answer.
    workers_.Start([=, this] {
        bool ok = Guarded("signing", [&] { return Report("signing", package::SignJar(certPath, keyPath, inPath, outPath)); });
        target_.Answer(ok);
    });
}

}  // namespace device
