// A fight played by the real program under a script: the template project's
// slime stands right below the hero's start, the hero strikes it with the
// attack button (the template binds it to the copper sword), and the slime
// falls: its HP bar and sprite go, and the reward toast shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/config.h"
#include "data/records/map_records.h"
#include "data/servers/event_data_server.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

constexpr qtest::Rgb kBarFill{0xE5, 0x48, 0x4D};

// The slime's light blue body.
bool Slime(eng::Color c) { return c.B8() > 200 && c.R8() > 60 && c.R8() < 150 && c.G8() > 130 && c.G8() < 200; }
bool BarRed(eng::Color c) { return qtest::Near(c, kBarFill, 16); }
bool Dark(eng::Color c) { return c.R8() < 70 && c.G8() < 70 && c.B8() < 70; }

class GameCombatScript : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/Demo";
        fs::create_directories(fs::path(project).parent_path());
        fs::copy(fs::path(QUILLORA_SOURCE_ROOT) / "assets" / "NewProject", project, fs::copy_options::recursive);
        Config::isGame = false;
        EventDataServer server;
        MapInfoModel& village = server.GetMapInfo(project + "/data/map0.json");
        ASSERT_EQ(village.Width, 20);
        bool found = false;
        for (auto& ev : village.MapEventList) {
            for (auto& page : ev.PageList) page.MoveType = 0;
            if (ev.tag == 0) {
                ev.Pos = 9 + 8 * 20;  // one cell below the start (9,7), where the hero looks
                found = true;
            }
        }
        ASSERT_TRUE(found);
        ASSERT_TRUE(server.SaveData());
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp / "projectlist",
            "{\"list\":[{\"Name\":\"Demo\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":3700}]}"));
    }
    void TearDown() override { Config::isGame = true; }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }

    qtest::TempDir tmp;
    std::string project;
    std::string err;
};

// Project list, map list, the map editor's run button, the title's start;
// then the attack button (tri, centre 480,1180) until the slime falls.
constexpr const char* kScript = R"(12 tap 360 142
40 tap 300 142
80 tap 52 690
120 tap 360 896
170 screenshot @/start.png
180 tap 480 1180
200 screenshot @/hit.png
210 tap 480 1180
222 tap 480 1180
234 tap 480 1180
246 tap 480 1180
290 screenshot @/after.png
300 quit
)";

TEST_F(GameCombatScript, TheHeroStrikesTheSlimeDownAndGetsItsReward) {
    ASSERT_EQ(Run(kScript), 0) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    auto start = Shot("start.png"), hit = Shot("hit.png"), after = Shot("after.png");
    ASSERT_TRUE(start && hit && after);
    // Before: the slime below the hero, its full 64 x 8 bar 100 px above its point.
    EXPECT_GT(qtest::CountPixels(*start, 330, 565, 390, 620, Slime), 300);
    EXPECT_EQ(qtest::CountPixels(*start, 328, 504, 392, 512, BarRed), 64 * 8);
    // After the blows: neither slime nor bar, and the reward toast over the controls.
    EXPECT_LT(qtest::CountPixels(*after, 330, 565, 390, 620, Slime), 10);
    EXPECT_EQ(qtest::CountPixels(*after, 328, 504, 392, 512, BarRed), 0);
    EXPECT_GT(qtest::CountPixels(*hit, 80, 1030, 640, 1085, Dark), 8000);
    EXPECT_EQ(qtest::CountPixels(*start, 80, 1030, 640, 1060, Dark), 0);
}

}  // namespace
