// A whole round of play with items, by the real program under a script, on a
// small project made from the template: the only enemy (the slime, moved
// right below the hero's start, its herb drop made certain) is struck down
// and leaves its gold and herb; an event on the start cell opens a shop that
// sells an iron sword at its own price (3 G); the sword is bought by dragging
// it onto the bag, the hero steps one cell right, puts the sword on in the
// equipment screen (the copper sword goes back to the bag), saves in slot 2
// and quits to the title; slot 2 is loaded from the title and the bag shows
// the same goods and weapons, the map the same place, and saved again it is
// the same game: gold, bag, equipment and place.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/config.h"
#include "data/core/codec.h"
#include "data/records/archive.h"
#include "engine/files.h"
#include "engine/image.h"
#include "support/pixel_probes.h"
#include "support/template_project.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;
using qtest::Lit;

constexpr qtest::Rgb kYellow{0xFF, 0xD6, 0x6B};

class GameItemsScript : public qtest::TemplateProjectTest {
public:
    void SetUp() override {
        TemplateProjectTest::SetUp();
        Config::isGame = false;
        // The map: nobody walks about; the slime right below the start (9,7),
        // where the hero looks; the shop on the start cell itself, started
        // by the action key.
        Json map = Load("map0.json");
        for (auto& ev : map["MapEventList"]) {
            for (auto& page : ev["PageList"]) page["MoveType"] = 0;
            if (ev["tag"] == 0) ev["Pos"] = 9 + 8 * 20;
        }
        Json shop = map["MapEventList"][1];  // the sign: no graphic, action key
        shop["Id"] = 4;
        shop["Name"] = "商店";
        shop["Pos"] = kStart;
        shop["PageList"][0]["CommandList"] = Json::parse(R"([
            {"layer": 0, "type": "ShopModel", "sele": 0,
             "stuffs": [{"layer": 0, "type": "ShopItemModel", "para": [1, 1, -1]}]},
            {"layer": 0, "type": "AddModel"}])");
        map["MapEventList"].push_back(shop);
        Store("map0.json", map);
        // The iron sword, and the hero's career may wear it.
        Json weapons = Load("weapons.json");
        Json iron = weapons["weapons"][0];
        iron["id"] = 1;
        iron["name"] = "铁剑";
        iron["prince"] = 3;
        iron["icon"] = 5;
        iron["parm"] = Json::array({0, 9, 0, 0, 0});
        weapons["weapons"].push_back(iron);
        Store("weapons.json", weapons);
        Json careers = Load("careers.json");
        careers["careers"][0]["equis"].push_back(Json{{"type", 0}, {"id", 1}});
        Store("careers.json", careers);
        // The slime always drops a herb (goods 0).
        Json enemies = Load("enemies.json");
        enemies["enemies"][0]["dropItems"] = Json::parse(R"([{"kind": 1, "id": 0, "denominator": 1}])");
        Store("enemies.json", enemies);
    }
    void TearDown() override { Config::isGame = true; }

    Json Load(const std::string& file) const {
        auto text = eng::files::ReadFile(project + "/data/" + file);
        EXPECT_TRUE(text) << file;
        return Json::parse(text.value_or("{}"));
    }
    void Store(const std::string& file, const Json& j) const {
        ASSERT_TRUE(eng::files::WriteFileAtomic(project + "/data/" + file, j.dump()));
    }
    std::optional<std::string> Find(const std::string& name) const {
        for (const auto& f : fs::recursive_directory_iterator(tmp.path()))
            if (f.path().filename() == name) return f.path().string();
        return std::nullopt;
    }
    static int Count(const std::vector<GoodsSaveInfo>& bag, int id) {
        for (const auto& e : bag)
            if (e.id == id) return e.count;
        return 0;
    }

    static constexpr int kStart = 9 + 7 * 20;
};

// Project list, map list, the run button, the title's start; the attack
// button (tri) until the slime falls; the fire button opens the shop; the
// ware row (upper list, row 0) dragged onto the bag list, the pop-up's confirm;
// the menu button closes the shop; one step right; the menu, its equipment
// entry (row 1), the bag's sword row dragged onto the slots; back to the
// menu, its save entry (row 2), slot 2; the menu, its quit entry (row 4),
// "返回标题"; the title's "读取", slot 2; the menu, the bag (row 0), its
// weapons tab; back in the menu, the loaded game saved again, in slot 3.
constexpr const char* kScript = R"(12 tap 360 142
40 tap 300 142
80 tap 52 690
120 tap 360 896
170 screenshot @/start.png
180 tap 480 1180
210 tap 480 1180
222 tap 480 1180
234 tap 480 1180
246 tap 480 1180
290 screenshot @/fought.png
300 tap 620 1130
330 screenshot @/shop.png
340 drag 200 212 300 760 10
365 screenshot @/popup.png
370 tap 360 832
390 screenshot @/bought.png
400 key back
420 key right
470 screenshot @/walked.png
480 key back
495 tap 360 448
510 screenshot @/equip.png
520 drag 360 684 360 348 10
545 screenshot @/equipped.png
550 key back
565 tap 360 520
580 tap 360 372
600 screenshot @/saved.png
640 key back
655 tap 360 664
670 screenshot @/quit.png
680 tap 360 592
720 screenshot @/title.png
730 tap 360 992
750 tap 360 372
800 screenshot @/loaded.png
810 key back
825 tap 360 376
840 screenshot @/bag.png
850 tap 360 212
865 screenshot @/weapons.png
870 key back
885 tap 360 520
900 tap 360 468
930 quit
)";

TEST_F(GameItemsScript, FightBuyEquipSaveQuitAndLoadKeepGoldBagAndPlace) {
    ASSERT_EQ(Run(kScript), 0) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;

    // The slot as written: 5 G from the slime less 3 for the sword, the
    // herb, the copper sword back in the bag, the iron one worn, one step
    // right of the start.
    auto slot = Find("save11");
    ASSERT_TRUE(slot) << "slot 2 was not written\n" << err;
    const auto game = JsonUtil::FromJson<ArchiveModel>(eng::files::ReadFile(*slot).value_or(""));
    EXPECT_EQ(game.mapID, 0);
    EXPECT_EQ(game.gold, 2);
    EXPECT_EQ(Count(game.items, 0), 1) << "the slime's herb";
    EXPECT_EQ(Count(game.weapons, 0), 1) << "the copper sword, taken off";
    EXPECT_EQ(Count(game.weapons, 1), 0) << "the iron sword is worn, not in the bag";
    ASSERT_FALSE(game.actors.empty());
    ASSERT_FALSE(game.actors[0].equis.empty());
    EXPECT_EQ(game.actors[0].equis[0], 1);
    EXPECT_EQ(game.pos, kStart + 1);

    // The loaded game, saved again, is the same game.
    auto again = Find("save21");
    ASSERT_TRUE(again) << "slot 3 was not written\n" << err;
    const auto reloaded = JsonUtil::FromJson<ArchiveModel>(eng::files::ReadFile(*again).value_or(""));
    EXPECT_EQ(reloaded.mapID, game.mapID);
    EXPECT_EQ(reloaded.pos, game.pos);
    EXPECT_EQ(reloaded.gold, game.gold);
    EXPECT_EQ(Count(reloaded.items, 0), 1);
    EXPECT_EQ(Count(reloaded.weapons, 0), 1);
    EXPECT_EQ(reloaded.weapons.size(), game.weapons.size());
    ASSERT_FALSE(reloaded.actors.empty());
    EXPECT_EQ(reloaded.actors[0].equis, game.actors[0].equis);

    auto shop = Shot("shop.png"), popup = Shot("popup.png"), equip = Shot("equip.png"), equipped = Shot("equipped.png"),
         saved = Shot("saved.png"), loaded = Shot("loaded.png"), bag = Shot("bag.png"), weapons = Shot("weapons.png");
    ASSERT_TRUE(shop && popup && equip && equipped && saved && loaded && bag && weapons);
    // The shop: the ware's name in its row, the gold "5G" in yellow.
    EXPECT_GT(Lit(*shop, 132, 180, 300, 244), 60) << "the ware";
    EXPECT_GT(qtest::Count(*shop, 32, 84, 200, 132, kYellow.r, kYellow.g, kYellow.b, 40), 40) << "the gold";
    // The purchase pop-up over its backdrop, titled in yellow.
    EXPECT_GT(qtest::Count(*popup, 200, 404, 520, 452, kYellow.r, kYellow.g, kYellow.b, 40), 60);
    // The equipment screen: slot names in yellow; after the drag the weapon
    // slot names the iron sword, the bag row the copper one.
    EXPECT_GT(qtest::Count(*equip, 124, 180, 236, 228, kYellow.r, kYellow.g, kYellow.b, 40), 40) << "武器";
    EXPECT_GT(Lit(*equipped, 308, 180, 460, 228), 60) << "the worn sword's name";
    EXPECT_GT(Lit(*equipped, 132, 660, 330, 708), 60) << "the copper sword back in the bag";

    // Loaded from the title: the map at the same place (the same picture
    // around the hero as just after saving, once the toast is gone).
    int same = 0, total = 0;
    for (int y = 300; y < 900; y += 6)
        for (int x = 40; x < 680; x += 6) {
            ++total;
            if (qtest::Near(saved->GetPixel(x, y), qtest::Rgb{loaded->GetPixel(x, y).R8(), loaded->GetPixel(x, y).G8(),
                                                               loaded->GetPixel(x, y).B8()},
                            8))
                ++same;
        }
    EXPECT_GT(same, total * 95 / 100) << same << " of " << total;
    // The bag: the herb with its count; the weapons tab: the copper sword.
    EXPECT_GT(Lit(*bag, 132, 284, 330, 332), 60) << "the herb's name";
    EXPECT_GT(qtest::Count(*bag, 484, 284, 560, 332, kYellow.r, kYellow.g, kYellow.b, 40), 10) << "its count";
    EXPECT_GT(Lit(*weapons, 132, 284, 330, 332), 60) << "the copper sword";
    EXPECT_GT(qtest::Count(*weapons, 260, 176, 460, 180, kYellow.r, kYellow.g, kYellow.b, 50), 40) << "its tab pressed";
    EXPECT_LT(Lit(*weapons, 132, 372, 330, 420), 5) << "no second weapon row";
}

}  // namespace
