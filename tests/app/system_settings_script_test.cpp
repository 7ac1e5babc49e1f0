// The system section in the real program, driven by a script on a project
// made from the new-project template and reached as a user does: the project
// list, the first map, the map editor's settings button (the tileset
// section), the section list of the top bar, 系统. The game's name is typed;
// leaving the section writes it into system.json beside the start map and
// position the map editor set, which this section keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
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

// The start map is set where a user sets it, on a cell of a map in the map
// editor; the game's name in this section, opened from the same editor. Both
// reach system.json, with the rest of the record as it was.
TEST_F(SystemSettingsScript, TheStartMapSetInTheEditorAndTheNameTypedHereAreBothSaved) {
    const nlohmann::ordered_json before = System();
    ASSERT_EQ(before["StartMapID"], 0);
    // A new map opens in the editor as map 1 (the template holds map 0). The
    // editor camera starts at its top-left corner, 1280 / 18 pixels a cell:
    // cell (1, 3), index 31 of its 10 columns, has its centre at (466, 889).
    std::ostringstream s;
    s << "20 tap 360 142\n"          // the project
      << "45 tap 592 49\n"           // the map list's +
      << "65 tap 360 774\n"          // create
      << "130 drag 600 622 600 762 6\n"  // the palette away: the bar at the bottom
      << "155 tap 472 1232\n"        // the event layer
      << "175 longpress 466 889\n"   // the cell's menu
      << "198 screenshot @/menu.png\n"
      << "200 tap 360 800\n"         // 起始点
      << "215 screenshot @/start.png\n"
      << "220 tap 572 1232\n"        // settings
      << "250 tap 672 49\n"          // the section list
      << "265 tap 360 142\n"         // 系统
      << "295 screenshot @/system.png\n"
      << "300 tap 264 174\n";        // the game's name
    for (int f = 303; f < 309; ++f) s << f << " key backspace\n";
    s << "310 text 测试游戏\n"
      << "315 tap 600 1260\n"        // elsewhere
      << "320 tap 48 49\n"           // back to the map editor
      << "350 screenshot @/back.png\n"
      << "355 tap 668 1232\n"        // done: the map list
      << "385 screenshot @/maps.png\n"
      << "386 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;

    const nlohmann::ordered_json after = System();
    EXPECT_EQ(after["GameName"], "测试游戏") << after.dump();
    EXPECT_EQ(after["StartMapID"], 1);
    EXPECT_EQ(after["StartPos"], 31);
    EXPECT_EQ(after["RoleId"], before["RoleId"]);
    EXPECT_EQ(after["aiList"], before["aiList"]);
    EXPECT_EQ(after["menuSwitch"], before["menuSwitch"]);
    EXPECT_EQ(after["packageName"], before["packageName"]);
    EXPECT_EQ(after["vc"], before["vc"]);
    EXPECT_TRUE(std::filesystem::exists(project + "/data/map1.json"));

    auto menu = Shot("menu.png");
    ASSERT_TRUE(menu);
    EXPECT_GT(qtest::Inked(*menu, 240, 780, 340, 820), 60) << "起始点 in the cell's menu";
    // The start flag on the cell, in the map editor before and after the section.
    for (const char* name : {"start.png", "back.png"}) {
        auto shot = Shot(name);
        ASSERT_TRUE(shot) << name;
        EXPECT_GT(qtest::CountPixels(*shot, 446, 869, 486, 909, [](eng::Color c) { return Near(c, 0x3D, 0xBE, 0x7A, 40); }), 200)
            << name;
    }
    auto system = Shot("system.png");
    ASSERT_TRUE(system);
    EXPECT_GT(Inked(*system, 300, 25, 420, 75, kBar), 100);  // 系统
    EXPECT_GT(qtest::Inked(*system, 40, 150, 160, 200), 60);  // the template's name before typing
    auto maps = Shot("maps.png");
    ASSERT_TRUE(maps);
    EXPECT_GT(qtest::Inked(*maps, 24, 220, 200, 264), 40) << "the new map's row";
}

}  // namespace
