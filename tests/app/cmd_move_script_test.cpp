// The route and transfer editors in the real program, driven by a script on
// a project made from the new-project template: a new event on the village
// map gets a move command of two steps (one from the palette, one from the
// speed list that opens above its button) and a transfer of the hero to a
// tapped cell; both are in the saved map file, and the screens showed the
// map with the route drawn on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/pixel_probes.h"
#include "support/scripted_run.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using qtest::Count;
using qtest::Near;

class MoveScript : public ::testing::Test {
public:
    void SetUp() override {
        project = tmp.path() + "/sdcard/Quillora/游戏";
        fs::create_directories(project);
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", project, fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"游戏\",\"Path\":\"" + project + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    int Run(const std::string& script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, script, &err); }
    std::optional<eng::Image> Shot(const std::string& name) const { return eng::Image::Load(tmp / name); }
    nlohmann::ordered_json Map() const {
        auto text = eng::files::ReadFile(project + "/data/map0.json");
        EXPECT_TRUE(text);
        return nlohmann::ordered_json::parse(text.value_or("{}"), nullptr, false);
    }

    qtest::TempDir tmp;
    std::string project, err;
};

TEST_F(MoveScript, AMoveOfTwoStepsAndATransferAreInsertedThroughTheirScreens) {
    // The palette's buttons are 72 wide, 80 apart from x 8, on y 1188..1260.
    const std::string script =
        "12 tap 360 142\n"     // the project
        "40 tap 300 142\n"     // its first map
        "70 drag 600 622 600 762 6\n"
        "90 tap 472 1232\n"    // the event layer
        "110 drag 600 1000 71 419 20 middle\n"
        "140 tap 571 498\n"    // the free cell (12, 8): a new event
        "172 tap 360 758\n"    // its add row: the picker
        "190 tap 360 588\n"    // 移动
        "220 screenshot @/move.png\n"
        "222 tap 44 1224\n"    // 下移
        "232 tap 364 1224\n"   // the speed button: its list above it
        "242 screenshot @/speed.png\n"
        "244 tap 468 988\n"    // its third row, 速度:3
        "256 screenshot @/route.png\n"
        "258 tap 671 49\n"     // confirm
        "290 screenshot @/event.png\n"
        "292 tap 360 1022\n"   // the add row after the two steps
        "310 tap 360 660\n"    // 跳转
        "340 tap 420 420\n"    // a cell of the preview
        "350 screenshot @/jump.png\n"
        "352 tap 671 49\n"
        "380 screenshot @/rows.png\n"
        "382 tap 672 49\n"     // the event editor's confirm
        "410 tap 668 1232\n"   // the map editor's done button: the map is saved
        "440 quit\n";
    ASSERT_EQ(Run(script), 0) << err;

    const nlohmann::ordered_json map = Map();
    ASSERT_FALSE(map.is_discarded());
    const int w = map["Width"], h = map["Height"];
    const nlohmann::ordered_json* ev = nullptr;
    for (const auto& e : map["MapEventList"])
        if (e["Pos"] == 8 * w + 12) ev = &e;
    ASSERT_NE(ev, nullptr);
    const auto& rows = (*ev)["PageList"][0]["CommandList"];
    ASSERT_EQ(rows.size(), 5u) << rows.dump();
    EXPECT_EQ(rows[0]["type"], "MoveModel");
    EXPECT_EQ(rows[0]["targetID"], -1);
    ASSERT_EQ(rows[0]["moveList"].size(), 3u);
    EXPECT_EQ(rows[0]["moveList"][0]["code"], 0);
    EXPECT_EQ(rows[0]["moveList"][1]["code"], 21);
    EXPECT_EQ(rows[0]["moveList"][2]["type"], "AddModel");
    for (int i : {1, 2}) {
        EXPECT_EQ(rows[i]["type"], "MoveItemModel");
        EXPECT_EQ(rows[i]["layer"], 1);
    }
    EXPECT_EQ(rows[1]["code"], 0);
    EXPECT_EQ(rows[2]["code"], 21);
    EXPECT_EQ(rows[3]["type"], "JumpModel");
    EXPECT_EQ(rows[3]["layer"], 0);
    // The preview opened on the map's middle, 64 pixels a cell, centred in
    // the band from y 98 to 738: the tap was 60 pixels right of it.
    const int cx = static_cast<int>(w / 2.0 + 60 / 64.0), cy = static_cast<int>(h / 2.0 + 2 / 64.0);
    EXPECT_EQ(rows[3]["parm"], nlohmann::ordered_json::parse("[0, 0, " + std::to_string(cx + cy * w) + ", " +
                                                             std::to_string(int(map["MapID"])) + ", 0]"));
    EXPECT_EQ(rows[4]["type"], "AddModel");

    auto move = Shot("move.png"), speed = Shot("speed.png"), route = Shot("route.png"), event = Shot("event.png"),
         jump = Shot("jump.png"), list = Shot("rows.png");
    ASSERT_TRUE(move && speed && route && event && jump && list);
    // The route editor: the map in the band, the start cell green, the
    // palette bar with its white icons, the add row chosen.
    EXPECT_TRUE(Near(move->GetPixel(300, 49), 0x2D, 0x31, 0x42));
    EXPECT_GT(Count(*move, 0, 100, 720, 738, 68, 183, 109), 1000);  // the green start cell over the grass
    EXPECT_TRUE(Near(move->GetPixel(4, 1180), 0x2D, 0x31, 0x42));
    EXPECT_GT(Count(*move, 8, 1188, 80, 1260, 0xFF, 0xFF, 0xFF), 80);  // the first icon
    EXPECT_TRUE(Near(move->GetPixel(700, 972), 0xFF, 0xE8, 0xD6));     // 添加, chosen
    // The speed list: a white card above the palette, over the delete button.
    EXPECT_TRUE(Near(move->GetPixel(560, 860), 0xE5, 0x48, 0x4D));
    EXPECT_TRUE(Near(speed->GetPixel(560, 860), 0xFF, 0xFF, 0xFF));
    // The route drawn: the orange line from the start cell down one cell.
    EXPECT_GT(Count(*route, 0, 100, 720, 738, 0xFF, 0x8A, 0x3D), 60);
    EXPECT_EQ(Count(*move, 0, 100, 720, 738, 0xFF, 0x8A, 0x3D), 0);
    // The transfer editor: the map, the tapped cell framed, the map list.
    EXPECT_GT(Count(*jump, 340, 360, 480, 480, 0xFF, 0x8A, 0x3D), 60);
    EXPECT_TRUE(Near(jump->GetPixel(700, 1080), 0xFF, 0xE8, 0xD6));    // 新手村, chosen
    // Back in the event editor: the move (an orange bar), its two steps one
    // level in (yellow bars), the transfer, then the add row.
    EXPECT_TRUE(Near(list->GetPixel(28, 758), 0xFF, 0x80, 0x00));
    EXPECT_TRUE(Near(list->GetPixel(48, 846), 0xFF, 0xE0, 0x00, 40));
    EXPECT_TRUE(Near(list->GetPixel(48, 934), 0xFF, 0xE0, 0x00, 40));
    EXPECT_TRUE(Near(list->GetPixel(28, 1022), 0xFF, 0x80, 0x00));
    EXPECT_TRUE(Near(list->GetPixel(28, 1110), 0xD0, 0xD5, 0xDD));
}

}  // namespace
