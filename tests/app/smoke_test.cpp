#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/image.h"
#include "support/harness.h"

namespace {

TEST(App, HeadlessScreenshotHasDesignSize) {
    qtest::TempDir tmp;
    std::string png = tmp / "shot.png";
    std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " " + QUILLORA_BINARY +
                      " --headless --frames 3 --screenshot " + png + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto img = eng::Image::Load(png);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 720);
    EXPECT_EQ(img->height, 1280);
}

TEST(App, BadOptionIsRefused) {
    std::string cmd = std::string(QUILLORA_BINARY) + " --frames x >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_NE(rc, 0);
}

}  // namespace

namespace {

std::string PackagePath() {
    std::string bin = QUILLORA_BINARY;
    return bin.substr(0, bin.rfind('/')) + "/quillora.apk";
}

bool IsDark(eng::Color c) { return c.R8() < 90 && c.G8() < 90 && c.B8() < 110; }
bool IsLight(eng::Color c) { return c.R8() > 200 && c.G8() > 200 && c.B8() > 200; }

std::string ReadAll(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// The editor's first screen: its top bar dark above a light page.
void ExpectEditorFirstScreen(const std::string& png) {
    auto img = eng::Image::Load(png);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 720);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(IsDark(img->GetPixel(360, 40)));
    EXPECT_TRUE(IsLight(img->GetPixel(360, 600)));
}

TEST(App, EditorShowsItsFirstScreenHeadless) {
    qtest::TempDir tmp;
    std::string png = tmp / "editor.png", log = tmp / "log.txt";
    std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " " + QUILLORA_BINARY +
                      " --headless --frames 30 --screenshot " + png + " 2>" + log;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string out = ReadAll(log);
    EXPECT_NE(out.find("加载编辑器"), std::string::npos) << out;
    EXPECT_NE(out.find("page start ProjectListUIController"), std::string::npos) << out;
    ExpectEditorFirstScreen(png);
}

TEST(App, EditorStartsFromItsInstallationPackage) {
    qtest::TempDir tmp;
    std::string png = tmp / "editor.png";
    // No assets folder to fall back on: everything comes from the zip.
    std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " QUILLORA_ASSETS=" + tmp.path() + "/none " +
                      QUILLORA_BINARY + " --headless --frames 30 --quiet --screenshot " + png + " --package " +
                      PackagePath();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ExpectEditorFirstScreen(png);
}

TEST(App, GameStartsFromAGamePackageAndAMissingRecordQuits) {
    qtest::TempDir tmp;
    std::string assets = tmp / "assets";
    ASSERT_EQ(std::system(("mkdir -p " + assets + "/data").c_str()), 0);
    FILE* f = std::fopen((assets + "/config.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"type":3,"version":"1.0.0"})", f);
    std::fclose(f);
    std::string log = tmp / "log.txt";
    std::string base = std::string("QUILLORA_HOME=") + tmp.path() + " QUILLORA_ASSETS=";
    std::string cmd = base + assets + " " + QUILLORA_BINARY + " --headless --frames 5 2>" + log;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_NE(ReadAll(log).find("加载游戏"), std::string::npos);

    std::string empty = tmp / "empty";
    ASSERT_EQ(std::system(("mkdir -p " + empty).c_str()), 0);
    cmd = base + empty + " " + QUILLORA_BINARY + " --headless --frames 5 --quiet";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

TEST(App, RealWindowUnderXvfbOpensAndClosesCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    qtest::TempDir tmp;
    std::string png = tmp / "window.png";
    // A termination request reaches the program as the window's close. SDL
    // loads the X and GL libraries itself and unloads them at its end, so
    // what they keep for the process cannot be told apart from a leak any
    // more: leaks are checked by the headless runs, not by this one.
    // A busy machine may take longer than any fixed wait to show the first
    // screen: wait (up to 30 s) for its page to start, then a little more
    // for it to be drawn.
    std::string log = tmp / "window.log";
    std::string inner = std::string(QUILLORA_BINARY) + " --screenshot " + png + " 2>" + log +
                        " & pid=$!; i=0; while ! grep -q \"page start\" " + log +
                        " && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; sleep 1; kill -TERM $pid; wait $pid";
    std::string cmd = std::string("env -u SDL_VIDEODRIVER LSAN_OPTIONS=detect_leaks=0 QUILLORA_HOME=") + tmp.path() +
                      " xvfb-run -a -s '-screen 0 1280x1024x24' sh -c '" + inner + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ExpectEditorFirstScreen(png);
}

}  // namespace
