#pragma once
// Downloads and the download cache. Each request runs as a routine on the
// manager's scene object ("Manager") and advances once a frame. With the
// cache flag a download is kept at <private>/caches/<ext or "ewqs">/<md5 of
// the URL>.data and read from there afterwards. Every caller action is
// guarded: an exception from it is logged and never reaches the frame loop.
#include <functional>
#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/texture.h"
#include "engine/web.h"

struct FileInfoModel {
    std::string CachePath;
    std::function<void(float)> progressAction;
    std::function<void(eng::WebRequest&)> SuccessAction;
    std::function<void(const std::string&)> CallbackStringAction;
    std::function<void()> FailAction;
    bool cache = false;

    FileInfoModel() = default;
    FileInfoModel(std::string path, std::function<void(eng::WebRequest&)> success,
                  std::function<void(const std::string&)> text, std::function<void()> fail,
                  std::function<void(float)> progress, bool useCache)
        : CachePath(std::move(path)), progressAction(std::move(progress)), SuccessAction(std::move(success)),
          CallbackStringAction(std::move(text)), FailAction(std::move(fail)), cache(useCache) {}
};

class DownloadManager : public eng::Component {
public:
    using Success = std::function<void(eng::WebRequest&)>;
    using Finish = std::function<void(const std::string&)>;
    using Fail = std::function<void()>;
    using Progress = std::function<void(float)>;

    static DownloadManager* Inst();
    // The finished request goes to `success` (it is disposed when that returns).
    static void LoadFile(const std::string& url, Success success, Fail fail, Progress progress, bool cache);
    // `finish` receives the cache file's path.
    static void DownloadFile(const std::string& url, Finish finish, Fail fail, Progress progress, bool cache);
    // Hands the finished request to `action` whatever happened; the caller judges it.
    static void RequestUrl(const std::string& url, Success action);
    void Request(const std::string& url, Success action);
    // The cache file of a URL; creates its folder.
    static std::string GetCachePath(const std::string& url);
    // The folder part of a cache path: the URL's extension without its dot,
    // "ewqs" when it has none (a query string stays part of the extension).
    static std::string CacheFolderOf(const std::string& url);

    void Load(const std::string& url, Success success, Fail fail, Finish finish, Progress progress, bool cache);
    void DownLoadFile(const std::string& url, std::shared_ptr<FileInfoModel> info);
    void LoadLocalFile(const std::string& url, std::shared_ptr<FileInfoModel> info);
    void RequestInfo(const std::string& url, Success action);

protected:
    void Awake() override;

private:
    static eng::Handle<DownloadManager> inst;
};

// Images cached on disk under a root folder (nothing in the program sets it).
class ImageCacheManager {
public:
    static std::string rootpath;
    using Loaded = std::function<void(std::shared_ptr<eng::Texture>)>;
    using Text = std::function<void(const std::string&)>;

    static std::string RootPath();
    static std::string GetImageCachePath(const std::string& url);
    static bool IsForceLoadNetWork(const std::string& url);
    static void GetTexture(const std::string& url, Loaded loaded, Text loadError = nullptr);
    static void GetTextureWithPlaceholderurl(const std::string& url, Loaded loaded, Text loadError,
                                             Text loadErrorPlaceholder, bool isplaceholderurl,
                                             const std::string& placeholderurl);
    static void GetImage(const std::string& url, Loaded loaded, Text loadError, Text loadErrorPlaceholder,
                         bool isplaceholderurl, const std::string& placeholderurl, const std::string& imageSavePath);
    static void ClearImageCache();
};
