// A published game started from its installation package and played by a
// script: the splash, then the title with its picture and buttons, and the
// quit button ending the program. The package is made here the way
// publishing lays it out: the start record and the project under "assets/".
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// A zip of the template project under "assets/" with a start record of the
// given type, its system record changed by `editSystem` when given; false
// when it cannot be written.
bool MakeGamePackage(const std::string& out, const std::string& config,
                     const std::function<void(nlohmann::ordered_json&)>& editSystem = {}) {
    int err = 0;
    zip_t* z = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    bool ok = true;
    auto add = [&](const std::string& name, const std::string& bytes) {
        void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* src = zip_source_buffer(z, copy, bytes.size(), 1);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            ok = false;
        }
    };
    add("assets/config.txt", config);
    fs::path root = fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject";
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        std::string bytes = eng::files::ReadFile(e.path().string()).value_or("");
        if (rel == "data/system.json" && editSystem) {
            auto j = nlohmann::ordered_json::parse(bytes);
            editSystem(j);
            bytes = j.dump();
        }
        add("assets/" + rel, bytes);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return ok;
}

class GameScript : public ::testing::Test {
public:
    int Run(const std::string& script) {
        std::string s = script;
        for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at + tmp.path().size()))
            s.replace(at, 1, tmp.path());
        std::string file = tmp / "run.txt";
        EXPECT_TRUE(eng::files::WriteFileAtomic(file, s));
        std::string cmd = std::string("QUILLORA_HOME=") + tmp.path() + " QUILLORA_ASSETS=" + tmp.path() +
                          "/none " + QUILLORA_BINARY + " --headless --package " + package + " --script " + file +
                          " >/dev/null 2>" + (tmp / "err.txt");
        int rc = std::system(cmd.c_str());
        err = eng::files::ReadFile(tmp / "err.txt").value_or("");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::optional<eng::Image> Shot(const std::string& name) { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string package = tmp / "game.apk";
    std::string err;
};

bool Near(eng::Color c, int r, int g, int b, int tol) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}

TEST_F(GameScript, APublishedGameShowsItsSplashThenItsTitleAndQuitsFromThere) {
    ASSERT_TRUE(MakeGamePackage(package, R"({"type":3,"version":"1.0.0"})"));
    const std::string script =
        "3 screenshot @/splash.png\n"
        "100 screenshot @/title.png\n"
        "101 tap 360 1088\n"  // 退出
        "110 screenshot @/after.png\n";
    EXPECT_EQ(Run(script), 0) << err;
    auto splash = Shot("splash.png"), title = Shot("title.png");
    ASSERT_TRUE(splash && title) << err;
    // The splash: the template's splash picture (a pale sky, a blue band)
    // over the title.
    EXPECT_TRUE(Near(splash->GetPixel(360, 40), 0xF4, 0xF6, 0xF8, 14)) << splash->GetPixel(360, 40).R8();
    EXPECT_TRUE(Near(splash->GetPixel(360, 330), 0x34, 0x78, 0xC8, 30));
    // The title: the template's title picture (its red band at the top), and
    // the three buttons in their frames with white captions.
    EXPECT_GT(title->GetPixel(360, 330).R8(), 170);
    EXPECT_LT(title->GetPixel(360, 330).G8(), 120);
    for (int y : {896, 992, 1088}) {
        eng::Color frame = title->GetPixel(270, y);
        EXPECT_LT(frame.R8(), 90) << y;
        EXPECT_GT(frame.B8(), frame.R8() + 30) << y;
        int white = 0;
        for (int yy = y - 18; yy < y + 18; ++yy)
            for (int x = 300; x < 420; ++x) white += title->GetPixel(x, yy).R8() > 230 && title->GetPixel(x, yy).B8() > 230;
        EXPECT_GT(white, 60) << y;
    }
    // "退出" ended the program before the last screenshot.
    EXPECT_FALSE(fs::exists(tmp / "after.png"));
    EXPECT_NE(err.find("the game quits"), std::string::npos) << err;
}

TEST_F(GameScript, ALandscapeGameTurnsTheScreenForItsSplashAndTitle) {
    ASSERT_TRUE(MakeGamePackage(package, R"({"type":3,"version":"1.0.0"})",
                                [](nlohmann::ordered_json& sys) { sys["menuSwitch"][4] = false; }));
    const std::string script =
        "3 screenshot @/splash.png\n"
        "100 screenshot @/title.png\n"
        "101 tap 640 628\n"  // 退出, the third button of the landscape title
        "110 screenshot @/after.png\n";
    EXPECT_EQ(Run(script), 0) << err;
    auto splash = Shot("splash.png"), title = Shot("title.png");
    ASSERT_TRUE(splash && title) << err;
    for (const eng::Image* img : {&*splash, &*title}) {
        EXPECT_EQ(img->width, 1280);
        EXPECT_EQ(img->height, 720);
    }
    // The template's portrait pictures stand in the middle of the turned
    // screen: the splash on its white panel, the title on its dark page.
    EXPECT_TRUE(Near(splash->GetPixel(100, 360), 0xFF, 0xFF, 0xFF, 4));
    EXPECT_TRUE(Near(splash->GetPixel(640, 185), 0x34, 0x78, 0xC8, 30));
    EXPECT_TRUE(Near(title->GetPixel(100, 360), 0x1B, 0x24, 0x40, 6));
    EXPECT_TRUE(Near(title->GetPixel(1180, 360), 0x1B, 0x24, 0x40, 6));
    EXPECT_GT(title->GetPixel(640, 185).R8(), 170);
    for (int y : {436, 532, 628}) {
        eng::Color frame = title->GetPixel(550, y);
        EXPECT_GT(frame.B8(), frame.R8() + 30) << y;
        int white = 0;
        for (int yy = y - 18; yy < y + 18; ++yy)
            for (int x = 580; x < 700; ++x)
                white += title->GetPixel(x, yy).R8() > 230 && title->GetPixel(x, yy).B8() > 230;
        EXPECT_GT(white, 60) << y;
    }
    EXPECT_FALSE(fs::exists(tmp / "after.png"));
    EXPECT_NE(err.find("the game quits"), std::string::npos) << err;
}

}  // namespace
