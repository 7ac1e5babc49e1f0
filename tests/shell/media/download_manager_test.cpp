/*
 * Runs DownloadManager and ImageCacheManager against a small local HTTP server, local files and a
 * zip archive. A request moves forward as frames are stepped while the server answers in real
 * time, so most tests start a request and then call Until() to wait for its action. The cache is
 * checked from both sides: by the files under the private caches folder and by the server's hit
 * counts. Failures are expected to reach the fail action, leave no cache file and not stop later
 * requests.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/files.h"
#include "engine/paths.h"
#include "engine/web.h"
#include "shell/media/DownloadManager.h"
#include "shell/utils/Encrypt.h"
#include "support/harness.h"
#include "support/http_server.h"

namespace {

class Downloads : public qtest::EngineTest {
protected:
    // The default limits are global, so they are saved before a test can shorten them and put back
    // in TearDown. Each test has its own server, which means hit counts start from zero.
    void SetUp() override {
        EngineTest::SetUp();
        saved = eng::WebRequest::DefaultLimits();
        ASSERT_TRUE(server.ok());
        server.Set("/a.png", qtest::HttpServer::Response(200, "PNGDATA"));
        server.Set("/download", qtest::HttpServer::Response(200, "plain"));
    }
    void TearDown() override {
        eng::WebRequest::SetDefaultLimits(saved);
        EngineTest::TearDown();
    }
    // Frames until `done` holds, within a real-time bound.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        // The bound is in real time because the server and sockets do not follow the engine's
        // frame time. The short sleep keeps the loop from spinning while data is on its way. After
        // a timeout the condition is tested once more, and false makes the caller's ASSERT_TRUE
        // fail.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Builds the expected path without asking GetCachePath, so the tests do not compare the
    // manager with itself. The hash covers the whole URL, query included.
    std::string CacheFile(const std::string& url, const std::string& folder) {
        return private_ + "/caches/" + folder + "/" + Encrypt::MD5Encrypt(url) + ".data";
    }
    eng::WebRequest::Limits saved;
    qtest::HttpServer server;
};

TEST_F(Downloads, CachePathsFollowTheUrl) {
    struct Case {
        std::string url, folder;
    };
    // The folder is the text after the last dot, so a query stays in it: "a.png?v=2" gives
    // "png?v=2". When that text is empty, as in "a.", or holds a slash, as in "dir.v2/file" or
    // "a.png?p=x/y", or when there is no dot, the folder is "ewqs".
    const Case cases[] = {
        {"http://h/x/a.png", "png"},         {"http://h/download", "ewqs"},  {"http://h/a.png?v=2", "png?v=2"},
        {"https://h/dir.v2/file", "ewqs"},  {"http://h/a.", "ewqs"},        {"http://h/a.tar.gz", "gz"},
        {"http://h/a.png?p=x/y", "ewqs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string p = DownloadManager::GetCachePath(c.url);
        EXPECT_EQ(p, CacheFile(c.url, c.folder));
        // Asking for the path also creates the folder, even though nothing has been downloaded.
        EXPECT_TRUE(eng::files::IsDirectory(private_ + "/caches/" + c.folder));
    }
}

TEST_F(Downloads, ProgressReachesOneAndTheSecondRequestIsServedFromTheCache) {
    // The body comes in five pieces with pauses between them, so the download lasts long enough
    // for progress to be reported on the way.
    qtest::HttpServer::Response slow(200, std::string(100000, 'z'));
    slow.pieces = 5;
    slow.pauseMs = 10;
    server.Set("/big.bin", slow);
    std::string url = server.Url("/big.bin");
    std::vector<float> progress;
    std::string got;
    DownloadManager::LoadFile(
        url, [&](eng::WebRequest& r) { got = r.text(); }, nullptr, [&](float p) { progress.push_back(p); }, true);
    ASSERT_TRUE(Until([&] { return !got.empty(); }));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.f);
    // Progress may repeat a value but never goes back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(got.size(), 100000u);
    EXPECT_EQ(*eng::files::ReadFile(CacheFile(url, "bin")), got);
    EXPECT_EQ(server.Hits("/big.bin"), 1);

    std::string again;
    DownloadManager::LoadFile(url, [&](eng::WebRequest& r) { again = r.text(); }, nullptr, nullptr, true);
    ASSERT_TRUE(Until([&] { return !again.empty(); }));
    EXPECT_EQ(again, got);
    EXPECT_EQ(server.Hits("/big.bin"), 1);  // nothing sent the second time
}

TEST_F(Downloads, DownloadFileGivesTheSamePathCachedOrNot) {
    std::string url = server.Url("/a.png");
    std::string first, second;
    DownloadManager::DownloadFile(url, [&](const std::string& p) { first = p; }, nullptr, nullptr, true);
    ASSERT_TRUE(Until([&] { return !first.empty(); }));
    // There is no Until() after this call: on a cache hit the finish action has already run when
    // DownloadFile returns.
    DownloadManager::DownloadFile(url, [&](const std::string& p) { second = p; }, nullptr, nullptr, true);
    EXPECT_EQ(second, first);  // a cached file is handed over within the call
    EXPECT_EQ(first, CacheFile(url, "png"));
    EXPECT_EQ(*eng::files::ReadFile(first), "PNGDATA");
    EXPECT_EQ(server.Hits("/a.png"), 1);
}

TEST_F(Downloads, WithoutTheCacheEveryRequestDownloadsAndNothingIsWritten) {
    std::string url = server.Url("/download");
    int done = 0;
    // Both requests are started before any frame runs. They are not merged into one, so the server
    // sees two hits.
    for (int i = 0; i < 2; ++i) DownloadManager::LoadFile(url, [&](eng::WebRequest&) { ++done; }, nullptr, nullptr, false);
    ASSERT_TRUE(Until([&] { return done == 2; }));
    EXPECT_EQ(server.Hits("/download"), 2);
    EXPECT_FALSE(eng::files::Exists(CacheFile(url, "ewqs")));
}

TEST_F(Downloads, FailuresCallTheFailActionAndCacheNothing) {
    eng::WebRequest::Limits l;
    // Half a second without data counts as a stall, which keeps the third case well inside the ten
    // seconds of Until().
    l.stallSeconds = 0.5;
    eng::WebRequest::SetDefaultLimits(l);
    qtest::HttpServer::Response stall(200, std::string(1000, 's'));
    stall.stall = true;
    server.Set("/stall.bin", stall);
    // Three ways to fail: an HTTP 404 from the server, a port where nobody listens, and a response
    // that starts but never finishes.
    const std::string urls[] = {
        server.Url("/missing.png"),
        "http://127.0.0.1:" + std::to_string(qtest::HttpServer::ClosedPort()) + "/x.png",
        server.Url("/stall.bin"),
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        eng::LogCapture log;
        bool failed = false, succeeded = false;
        DownloadManager::LoadFile(url, [&](eng::WebRequest&) { succeeded = true; }, [&] { failed = true; }, nullptr,
                                  true);
        // Waiting for either action lets a wrong success end the loop at once instead of running
        // into the time bound.
        ASSERT_TRUE(Until([&] { return failed || succeeded; }));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(succeeded);
        std::string folder = DownloadManager::CacheFolderOf(url);
        EXPECT_FALSE(eng::files::Exists(CacheFile(url, folder)));
        EXPECT_FALSE(log.Lines().empty());
    }
}

TEST_F(Downloads, OtherSchemesFailAtOnce) {
    bool failed = false;
    DownloadManager::LoadFile("ftp://h/a.png", nullptr, [&] { failed = true; }, nullptr, true);
    EXPECT_TRUE(failed);  // before the call returns
    // The URL is turned down before a routine is started, so none is left to run.
    EXPECT_EQ(eng::Engine::Get().routines().count(), 0u);
}

TEST_F(Downloads, LocalUrls) {
    std::string file = tmp_ / "pic.jpg";
    ASSERT_TRUE(eng::files::WriteFileAtomic(file, "JPEGBYTES"));
    std::string got;
    DownloadManager::LoadFile("file://" + file, [&](eng::WebRequest& r) { got = r.text(); }, nullptr, nullptr, false);
    EXPECT_TRUE(eng::files::IsDirectory(private_ + "/caches/jpg"));  // the folder exists for local URLs too
    // A local file is also delivered in a later frame, never inside the call.
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(Until([&] { return !got.empty(); }));
    EXPECT_EQ(got, "JPEGBYTES");

    eng::LogCapture log;
    bool failed = false;
    // The slash operator binds tighter than plus, so tmp_ / "none.png" is joined first and the
    // scheme is put in front of the result.
    DownloadManager::LoadFile("file://" + tmp_ / "none.png", nullptr, [&] { failed = true; }, nullptr, false);
    EXPECT_FALSE(failed);  // only once the request has completed
    ASSERT_TRUE(Until([&] { return failed; }));
    bool warned = false;
    for (auto& line : log.Lines()) warned = warned || line.find("cannot read") != std::string::npos;
    EXPECT_TRUE(warned);

    // The package-assets form of game mode.
    std::string pkg = tmp_ / "game.apk";
    int err = 0;
    zip_t* z = zip_open(pkg.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    // zip_source_buffer does not copy the data, and the archive is written only in zip_close, so
    // the buffer must live until then. The length 4 leaves out the terminating zero.
    static const char kOgg[] = "OGGS";
    zip_file_add(z, "assets/Project/audio/SE/hit.ogg", zip_source_buffer(z, kOgg, 4, 0), ZIP_FL_OVERWRITE);
    ASSERT_EQ(zip_close(z), 0);
    std::string fromPkg;
    // The part before "!" names the archive and the part after "!/" names the entry inside it,
    // here assets/Project/audio/SE/hit.ogg.
    DownloadManager::LoadFile("jar:file://" + pkg + "!/assets/Project/audio/SE/hit.ogg",
                              [&](eng::WebRequest& r) { fromPkg = r.text(); }, nullptr, nullptr, true);
    ASSERT_TRUE(Until([&] { return !fromPkg.empty(); }));
    EXPECT_EQ(fromPkg, "OGGS");
}

TEST_F(Downloads, CacheWriteFailure) {
    std::string url = server.Url("/a.png");
    // A folder where the cache file should go makes the write fail.
    ASSERT_TRUE(eng::files::MakeDirs(CacheFile(url, "png")));
    eng::LogCapture log;
    std::string got;
    DownloadManager::LoadFile(url, [&](eng::WebRequest& r) { got = r.text(); }, nullptr, nullptr, true);
    ASSERT_TRUE(Until([&] { return !got.empty(); }));
    EXPECT_EQ(got, "PNGDATA");  // the bytes still arrive
    EXPECT_TRUE(log.Contains("cannot write the download cache"));

    // A finish action would get a path that holds nothing: the fail action runs.
    bool failed = false, finished = false;
    // LoadFile can still hand over the bytes it holds in memory, but DownloadFile promises a path.
    DownloadManager::DownloadFile(url, [&](const std::string&) { finished = true; }, [&] { failed = true; }, nullptr,
                                  true);
    ASSERT_TRUE(Until([&] { return failed || finished; }));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(finished);
    // The folder in the way does not count as a cached file, so both calls went to the server.
    EXPECT_EQ(server.Hits("/a.png"), 2);
}

TEST_F(Downloads, ThrowingActionsAreCaughtAndTheManagerGoesOn) {
    eng::LogCapture log;
    std::string url = server.Url("/download");
    bool threw = false;
    DownloadManager::LoadFile(
        url,
        [&](eng::WebRequest&) {
            // Set before the throw, since nothing after it runs and Until() waits for this flag.
            threw = true;
            throw std::runtime_error("caller bug");
        },
        nullptr, nullptr, false);
    ASSERT_TRUE(Until([&] { return threw; }));
    Step(1);
    EXPECT_TRUE(log.Contains("caller bug"));
    std::string got;
    // A second request on the same manager shows that the exception did not stop it.
    DownloadManager::RequestUrl(url, [&](eng::WebRequest& r) { got = r.text(); });
    ASSERT_TRUE(Until([&] { return !got.empty(); }));
    EXPECT_EQ(got, "plain");
}

// RequestUrl has a single action that runs on failure too, so the caller has to look at error()
// itself.
TEST_F(Downloads, RequestUrlLeavesErrorsToTheCaller) {
    std::string err;
    bool called = false;
    DownloadManager::RequestUrl(server.Url("/nothing"), [&](eng::WebRequest& r) {
        called = true;
        err = r.error();
    });
    ASSERT_TRUE(Until([&] { return called; }));
    EXPECT_EQ(err, "HTTP 404");
}

TEST_F(Downloads, ARequestDiesWithItsManager) {
    qtest::HttpServer::Response slow(200, std::string(1000, 'q'));
    slow.pieces = 4;
    slow.pauseMs = 50;
    server.Set("/slow.bin", slow);
    bool called = false;
    // Both actions set the same flag: once the node is destroyed, neither success nor failure may
    // be reported.
    DownloadManager::LoadFile(server.Url("/slow.bin"), [&](eng::WebRequest&) { called = true; }, [&] { called = true; },
                              nullptr, false);
    DownloadManager::Inst()->node()->Destroy();
    Step(20);
    EXPECT_FALSE(called);
    EXPECT_NE(DownloadManager::Inst(), nullptr);  // a new one on demand
}

TEST_F(Downloads, ImageCacheManagerLooksUpFilesOnly) {
    // The file name is appended directly to rootpath, so it has to end with a slash.
    ImageCacheManager::rootpath = tmp_ / "imgcache/";
    std::string url = "http://h/pic.jpg";
    std::string path = ImageCacheManager::GetImageCachePath(url);
    EXPECT_EQ(path, tmp_ / "imgcache/" + Encrypt::MD5Encrypt(url) + ".jpg");
    EXPECT_TRUE(eng::files::IsDirectory(tmp_ / "imgcache"));
    int loaded = 0, errors = 0, placeholders = 0;
    auto onLoaded = [&](std::shared_ptr<eng::Texture>) { ++loaded; };
    auto onError = [&](const std::string&) { ++errors; };
    // Adds 1 only when the placeholder passed in comes back unchanged.
    auto onPlaceholder = [&](const std::string& p) { placeholders += p == "ui://x"; };
    ImageCacheManager::GetTextureWithPlaceholderurl(url, onLoaded, onError, onPlaceholder, true, "ui://x");
    EXPECT_EQ(loaded + errors + placeholders, 0);  // no file: nothing happens
    auto tex = eng::Texture::Create(2, 2);
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, *tex->EncodePNG()));
    ImageCacheManager::GetTextureWithPlaceholderurl(url, onLoaded, onError, onPlaceholder, true, "ui://x");
    // The lookup reads the file and calls the action within the call, so no frame is stepped.
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, "junk"));
    ImageCacheManager::GetTextureWithPlaceholderurl(url, onLoaded, onError, onPlaceholder, true, "ui://x");
    // A file that exists but cannot be decoded gives an error and then the placeholder, unlike a
    // missing file, which gives neither.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(placeholders, 1);
    // This URL ends in a slash and so has no file name, which is reported as an error rather than
    // passed over.
    ImageCacheManager::GetTextureWithPlaceholderurl("http://h/dir/", onLoaded, onError, onPlaceholder, true, "ui://x");
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(ImageCacheManager::IsForceLoadNetWork("http://h/a.jpg?x=1"));
    ImageCacheManager::ClearImageCache();
    EXPECT_FALSE(eng::files::Exists(tmp_ / "imgcache"));
    // rootpath is static and would carry over into later tests.
    ImageCacheManager::rootpath.clear();
}

}  // namespace
