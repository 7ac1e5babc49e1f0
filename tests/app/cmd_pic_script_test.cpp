// The screen-effect and shop screens in the real program, driven by a script
// on a project made from the new-project template: a new event gets a tint
// command through the screen command's screen (red and gray typed into their
// fields, previewed on the map at once) and a shop with one weapon at a
// price of 50 through the shop screen and its goods pop-up; the saved map
// file holds exactly those rows.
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

class CmdPicScript : public qtest::TemplateProjectTest {};

TEST_F(CmdPicScript, ATintAndAShopWithOneWeaponAreInsertedThroughTheirScreens) {
    // The map editor's event layer as in the event editor's script; the free
    // cell (12, 8) shows at (571, 498). The picker's rows are 72 apart from
    // y 156: "画面" is the ninth, "商店" the eleventh.
    const std::string script =
        "12 tap 360 142\n"     // the project
        "40 tap 300 142\n"     // its first map
        "70 drag 600 622 600 762 6\n"
        "90 tap 472 1232\n"    // the event layer
        "110 drag 600 1000 71 419 20 middle\n"
        "140 tap 571 498\n"    // a new event
        "172 tap 360 758\n"    // its add row: the picker
        "194 tap 360 732\n"    // 画面
        "222 tap 104 1031\n"   // the tint tab
        "240 screenshot @/tintpage.png\n"
        "242 tap 462 791\n"    // red
        "250 text 50\n"
        "252 tap 660 1250\n"   // elsewhere: the field takes the number
        "260 tap 462 1043\n"   // gray
        "268 text 100\n"
        "270 tap 660 1250\n"
        "290 screenshot @/tinted.png\n"
        "292 tap 672 49\n"     // confirm
        "322 tap 360 846\n"    // the add row, now second
        "342 tap 360 876\n"    // 商店
        "370 screenshot @/shop.png\n"
        "372 tap 144 294\n"    // 添加商品
        "400 screenshot @/pop.png\n"
        "402 tap 200 536\n"    // the weapon row
        "410 tap 144 728\n"    // 指定价格
        "418 tap 546 728\n"    // the price
        "426 text 50\n"
        "428 tap 650 860\n"
        "440 screenshot @/popfilled.png\n"
        "442 tap 360 832\n"    // the pop-up's confirm
        "460 screenshot @/shoprow.png\n"
        "462 tap 672 49\n"     // the shop's confirm
        "490 screenshot @/rows.png\n"
        "492 tap 672 49\n"     // the event's confirm
        "520 tap 668 1232\n"   // the map editor's done button: the map is saved
        "550 quit\n";
    ASSERT_EQ(Run(script), 0) << err;

    const nlohmann::ordered_json map = Map();
    ASSERT_FALSE(map.is_discarded());
    const nlohmann::ordered_json* ev = EventAt(map, 8 * 20 + 12);
    ASSERT_NE(ev, nullptr);
    const auto& rows = (*ev)["PageList"][0]["CommandList"];
    ASSERT_EQ(rows.size(), 4u) << rows.dump();
    EXPECT_EQ(rows[0]["type"], "PictureModel");
    EXPECT_EQ(rows[0]["layer"], 0);
    EXPECT_EQ(rows[0]["parm"], nlohmann::ordered_json::parse("[3, 50, 0, 0, 100, 0]"));
    EXPECT_EQ(rows[1]["type"], "ShopModel");
    EXPECT_EQ(rows[1]["sele"], 0);
    ASSERT_EQ(rows[1]["stuffs"].size(), 1u);
    // The template's first weapon, at the typed price.
    const auto weapon = nlohmann::ordered_json::parse("[1, 0, 50]");
    EXPECT_EQ(rows[1]["stuffs"][0]["para"], weapon);
    EXPECT_EQ(rows[2]["type"], "ShopItemModel");
    EXPECT_EQ(rows[2]["layer"], 1);
    EXPECT_EQ(rows[2]["para"], weapon);
    EXPECT_EQ(rows[3]["type"], "AddModel");

    auto tintpage = Shot("tintpage.png"), tinted = Shot("tinted.png"), shop = Shot("shop.png"), pop = Shot("pop.png"),
         filled = Shot("popfilled.png"), shoprow = Shot("shoprow.png"), list = Shot("rows.png");
    ASSERT_TRUE(tintpage && tinted && shop && pop && filled && shoprow && list);
    // The map on the mini camera above the panel; the tint shows at once:
    // grass turns grey and red, and the black outside the map red.
    const eng::Color grass = tintpage->GetPixel(600, 600), grassTinted = tinted->GetPixel(600, 600);
    EXPECT_GT(grass.G8(), grass.R8() + 40);
    EXPECT_GT(grassTinted.R8(), grassTinted.G8() + 80);
    EXPECT_TRUE(Near(tintpage->GetPixel(200, 300), 0, 0, 0));
    EXPECT_TRUE(Near(tinted->GetPixel(200, 300), 128, 0, 0));
    EXPECT_TRUE(Near(tinted->GetPixel(104, 1031), 0xFF, 0xE8, 0xD6)) << "the tint tab chosen";
    // The empty shop with its hint, the pop-up over the dimmed screen with the
    // item row chosen, then the weapon row and the checked price.
    EXPECT_TRUE(Near(shop->GetPixel(20, 1200), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(pop->GetPixel(30, 448), 0xFF, 0x8A, 0x3D, 24)) << "the item kind marked";
    EXPECT_TRUE(Near(pop->GetPixel(600, 448), 0xFF, 0xFF, 0xFF));
    EXPECT_LT(pop->GetPixel(30, 1000).R8(), 100) << "the backdrop";
    EXPECT_TRUE(Near(filled->GetPixel(60, 536), 0xFF, 0x8A, 0x3D, 24)) << "the weapon kind marked";
    EXPECT_TRUE(Near(filled->GetPixel(60, 728), 0xFF, 0x8A, 0x3D, 24)) << "the price checked";
    EXPECT_TRUE(Near(shoprow->GetPixel(600, 390), 0xFF, 0xFF, 0xFF)) << "the goods row";
}

}  // namespace
