#include "device/FileOperate.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

#include "device/BridgePlugins.h"
#include "device/FileCopy.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/singleton.h"
#include "engine/threads.h"

namespace fs = std::filesystem;

FileOperate::Info::Info(std::string from, std::string to) : FromPath(std::move(from)), ToPath(std::move(to)) {}
FileOperate::Info::Info(std::string from, std::string to, std::function<void()> s, std::function<void()> f)
    : FromPath(std::move(from)), ToPath(std::move(to)), success(std::move(s)), fail(std::move(f)) {}

namespace {

struct Job {
    FileOperate::Info info;
    uint64_t id = 0;
    bool running = false;
};

// The queues outlive the component: workers and ToMainThread reach them from
// other threads, and a worker that ends after a reset talks to the old core,
// which nobody drains any more.
struct Core {
    std::mutex mutex;
    std::deque<Job> commandList;
    std::deque<std::function<void()>> threadQueue;
    uint64_t nextId = 1;
    device::WorkerThreads workers;
};

std::mutex g_coreMutex;
std::shared_ptr<Core> g_core;

std::shared_ptr<Core> CoreRef() {
    std::lock_guard lock(g_coreMutex);
    if (!g_core) g_core = std::make_shared<Core>();
    return g_core;
}

eng::Handle<FileOperate> g_inst;

// Without trailing separators: "link/" names what a link points at, "link"
// the link itself, and a delete must only ever take the link.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}


void Execute(const std::shared_ptr<Core>& core);

// A worker's completion: the result action, the removal and the start of the
// next job, in one locked step.
void CompleteWorkerJob(const std::shared_ptr<Core>& core, uint64_t id, bool ok) {
    std::lock_guard lock(core->mutex);
    if (core->commandList.empty() || core->commandList.front().id != id) {
        eng::Log::Error("file job finished that is not the running one");
        return;
    }
    Job job = std::move(core->commandList.front());
    core->commandList.pop_front();
    auto& action = ok ? job.info.success : job.info.fail;
    if (action) core->threadQueue.push_back(std::move(action));
    std::weak_ptr<Core> weak = core;
    core->threadQueue.push_back([weak] {
        if (auto c = weak.lock()) Execute(c);
    });
}

bool RunCopy(const FileOperate::Info& info) {
    std::error_code ec;
    auto st = fs::symlink_status(info.FromPath, ec);
    if (fs::is_regular_file(st)) {
        device::CopyResult r = device::CopyRegularFile(info.FromPath, info.ToPath);
        if (!r) eng::Log::Error("file copy failed: " + r.error);
        return r.ok;
    }
    if (!fs::is_directory(st)) {
        eng::Log::Error("folder copy failed: no folder " + info.FromPath);
        return false;
    }
    // A missing destination is made, so a copy into a new project folder works.
    if (!eng::files::MakeDirs(info.ToPath)) {
        eng::Log::Error("folder copy failed: cannot make " + info.ToPath);
        return false;
    }
    return FileOperate::CopyDirectoryBy(info.FromPath, info.ToPath);
}

bool RunDelete(const FileOperate::Info& info) {
    FileOperate::DeleteDirectory(info.FromPath);
    std::error_code ec;
    bool gone = !fs::exists(fs::symlink_status(WithoutTrailingSlash(info.FromPath), ec));
    if (!gone) eng::Log::Error("folder delete failed: " + info.FromPath);
    return gone;
}

// Starts the first job unless it is running already.
void Execute(const std::shared_ptr<Core>& core) {
    FileOperate::Info info("", "");
    uint64_t id = 0;
    {
        std::lock_guard lock(core->mutex);
        if (core->commandList.empty() || core->commandList.front().running) return;
        Job& job = core->commandList.front();
        job.running = true;
        info = job.info;
        id = job.id;
    }
    switch (info.type) {
        case FileOperate::copyAsset:
            device::BridgePlugins::File().copyAssetsToSD(info.FromPath, info.ToPath);
            return;
        case FileOperate::copyPackage:
            device::BridgePlugins::File().copyPackageToSD(info.ToPath);
            return;
        case FileOperate::copyFolder:
        case FileOperate::deleteFolder: {
            std::weak_ptr<Core> weak = core;
            // The worker gets its inputs by value; it never touches the scene.
            core->workers.Start([weak, id, from = info.FromPath, to = info.ToPath, type = info.type] {
                bool ok = false;
                FileOperate::Info job(from, to);
                try {
                    ok = type == FileOperate::copyFolder ? RunCopy(job) : RunDelete(job);
                } catch (const std::exception& e) {
                    eng::Log::Error(std::string("file job failed: ") + e.what());
                } catch (...) {
                    eng::Log::Error("file job failed");
                }
                if (auto c = weak.lock()) CompleteWorkerJob(c, id, ok);
            });
            return;
        }
        default: break;
    }
}

void Queue(FileOperate::Info info, int type) {
    FileOperate::Inst();  // the drain and the receiver of answers
    std::shared_ptr<Core> core = CoreRef();
    info.type = type;
    bool only = false;
    {
        std::lock_guard lock(core->mutex);
        core->commandList.push_back(Job{std::move(info), core->nextId++, false});
        only = core->commandList.size() == 1;
    }
    if (only) Execute(core);
}

// Joins the workers of the current core and of the file plug-in; the core's
// queues are dropped with it when forget is set.
void StopCore(bool forget) {
    std::shared_ptr<Core> core;
    {
        std::lock_guard lock(g_coreMutex);
        core = g_core;
        if (forget) g_core.reset();
    }
    if (core) core->workers.JoinAll();
    device::BridgePlugins::File().Shutdown();
}

const bool g_resetRegistered = [] {
    eng::Engine::AddResetHandler([] {
        StopCore(true);
        g_inst = {};
    });
    return true;
}();

std::string Canonical(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return {};
    return p.lexically_normal().string();
}

// Whether child lies strictly below root; both already canonical.
bool StrictlyInside(const std::string& child, const std::string& root) {
    if (root.empty() || child.empty()) return false;
    fs::path c(child), r(root);
    auto ci = c.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++ci) {
        if (ri->empty()) continue;  // a trailing separator
        if (ci == c.end() || *ci != *ri) return false;
    }
    for (; ci != c.end(); ++ci)
        if (!ci->empty() && *ci != ".") return true;
    return false;
}

}  // namespace

FileOperate* FileOperate::Inst() {
    if (!g_inst) g_inst = eng::Handle<FileOperate>(eng::FindOrCreateSingleton<FileOperate>(Name));
    return g_inst.get();
}

void FileOperate::Awake() {
    if (!g_inst) g_inst = eng::Handle<FileOperate>(this);
    device::MessageChannel::Attach();
    device::BridgePlugins::File().setOstrelCallback(Name, "Receive");
}

void FileOperate::CopyAsset(Info info) {
    const std::string mark = "!/assets/";
    size_t at = info.FromPath.find(mark);
    if (at != std::string::npos) {
        info.FromPath = info.FromPath.substr(at + mark.size());
        Queue(std::move(info), copyAsset);
    } else {
        Queue(std::move(info), copyFolder);
    }
}

void FileOperate::CopyPackage(Info info) {
    int kind = info.FromPath.empty() ? copyPackage : copyFolder;
    Queue(std::move(info), kind);
}

void FileOperate::CopyFolder(Info info) { Queue(std::move(info), copyFolder); }

void FileOperate::DeleteFolder(Info info) {
    if (!DeletableFolder(info.FromPath)) {
        // Refused at once, but reported like any failed job: on a later frame.
        eng::Log::Error("folder delete refused outside the storage root and the private folder: " + info.FromPath);
        ToMainThread(std::move(info.fail));
        return;
    }
    info.FromPath = WithoutTrailingSlash(std::move(info.FromPath));
    Queue(std::move(info), deleteFolder);
}

bool FileOperate::DeletableFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::path p = fs::path(WithoutTrailingSlash(path)).lexically_normal();
    if (p.is_relative()) return false;
    // The last part is never followed (a link is removed as a link), but the
    // folders above it are: a link there could lead anywhere.
    while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    if (!p.has_filename()) return false;  // "/" itself
    if (p.filename() == ".." || p.filename() == ".") return false;
    std::string parent = Canonical(p.parent_path().string());
    if (parent.empty()) return false;
    std::string target = (fs::path(parent) / p.filename()).string();
    for (const std::string& root : {eng::Paths::SharedRoot() + "/Quillora", eng::Paths::PrivateRoot()}) {
        std::string r = Canonical(root);
        if (StrictlyInside(target, r)) return true;
    }
    return false;
}

void FileOperate::ToMainThread(std::function<void()> action) {
    if (!action) return;
    std::shared_ptr<Core> core = CoreRef();
    {
        std::lock_guard lock(core->mutex);
        core->threadQueue.push_back(std::move(action));
    }
    // Off the main thread the bridge cannot be made here; the engine's own
    // queue makes it on the main thread, so the action is drained.
    eng::MainQueue().Post([] { FileOperate::Inst(); });
}

std::optional<std::string> FileOperate::ReadAssetsFileByte(const std::string& path) {
    std::string rel = path;
    if (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    std::string bytes = device::BridgePlugins::File().readFilebytes(rel);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

void FileOperate::DeleteDirectory(const std::string& given) {
    std::string path = WithoutTrailingSlash(given);
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return;
    if (fs::is_directory(st))
        fs::remove_all(path, ec);
    else
        fs::remove(path, ec);
    if (ec) eng::Log::Error("cannot delete " + path + ": " + ec.message());
}

bool FileOperate::CopyDirectoryBy(const std::string& src, const std::string& dst) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(dst, ec))) {
        eng::Log::Error("folder copy: no destination folder " + dst);
        return false;
    }
    device::CopyOptions opt;
    opt.skipMetaSuffix = true;
    device::CopyResult r = device::CopyTree(src, dst, opt);
    if (!r) eng::Log::Error("folder copy failed: " + r.error);
    return r.ok;
}

void FileOperate::OnMessage(const std::string& method, const std::string& text) {
    if (method == "Receive") Receive(text);
}

void FileOperate::Receive(const std::string& msg) {
    std::shared_ptr<Core> core = CoreRef();
    std::lock_guard lock(core->mutex);
    if (core->commandList.empty()) {
        eng::Log::Warning("file plug-in answer with no job queued: ignored");
        return;
    }
    Job& first = core->commandList.front();
    // Only the plug-in's own jobs take its answers; a stray answer during a
    // worker job must not end that job.
    if (!first.running || (first.info.type != copyAsset && first.info.type != copyPackage)) {
        eng::Log::Warning("file plug-in answer while no plug-in job runs: ignored");
        return;
    }
    Job job = std::move(first);
    core->commandList.pop_front();
    auto& action = msg == "success" ? job.info.success : job.info.fail;
    if (action) core->threadQueue.push_back(std::move(action));
    std::weak_ptr<Core> weak = core;
    core->threadQueue.push_back([weak] {
        if (auto c = weak.lock()) Execute(c);
    });
}

void FileOperate::LateUpdate() {
    if (g_inst.get() != this) return;  // a second bridge must not double the pace
    std::shared_ptr<Core> core = CoreRef();
    std::function<void()> action;
    {
        std::lock_guard lock(core->mutex);
        if (core->threadQueue.empty()) return;
        action = std::move(core->threadQueue.front());
        core->threadQueue.pop_front();
    }
    eng::SafeCall("file bridge action", action);
}

size_t FileOperate::PendingJobs() {
    std::shared_ptr<Core> core = CoreRef();
    std::lock_guard lock(core->mutex);
    return core->commandList.size();
}

size_t FileOperate::PendingActions() {
    std::shared_ptr<Core> core = CoreRef();
    std::lock_guard lock(core->mutex);
    return core->threadQueue.size();
}

void FileOperate::JoinWorkers() { StopCore(false); }

void FileOperate::OnQuit() { StopCore(false); }

void FileOperate::OnDestroy() { StopCore(false); }
