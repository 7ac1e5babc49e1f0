/*
 * Fetches URLs through per-frame routines and hands the outcome to caller actions; a second class
 * looks up images in a disk cache of its own. The static entry points go through Inst to the
 * manager's Load or RequestInfo. Load packs the actions and the cache path into a shared
 * FileInfoModel, then picks a local file, an existing cached copy or the network. The routines
 * hold that record, so it lives as long as they need it. RequestInfo goes round both the record
 * and the cache, and ImageCacheManager starts no request, reading image files already on disk.
 */
#include "shell/media/DownloadManager.h"

#include <chrono>
#include <exception>
#include <filesystem>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "shell/utils/Encrypt.h"

eng::Handle<DownloadManager> DownloadManager::inst;

namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test. It is
// case-sensitive: a scheme in capitals does not count as web.
bool IsWeb(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Runs a caller's action; an exception is logged as an error and swallowed.
// Returns false when it threw.
template <class F>
bool Guard(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(what) + ": " + e.what());
    } catch (...) {
        eng::Log::Error(std::string(what) + ": unknown exception");
    }
    return false;
}

}  // namespace

void DownloadManager::Awake() { inst = this; }

DownloadManager* DownloadManager::Inst() {
    // The handle gives null once the manager has been destroyed, so the next call builds a new
    // one, on the existing "Manager" node if the scene has it.
    if (DownloadManager* m = inst.get()) return m;
    eng::Node* n = eng::Engine::Get().Find("Manager");
    if (!n) n = eng::Node::Create("Manager");
    DownloadManager* m = n->AddComponent<DownloadManager>();
    inst = m;
    return m;
}

void DownloadManager::LoadFile(const std::string& url, Success success, Fail fail, Progress progress, bool cache) {
    // LoadFile fills only the success slot and DownloadFile only the finish slot. Load tells the
    // two uses apart by which action is set.
    Inst()->Load(url, std::move(success), std::move(fail), nullptr, std::move(progress), cache);
}

void DownloadManager::DownloadFile(const std::string& url, Finish finish, Fail fail, Progress progress, bool cache) {
    Inst()->Load(url, nullptr, std::move(fail), std::move(finish), std::move(progress), cache);
}

void DownloadManager::RequestUrl(const std::string& url, Success action) { Inst()->RequestInfo(url, std::move(action)); }

void DownloadManager::Request(const std::string& url, Success action) { RequestInfo(url, std::move(action)); }

std::string DownloadManager::CacheFolderOf(const std::string& url) {
    size_t slash = url.rfind('/');
    std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
    // The dot is sought only after the last slash, so dots in folder names do not count:
    // "a.b/song.mp3" gives "mp3" and "a.b/song" gives "ewqs". A name ending in a dot has an empty
    // extension and also gives "ewqs".
    size_t dot = last.rfind('.');
    std::string ext = dot == std::string::npos ? "" : last.substr(dot + 1);
    return ext.empty() ? "ewqs" : ext;
}

std::string DownloadManager::GetCachePath(const std::string& url) {
    std::string folder = eng::Paths::PrivateRoot() + "/caches/" + CacheFolderOf(url) + "/";
    // A folder that cannot be made is only a warning. The path is still returned, and a later
    // write to it reports its own failure.
    if (!eng::files::IsDirectory(folder) && !eng::files::MakeDirs(folder))
        eng::Log::Warning("cannot create the cache folder " + folder);
    // The digest covers the whole URL, so equal file names from different places get separate
    // cache files.
    return folder + Encrypt::MD5Encrypt(url) + ".data";
}

void DownloadManager::Load(const std::string& url, Success success, Fail fail, Finish finish, Progress progress,
                           bool cache) {
    auto info = std::make_shared<FileInfoModel>(GetCachePath(url), std::move(success), std::move(finish),
                                                std::move(fail), std::move(progress), cache);
    if (!IsWeb(url)) {
        if (url.find("file://") != std::string::npos) {
            eng::Log::Info("加载本地");
            LoadLocalFile(url, info);
        } else if (info->FailAction) {
            // This runs before Load returns, unlike failures of a request, which arrive from a
            // later step of its routine.
            Guard("download fail action", info->FailAction);
        }
        return;
    }
    // Only a regular file is a cached copy (not a folder in its place).
    if (info->cache && eng::files::Exists(info->CachePath) && !eng::files::IsDirectory(info->CachePath)) {
        eng::Log::Info("下载完毕，加载本地");
        // On a cache hit the finish action runs at once, inside Load, since it needs only the
        // path. A success action needs a request object, so the cached file is read through a
        // local one and its result comes from a routine.
        if (info->CallbackStringAction) Guard("download finish action", [&] { info->CallbackStringAction(info->CachePath); });
        if (info->SuccessAction) LoadLocalFile("file:///" + info->CachePath, info);
        return;
    }
    eng::Log::Info("开始下载");
    DownLoadFile(url, info);
}

void DownloadManager::DownLoadFile(const std::string& url, std::shared_ptr<FileInfoModel> info) {
    // Starts null and is captured by value in a mutable routine, which keeps it between frames.
    // The request is therefore created on the routine's first step, and later steps poll the same
    // one.
    std::shared_ptr<eng::WebRequest> req;
    eng::Engine::Get().routines().Start(this, [url, info, req]() mutable {
        if (!req) req = eng::WebRequest::Get(url);
        if (!req->done()) {
            if (info->progressAction) Guard("download progress action", [&] { info->progressAction(req->progress()); });
            return false;
        }
        // The closing 1 is sent for failed requests too, before the fail action, so it does not
        // mean success.
        if (info->progressAction) Guard("download progress action", [&] { info->progressAction(1.f); });
        if (!req->error().empty()) {
            eng::Log::Error(req->error());
            if (info->FailAction) Guard("download fail action", info->FailAction);
            return true;
        }
        bool cached = true;
        if (info->cache) {
            // Written before any action runs, so a finish action can open the path as soon as it
            // gets it.
            auto w = eng::files::WriteFileAtomic(info->CachePath, req->bytes());
            if (!w) {
                // The bytes still reach a success action; a finish action
                // would get a path that holds nothing, so it fails instead.
                eng::Log::Warning("cannot write the download cache: " + w.error);
                cached = false;
            }
        }
        // One guard spans both actions: if the success action throws, the finish part is skipped.
        // With both set, disposing the request after the first does no harm to the second, which
        // uses only the path.
        Guard("download action", [&] {
            if (info->SuccessAction) {
                info->SuccessAction(*req);
                req->Dispose();
            }
            if (info->CallbackStringAction) {
                if (info->cache && !cached) {
                    if (info->FailAction) info->FailAction();
                } else {
                    info->CallbackStringAction(info->CachePath);
                }
                req->Dispose();
            }
        });
        return true;
    });
}

void DownloadManager::LoadLocalFile(const std::string& url, std::shared_ptr<FileInfoModel> info) {
    std::shared_ptr<eng::WebRequest> req;
    eng::Engine::Get().routines().Start(this, [url, info, req]() mutable {
        if (!req) {
            req = eng::WebRequest::Get(url);
            // A request already complete on creation falls through and is delivered in this same
            // step, without a progress report. Otherwise each later step reports progress before
            // checking for the end.
            if (!req->done()) return false;  // wait a frame
        } else {
            if (info->progressAction) Guard("load progress action", [&] { info->progressAction(req->progress()); });
            if (!req->done()) return false;
        }
        if (!req->error().empty()) {
            eng::Log::Warning(req->error());
            if (info->FailAction) Guard("load fail action", info->FailAction);
            return true;
        }
        // The request is disposed right after the action, so the action must take what it needs
        // from it before returning.
        if (info->SuccessAction) Guard("load action", [&] { info->SuccessAction(*req); });
        req->Dispose();
        return true;
    });
}

void DownloadManager::RequestInfo(const std::string& url, Success action) {
    std::shared_ptr<eng::WebRequest> req;
    eng::Engine::Get().routines().Start(this, [url, action, req]() mutable {
        // An error is not examined here and no fail action exists on this route, so the action has
        // to check the request itself.
        if (!req) req = eng::WebRequest::Get(url);
        if (!req->done()) return false;
        if (action) Guard("request action", [&] { action(*req); });
        return true;
    });
}

// ---------------------------------------------------------------- ImageCacheManager

std::string ImageCacheManager::rootpath;

std::string ImageCacheManager::RootPath() {
    // The folder is made on demand. An empty root is returned unchanged, with no attempt to create
    // anything.
    if (!rootpath.empty() && !eng::files::IsDirectory(rootpath)) eng::files::MakeDirs(rootpath);
    return rootpath;
}

std::string ImageCacheManager::GetImageCachePath(const std::string& url) {
    // Root and name are joined without a separator, so the root has to end in one for the file to
    // land inside it.
    return RootPath() + Encrypt::MD5Encrypt(url) + ".jpg";
}

bool ImageCacheManager::IsForceLoadNetWork(const std::string& url) { return url.find('?') != std::string::npos; }

void ImageCacheManager::GetTexture(const std::string& url, Loaded loaded, Text loadError) {
    GetTextureWithPlaceholderurl(url, std::move(loaded), std::move(loadError), nullptr, false, "");
}

void ImageCacheManager::GetTextureWithPlaceholderurl(const std::string& url, Loaded loaded, Text loadError,
                                                     Text loadErrorPlaceholder, bool isplaceholderurl,
                                                     const std::string& placeholderurl) {
    size_t slash = url.find_last_of("/\\");
    std::string fileName = slash == std::string::npos ? url : url.substr(slash + 1);
    // An empty URL, or one ending in a slash or backslash, names no file. The error action runs
    // first, then the placeholder action if it was asked for.
    if (fileName.empty()) {
        if (loadError) Guard("image cache action", [&] { loadError(" Load path Error " + url); });
        if (loadErrorPlaceholder && isplaceholderurl)
            Guard("image cache action", [&] { loadErrorPlaceholder(placeholderurl); });
        return;
    }
    std::string u = url;
    if (IsForceLoadNetWork(u)) {
        // A file time: 100-nanosecond intervals since 1601-01-01 UTC.
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // The added constant is the number of seconds from 1601 to 1970, turned into
        // 100-nanosecond steps: one second after the start of 1970 gives 116444736010000000. The
        // LL suffixes keep the product in 64 bits.
        long long ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100 +
                          11644473600LL * 10000000LL;
        u = u + "?t=" + std::to_string(ticks);
    }
    GetImage(u, std::move(loaded), std::move(loadError), std::move(loadErrorPlaceholder), isplaceholderurl,
             placeholderurl, GetImageCachePath(u));
}

void ImageCacheManager::GetImage(const std::string&, Loaded loaded, Text loadError, Text loadErrorPlaceholder,
                                 bool isplaceholderurl, const std::string& placeholderurl,
                                 const std::string& imageSavePath) {
    if (!eng::files::Exists(imageSavePath)) return;
    auto bytes = eng::files::ReadFile(imageSavePath);
    // A file that cannot be read and one that cannot be decoded both leave a null texture and
    // share the error branch below.
    auto tex = bytes ? eng::Texture::Decode(*bytes) : nullptr;
    if (!tex) {
        if (loadError) Guard("image cache action", [&] { loadError("Load Net Work Texture Error! Net Work Not Link!"); });
        if (loadErrorPlaceholder && isplaceholderurl)
            Guard("image cache action", [&] { loadErrorPlaceholder(placeholderurl); });
        return;
    }
    if (loaded) Guard("image cache action", [&] { loaded(tex); });
}

void ImageCacheManager::ClearImageCache() {
    // Uses rootpath directly, because RootPath would create a missing folder just to remove it.
    // The empty test keeps the recursive removal from running on an empty path.
    if (!rootpath.empty() && eng::files::IsDirectory(rootpath)) eng::files::RemoveAll(rootpath);
}
