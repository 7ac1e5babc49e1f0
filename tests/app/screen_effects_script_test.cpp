// The real program plays the template with its sign turned into a parallel
// event that shows a picture and tints the screen dark: started from the map
// editor's run button by a script, the world darkens over ten frames while
// the hero line and the picture keep their colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "engine/texture.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

class ScreenEffectsScript : public ::testing::Test {
public:
    void SetUp() override {
        const std::string project = tmp.path() + "/sdcard/Quillora/Demo";
        fs::create_directories(fs::path(project).parent_path());
        fs::copy(fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject", project, fs::copy_options::recursive);
        const std::string map = project + "/data/map0.json";
        std::string text = eng::files::ReadFile(map).value_or("");
        ASSERT_FALSE(text.empty());
        // The sign (the only page without a sheet) runs in parallel: picture 1
        // centred at (360, 400), then a tone of -50 % over ten frames.
        const std::string sign = "\"HeadPath\":null,\"HeadIndex\":0,\"CommandList\":[";
        const size_t at = text.find(sign);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + sign.size(),
                    "{\"layer\":0,\"type\":\"PhotoModel\",\"parm\":[0,1,360,400,100,100,4,0,0,0,0,0],"
                    "\"path\":\"sun.png\"},"
                    "{\"layer\":0,\"type\":\"PictureModel\",\"parm\":[3,-50,-50,-50,0,10]},");
        const size_t page = text.rfind("\"Execute\":0", at);
        ASSERT_NE(page, std::string::npos);
        text.replace(page, 11, "\"Execute\":4");
        ASSERT_TRUE(eng::files::WriteFileAtomic(map, text));
        auto sun = eng::Texture::FromImage(eng::Image(160, 100, {1, 0, 0, 1}));
        ASSERT_TRUE(eng::files::WriteFileAtomic(project + "/image/picture/sun.png", *sun->EncodePNG()));
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp / "projectlist",
            "{\"list\":[{\"Name\":\"Demo\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":3700}]}"));
    }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string err;
};

constexpr const char* kScript = R"(# project list row, map list row, the run button, the title's start
12 tap 360 142
40 tap 300 142
80 tap 52 690
120 tap 360 896
190 screenshot @/tinted.png
191 quit
)";

TEST_F(ScreenEffectsScript, TheWorldDarkensUnderAnUntintedPictureAndHeroLine) {
    ASSERT_EQ(Run(kScript), 0) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    auto shot = Shot("tinted.png");
    ASSERT_TRUE(shot);
    if (const char* dump = std::getenv("QUILLORA_TEST_DUMP")) shot->SavePNG(std::string(dump) + "/tinted_play.png");
    ASSERT_EQ(shot->width, 720);
    // The picture over the map, in its own colour.
    EXPECT_EQ(shot->GetPixel(360, 400), (eng::Color{1, 0, 0, 1}));
    EXPECT_NE(shot->GetPixel(460, 400), (eng::Color{1, 0, 0, 1})) << "80 px either side of its centre";
    // The hero line's bar keeps its red.
    const eng::Color bar = shot->GetPixel(100, 74);
    EXPECT_GT(bar.R8(), 200);
    // The village path's dirt (205, 175, 120 untinted), 127 darker a channel.
    const eng::Color dirt = shot->GetPixel(360, 640);
    EXPECT_NEAR(dirt.R8(), 78, 14);
    EXPECT_NEAR(dirt.G8(), 48, 14);
    EXPECT_LE(dirt.B8(), 10);
    // Every probe of the world between the top buttons and the sign's text
    // window, at most half bright.
    for (int y = 160; y <= 700; y += 30)
        for (int x = 40; x <= 680; x += 40) {
            if (y >= 350 && y <= 450 && x >= 280 && x <= 440) continue;  // the picture
            const eng::Color c = shot->GetPixel(x, y);
            EXPECT_LE(std::max({c.R8(), c.G8(), c.B8()}), 128) << x << "," << y;
        }
}

}  // namespace
