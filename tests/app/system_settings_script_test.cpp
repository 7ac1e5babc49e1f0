// The system section in the real program, driven by a script on a project
// made from the new-project template and reached as a user does: the project
// list, the first map, the map editor's settings button (the tileset
// section), the section list of the top bar, 系统. The game's name is typed;
// leaving the section writes it into system.json beside the start map and
// position the map editor set, which this section keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"
#include "support/template_project.h"
#include <nlohmann/json.hpp>

namespace {

using qtest::Inked;
using qtest::Near;
using qtest::kBar, qtest::kWhite, qtest::kOrange;

class SystemSettingsScript : public qtest::TemplateProjectTest {
public:
    nlohmann::ordered_json System() const {
        auto text = eng::files::ReadFile(project + "/data/system.json");
        EXPECT_TRUE(text);
        return nlohmann::ordered_json::parse(text.value_or("{}"), nullptr, false);
    }
};

TEST_F(SystemSettingsScript, TheGamesNameTypedHereIsInTheSystemFileWithTheStartMap) {
    const nlohmann::ordered_json before = System();
    ASSERT_NE(before["GameName"], "测试游戏");

    const std::string script =
        "20 tap 360 142\n"      // the project
        "45 tap 300 142\n"      // its first map
        "75 tap 572 690\n"      // settings: the tileset section
        "105 tap 672 49\n"      // the section list
        "120 tap 360 142\n"     // 系统
        "150 screenshot @/system.png\n"
        "155 tap 264 174\n"     // the game's name
        "158 key backspace\n"  // the template's four characters, and more
        "159 key backspace\n"
        "160 key backspace\n"
        "161 key backspace\n"
        "162 key backspace\n"
        "163 key backspace\n"
        "165 text 测试游戏\n"
        "170 tap 600 1260\n"    // elsewhere
        "180 screenshot @/typed.png\n"
        "185 tap 48 49\n"       // back
        "215 screenshot @/back.png\n"
        "220 quit\n";
    ASSERT_EQ(Run(script), 0) << err;

    const nlohmann::ordered_json after = System();
    EXPECT_EQ(after["GameName"], "测试游戏") << after.dump();
    EXPECT_EQ(after["StartMapID"], before["StartMapID"]);
    EXPECT_EQ(after["StartPos"], before["StartPos"]);
    EXPECT_EQ(after["aiList"], before["aiList"]);
    EXPECT_EQ(after["vc"], before["vc"]);

    // The system section: the bar, the file rows and the orange buttons.
    auto shot = Shot("system.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(shot->GetPixel(360, 10), kBar));
    EXPECT_GT(Inked(*shot, 300, 25, 420, 75, kBar), 100);   // 系统
    EXPECT_GT(Inked(*shot, 24, 360, 140, 408, kWhite), 60);   // 皮肤
    EXPECT_GT(Inked(*shot, 344, 448, 520, 496, kWhite), 60);  // Title.png
    EXPECT_TRUE(Near(shot->GetPixel(30, 1176), kOrange, 30));  // 发布

    auto typed = Shot("typed.png");
    ASSERT_TRUE(typed);
    EXPECT_GT(Inked(*typed, 40, 150, 200, 200, kWhite), 60);  // the typed name

    // Back in the map editor: its dark tool bar.
    auto back = Shot("back.png");
    ASSERT_TRUE(back);
    EXPECT_LT(back->GetPixel(10, 690).R8(), 0x60);
}

}  // namespace
