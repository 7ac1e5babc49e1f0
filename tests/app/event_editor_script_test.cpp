// The event page editor in the real program, driven by a script on a project
// made from the new-project template and reached as a user does, from the
// project list through the map editor's event layer: a command copied from
// one event is pasted twice through the picker into a new event, both rows
// are selected by a drag on the drag strip, cut, and pasted again at the add
// row; the confirmed event is in the map file with exactly that command list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/image.h"
#include "support/harness.h"
#include "support/template_project.h"
#include <nlohmann/json.hpp>

namespace {

bool Near(eng::Color c, int r, int g, int b, int tol = 16) {
    return std::abs(c.R8() - r) <= tol && std::abs(c.G8() - g) <= tol && std::abs(c.B8() - b) <= tol;
}

// Rows of the command list: 88 apart from y 714; the bar of a command row
// is orange, the bar of the add row grey.
constexpr int kRowY[] = {758, 846, 934, 1022};
constexpr int kBarX = 28;

class EventEditorScript : public qtest::TemplateProjectTest {};

TEST_F(EventEditorScript, CopiesPastesSelectsCutsAndPastesRowsIntoANewEvent) {
    const nlohmann::ordered_json before = Map();
    const nlohmann::ordered_json* villager = EventAt(before, 171);
    ASSERT_NE(villager, nullptr);
    const std::string said = (*villager)["PageList"][0]["CommandList"][0]["content"];

    // The map editor on the village map: the palette locked away, the event
    // layer, the camera panned by the middle button so that the villager's
    // cell (11, 8) shows at (500, 498); cells are 1280 / 18 pixels apart.
    const std::string script =
        "12 tap 360 142\n"     // the project
        "40 tap 300 142\n"     // its first map
        "70 drag 600 622 600 762 6\n"
        "90 tap 472 1232\n"    // the event layer
        "110 drag 600 1000 71 419 20 middle\n"
        "140 tap 500 498\n"    // the villager
        "170 screenshot @/villager.png\n"
        "172 tap 360 758\n"    // the villager's text row: the row menu
        "190 tap 260 576\n"    // 复制
        "200 tap 48 49\n"      // back: nothing changes
        "212 screenshot @/map.png\n"
        "215 tap 571 498\n"    // the free cell (12, 8): a new event
        "230 screenshot @/new.png\n"
        "232 tap 592 49\n"     // the pages pane
        "252 tap 84 728\n"     // 新增
        "270 screenshot @/pages.png\n"
        "272 tap 360 300\n"    // the mask closes the pane
        "290 tap 360 758\n"    // the add row: the picker
        "310 screenshot @/picker.png\n"
        "312 tap 360 1116\n"   // 粘贴
        "330 tap 360 846\n"    // the add row, now second
        "350 tap 360 1116\n"
        "370 screenshot @/two.png\n"
        "372 tap 384 666\n"    // range mode
        "390 drag 640 758 640 846 10\n"  // on the drag strip, from the first row to the second
        "420 screenshot @/range.png\n"
        "422 tap 260 816\n"    // 剪切
        "440 screenshot @/cut.png\n"
        // The drag ended on another row than it began: the first tap on a
        // row after it is swallowed, the second opens the picker.
        "442 tap 360 758\n"
        "450 screenshot @/swallowed.png\n"
        "452 tap 360 758\n"    // the add row below the cut rows' place
        "470 tap 360 1116\n"
        "490 screenshot @/pasted.png\n"
        "492 tap 672 49\n"     // confirm
        "520 screenshot @/closed.png\n"
        "522 tap 668 1232\n"   // the map editor's done button: the map is saved
        "550 quit\n";
    ASSERT_EQ(Run(script), 0) << err;

    // The map file: the new event with its two pages, the copied text twice
    // on the first, and the villager as it was.
    const nlohmann::ordered_json after = Map();
    ASSERT_FALSE(after.is_discarded());
    const nlohmann::ordered_json* ev = EventAt(after, 8 * 20 + 12);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ((*ev)["Id"], 4);
    EXPECT_EQ((*ev)["Name"], "Ev004");
    ASSERT_EQ((*ev)["PageList"].size(), 2u);
    const auto& rows = (*ev)["PageList"][0]["CommandList"];
    ASSERT_EQ(rows.size(), 3u) << rows.dump();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[i]["type"], "DialogModel");
        EXPECT_EQ(rows[i]["layer"], 0);
        EXPECT_EQ(rows[i]["content"], said);
    }
    EXPECT_EQ(rows[2]["type"], "AddModel");
    ASSERT_EQ((*ev)["PageList"][1]["CommandList"].size(), 1u);
    EXPECT_EQ((*ev)["PageList"][1]["CommandList"][0]["type"], "AddModel");
    ASSERT_NE(EventAt(after, 171), nullptr);
    EXPECT_EQ(*EventAt(after, 171), *villager);
    EXPECT_EQ(after["MapEventList"].size(), before["MapEventList"].size() + 1);

    auto villagerShot = Shot("villager.png"), map = Shot("map.png"), fresh = Shot("new.png"), pages = Shot("pages.png"),
         picker = Shot("picker.png"), two = Shot("two.png"), range = Shot("range.png"), cut = Shot("cut.png"),
         pasted = Shot("pasted.png"), closed = Shot("closed.png"), swallowed = Shot("swallowed.png");
    ASSERT_TRUE(villagerShot && map && fresh && pages && picker && two && range && cut && pasted && closed && swallowed);
    auto commandRow = [](const eng::Image& img, int r) { return Near(img.GetPixel(kBarX, kRowY[r]), 0xFF, 0x80, 0x00); };
    auto addRow = [](const eng::Image& img, int r) { return Near(img.GetPixel(kBarX, kRowY[r]), 0xD0, 0xD5, 0xDD); };
    auto noRow = [](const eng::Image& img, int r) { return Near(img.GetPixel(700, kRowY[r]), 0xF4, 0xF5, 0xF7); };
    // The villager: its text and the add row.
    EXPECT_TRUE(commandRow(*villagerShot, 0));
    EXPECT_TRUE(addRow(*villagerShot, 1));
    EXPECT_TRUE(noRow(*villagerShot, 2));
    // The new event: only the add row.
    EXPECT_TRUE(addRow(*fresh, 0));
    EXPECT_TRUE(noRow(*fresh, 1));
    // The pages pane with two rows, the current first one marked.
    EXPECT_TRUE(Near(pages->GetPixel(600, 824), 0xFF, 0xE8, 0xD6));
    EXPECT_TRUE(Near(pages->GetPixel(600, 912), 0xFF, 0xFF, 0xFF));
    // The picker's orange paste button.
    EXPECT_TRUE(Near(picker->GetPixel(280, 1100), 0xFF, 0x8A, 0x3D, 24));
    // Two pasted rows above the add row.
    EXPECT_TRUE(commandRow(*two, 0));
    EXPECT_TRUE(commandRow(*two, 1));
    EXPECT_TRUE(addRow(*two, 2));
    EXPECT_TRUE(noRow(*two, 3));
    // The row menu over the mask after the range was released.
    EXPECT_TRUE(Near(range->GetPixel(500, 800), 0xFF, 0xFF, 0xFF));
    EXPECT_LT(range->GetPixel(360, 1100).R8(), 170);
    // The cut took both rows, then the paste put both back.
    EXPECT_TRUE(addRow(*cut, 0));
    EXPECT_TRUE(noRow(*cut, 1));
    EXPECT_TRUE(Near(cut->GetPixel(360, 644), 0xFF, 0x8A, 0x3D, 24));  // range mode still on
    EXPECT_TRUE(Near(swallowed->GetPixel(600, 200), 0xFF, 0xFF, 0xFF));  // no picker, no mask
    EXPECT_TRUE(addRow(*swallowed, 0));
    EXPECT_TRUE(commandRow(*pasted, 0));
    EXPECT_TRUE(commandRow(*pasted, 1));
    EXPECT_TRUE(addRow(*pasted, 2));
    // Confirmed: the editor is gone, the map editor's bar shows again, and
    // the new event's icon stands on its cell.
    EXPECT_TRUE(Near(closed->GetPixel(300, 1180), 0x2D, 0x31, 0x42));
    EXPECT_FALSE(commandRow(*closed, 0));
    int changed = 0;
    for (int y = 468; y < 528; ++y)
        for (int x = 541; x < 601; ++x) changed += !Near(closed->GetPixel(x, y), map->GetPixel(x, y).R8(),
                                                          map->GetPixel(x, y).G8(), map->GetPixel(x, y).B8(), 20);
    EXPECT_GT(changed, 200);
}

}  // namespace
