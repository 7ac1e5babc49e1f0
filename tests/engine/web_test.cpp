/*
 * Fetches from a local HTTP server, plain files and a zip archive, and checks the bodies,
 * progress, limits and errors that come back. A request begins with Get and is carried on while
 * frames are stepped; once done it gives either a body, readable as bytes, text, texture or audio
 * clip, or an error message. The default limits are static state that outlives a test, so the
 * fixture saves them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <thread>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "engine/web.h"
#include "support/harness.h"
#include "support/http_server.h"
#include "support/wav.h"

namespace {

class Web : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = eng::WebRequest::DefaultLimits();
        ASSERT_TRUE(server.ok());
    }
    void TearDown() override {
        // One test sets a half-second stall limit; left in place, it could fail slow transfers in
        // later tests.
        eng::WebRequest::SetDefaultLimits(saved);
        EngineTest::TearDown();
    }
    // Frames until the request is done, within a real-time bound.
    bool Pump(const std::shared_ptr<eng::WebRequest>& r, double seconds = 10) {
        // steady_clock, so a change of the system time cannot stretch or cut the bound.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!r->done() && std::chrono::steady_clock::now() < end) {
            Step(1);
            // Gives the transfer real time to move on; bare frames would only spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r->done();
    }
    eng::WebRequest::Limits saved;
    qtest::HttpServer server;
};

TEST_F(Web, GetReportsProgressAndBytes) {
    std::string body(200000, 'x');
    qtest::HttpServer::Response slow(200, body);
    // Sent in parts with pauses, so that polling every 2 ms meets a progress strictly between 0
    // and 1.
    slow.pieces = 8;
    slow.pauseMs = 20;
    server.Set("/big.bin", slow);
    auto r = eng::WebRequest::Get(server.Url("/big.bin"));
    EXPECT_FALSE(r->done());
    float last = 0;
    bool sawMiddle = false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Pump is not used, because progress has to be checked after each frame.
    while (!r->done() && std::chrono::steady_clock::now() < end) {
        Step(1);
        EXPECT_GE(r->progress(), last);  // never goes back
        last = r->progress();
        if (last > 0 && last < 1) sawMiddle = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_FLOAT_EQ(r->progress(), 1.f);
    EXPECT_TRUE(sawMiddle);
    EXPECT_EQ(r->bytes(), body);
    r->Dispose();
    EXPECT_TRUE(r->bytes().empty());
}

TEST_F(Web, FailuresAreErrors) {
    server.Set("/500", {500, "oops"});
    struct Case {
        std::string url;
        // Only part of the message is compared; "onnect" fits both Connect and connect.
        std::string fragment;
    };
    const Case cases[] = {
        {server.Url("/missing"), "HTTP 404"},
        {server.Url("/500"), "HTTP 500"},
        {"http://127.0.0.1:" + std::to_string(qtest::HttpServer::ClosedPort()) + "/x", "onnect"},
        {"ftp://127.0.0.1/x", "unsupported"},
        {"file:///no/such/file.png", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = eng::WebRequest::Get(c.url);
        ASSERT_TRUE(Pump(r));
        EXPECT_NE(r->error().find(c.fragment), std::string::npos) << r->error();
    }
}

TEST_F(Web, StalledTransferTimesOut) {
    eng::WebRequest::Limits l;
    l.stallSeconds = 0.5;
    l.stallBytesPerSecond = 1;
    eng::WebRequest::SetDefaultLimits(l);
    qtest::HttpServer::Response stall(200, std::string(1000, 'a'));
    stall.stall = true;
    server.Set("/stall", stall);
    auto t0 = std::chrono::steady_clock::now();
    auto r = eng::WebRequest::Get(server.Url("/stall"));
    ASSERT_TRUE(Pump(r, 10));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_FALSE(r->error().empty());
    // Far above the 0.5 s limit yet below Pump's 10 s, so a request that merely ran until Pump
    // gave up cannot pass.
    EXPECT_LT(took, 5.0);
    EXPECT_TRUE(r->bytes().empty());
}

TEST_F(Web, BodyCapIsAnError) {
    eng::WebRequest::Limits l;
    // The cap is inclusive: 100 bytes pass and 101 fail. It goes with these two requests and
    // leaves the defaults alone.
    l.maxBytes = 100;
    server.Set("/big", {200, std::string(101, 'a')});
    server.Set("/fits", {200, std::string(100, 'a')});
    auto big = eng::WebRequest::Get(server.Url("/big"), l);
    auto fits = eng::WebRequest::Get(server.Url("/fits"), l);
    ASSERT_TRUE(Pump(big));
    ASSERT_TRUE(Pump(fits));
    EXPECT_NE(big->error(), "");
    EXPECT_EQ(fits->error(), "");
}

TEST_F(Web, FileUrlsAreReadLocally) {
    std::string path = tmp_ / "pic.png";
    auto tex = eng::Texture::Create(3, 2);
    // One red pixel in a corner of an image that is not square, so swapped or flipped axes would
    // show in the reading.
    tex->SetPixel(2, 1, eng::Color{1, 0, 0, 1});
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, *tex->EncodePNG()));
    for (std::string url : {"file://" + path, "file:///" + path}) {  // three and four slashes
        SCOPED_TRACE(url);
        auto r = eng::WebRequest::Get(url);
        EXPECT_FALSE(r->done());  // read with the next frame, like any request
        ASSERT_TRUE(Pump(r));
        EXPECT_EQ(r->error(), "");
        auto t = r->texture();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 3);
        EXPECT_EQ(t->GetPixel(2, 1), (eng::Color{1, 0, 0, 1}));
    }
    auto wav = tmp_ / "a.wav";
    ASSERT_TRUE(eng::files::WriteFileAtomic(wav, qtest::MakeWav(0.25)));
    auto r = eng::WebRequest::Get("file://" + wav);
    ASSERT_TRUE(Pump(r));
    auto clip = r->audioClip("a");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25, 0.01);
    EXPECT_FALSE(eng::WebRequest::Get("file://" + wav)->texture());  // not done yet: no body
}

TEST_F(Web, PackageUrlsReadTheArchive) {
    std::string pkg = tmp_ / "game.apk";
    int err = 0;
    zip_t* z = zip_open(pkg.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    const char text[] = "hello assets";
    // The length leaves out the closing zero. The last argument 0 tells libzip not to free the
    // buffer, which must stay alive until zip_close reads it.
    zip_source_t* s = zip_source_buffer(z, text, sizeof text - 1, 0);
    zip_file_add(z, "assets/audio/a.txt", s, ZIP_FL_OVERWRITE);
    // The archive is written only here, so no request can read it earlier.
    ASSERT_EQ(zip_close(z), 0);
    auto r = eng::WebRequest::Get("jar:file://" + pkg + "!/assets/audio/a.txt");
    ASSERT_TRUE(Pump(r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "hello assets");
    auto bad = eng::WebRequest::Get("jar:file://" + pkg + "!/assets/../x");
    ASSERT_TRUE(Pump(bad));
    EXPECT_NE(bad->error(), "");
}

TEST_F(Web, RedirectsStayOnTheWeb) {
    std::string secret = tmp_ / "secret.txt";
    ASSERT_TRUE(eng::files::WriteFileAtomic(secret, "private"));
    qtest::HttpServer::Response toFile(302, "");
    toFile.location = "file://" + secret;
    server.Set("/to-file", toFile);
    qtest::HttpServer::Response toWeb(302, "");
    toWeb.location = server.Url("/ok");
    server.Set("/to-web", toWeb);
    server.Set("/ok", {200, "fine"});

    auto r = eng::WebRequest::Get(server.Url("/to-file"));
    ASSERT_TRUE(Pump(r));
    EXPECT_NE(r->error(), "");
    // The local file's text must not reach the body either, even next to an error.
    EXPECT_EQ(r->bytes().find("private"), std::string::npos);
    auto w = eng::WebRequest::Get(server.Url("/to-web"));
    ASSERT_TRUE(Pump(w));
    EXPECT_EQ(w->error(), "");
    EXPECT_EQ(w->text(), "fine");
    // Finished requests no longer count as active, though r and w are still held.
    EXPECT_EQ(eng::WebRequest::activeCount(), 0u);
}

}  // namespace
