// The shop screen on the game package: rows from the wares and the bag,
// greying by gold and shop kind, and a purchase and a sale through drops
// and the quantity pop-up.
#include "runtime/screens/GameShopUICtrl.h"

#include <gtest/gtest.h>

#include "../screens/game_fixture.h"
#include "engine/image.h"
#include "support/pixel_probes.h"
#include "ui/list.h"
#include "ui/text.h"
#include "ui_bindings/game/UI_CountPop.h"
#include "ui_bindings/game/UI_InputText.h"
#include "ui_bindings/game/UI_ShopItem.h"
#include "ui_bindings/game/UI_ShopPanel.h"
#include "ui_bindings/game/UI_StuffItem.h"

namespace {

using gametest::GameTest;

// Runs the shop screen on a small store the tests can work out by hand: goods 1 at 10 gold, weapon
// 3 at 80, 150 gold in hand, and a bag of four potions plus one entry of id 42. Each test opens a
// shop through Open, acts on its two lists by drop events or by a finger, and reads the result
// back from the rows, the quantity pop-up and the saved game.
class ShopScreen : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        AddPackage();
        // PushScreen finds a screen by its registered name and returns null for an unknown one, so
        // this has to come before the first Open.
        RegisterGameShopScreens();
        GoodsModel g;
        g.id = 1;
        g.name = "药水";
        g.describe = "回复少量生命";
        g.prince = 10;
        SingleData::items->push_back(g);
        WeaponModel w;
        w.id = 3;
        w.name = "铁剑";
        w.prince = 80;
        SingleData::weapons->push_back(w);
        SingleData::archve = std::make_shared<ArchiveModel>();
        SingleData::archve->gold = 150;
        // Id 42 has no goods record, which gives the bag a row that must fall back on the
        // placeholder name.
        SingleData::archve->items = {GoodsSaveInfo{1, 4}, GoodsSaveInfo{42, 1}};
    }
    // The lists are static and SetUp appends to them, so without the clearing each test would
    // start with the records of the one before.
    void TearDown() override {
        SingleData::archve.reset();
        SingleData::items->clear();
        SingleData::weapons->clear();
        GameTest::TearDown();
    }
    // Opens a shop with two wares. The tests use sele 0 for a shop that deals both ways and 2 for
    // one that buys nothing from its own wares list. Null comes back when the pushed screen is not
    // a GameShopUICtrl.
    GameShopUICtrl* Open(int sele) {
        ShopModel s;
        s.sele = sele;
        // A price of -1 falls back on the record's own, so the potion shows 10G; the 200 below
        // replaces the sword's 80.
        s.stuffs.emplace_back(std::make_unique<ShopItemModel>(0, 1, -1));
        s.stuffs.emplace_back(std::make_unique<ShopItemModel>(1, 3, 200));
        auto* shop = dynamic_cast<GameShopUICtrl*>(GameBaseUICtrl::PushScreen("GameShopUICtrl", s));
        Step(2);
        return shop;
    }
    static std::string Text(ui::TextField* t) { return t ? t->text() : std::string("<none>"); }
};

TEST_F(ShopScreen, RowsShowWaresAndBagWithPlaceholdersAndGreying) {
    GameShopUICtrl* shop = Open(0);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->view, nullptr);
    auto* potion = dynamic_cast<RunUI::UI_ShopItem*>(shop->view->m_buylist->GetRowAt(0));
    auto* sword = dynamic_cast<RunUI::UI_ShopItem*>(shop->view->m_buylist->GetRowAt(1));
    ASSERT_TRUE(potion && sword);
    EXPECT_EQ(Text(potion->m_title), "药水");
    EXPECT_EQ(Text(potion->m_prince), "10G");
    EXPECT_FLOAT_EQ(potion->alpha(), 1.0f);
    // At its record's price of 80 the sword would be affordable, so the greying also shows that
    // the ware's price of 200 is the one compared.
    EXPECT_LT(sword->alpha(), 1.0f) << "150 gold does not pay 200";
    EXPECT_EQ(Text(shop->view->m_count), "150G");
    ASSERT_EQ(shop->view->m_selllist->numItems(), 2);
    auto* gone = dynamic_cast<RunUI::UI_StuffItem*>(shop->view->m_selllist->GetRowAt(1));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(Text(gone->m_title), items::kMissingName);
    EXPECT_EQ(Text(gone->m_count), "1");

    // As drawn: the wares' names in white, the greyed one dimmed, and the
    // gold in the names' yellow at the top left.
    const eng::Image f = Frame();
    Dump("shop_screen");
    // Both probes cover 270 by 64 pixels, one row apart, so their counts compare directly.
    const int bright = qtest::Lit(f, 130, 180, 400, 244);
    const int dimmed = qtest::Lit(f, 130, 268, 400, 332);
    EXPECT_GT(bright, 150) << "the potion's name";
    EXPECT_LT(dimmed, bright / 10) << "the sword's name is greyed";
    EXPECT_GT(qtest::Count(f, 32, 84, 200, 132, 0xFF, 0xD6, 0x6B, 40), 80) << "the gold";
    EXPECT_GT(qtest::Lit(f, 132, 780, 400, 844), 150) << "the placeholder row's name";
    EXPECT_GT(qtest::Count(f, 16, 24, 280, 80, 0xFF, 0xD6, 0x6B, 40), 150) << "the wares' caption";
}

TEST_F(ShopScreen, ADroppedWareBuysThroughThePopupAndADroppedEntrySells) {
    GameShopUICtrl* shop = Open(0);
    ASSERT_NE(shop, nullptr);
    // The flag of DragItem is true for a ware and false for a bag entry; the number is the row.
    // Dropping a ware on the bag list asks to buy it.
    shop->view->m_selllist->DispatchEvent(ui::Ev::Drop, std::any(GameShopUICtrl::DragItem{true, 0}));
    Step(2);
    ASSERT_TRUE(shop->countpop && shop->countpop->isRunning());
    auto* pop = shop->countpop->view;
    EXPECT_EQ(Text(pop->m_title), "购买");
    // The most the gold pays for: 150 / 10 = 15.
    EXPECT_EQ(pop->m_input->maxValue, 15);
    pop->m_input->SetValue(3);
    shop->countpop->ClickCofirm();
    Step(2);
    EXPECT_FALSE(shop->countpop->isRunning());
    // Three potions at 10 take 30 from 150, and the four in the bag become seven.
    EXPECT_EQ(SingleData::archve->gold, 120);
    EXPECT_EQ(SingleData::GetSaveItem(0, 1)->count, 7);
    EXPECT_EQ(Text(shop->view->m_count), "120G");

    // A ware dropped back on the wares list does nothing.
    shop->view->m_buylist->DispatchEvent(ui::Ev::Drop, std::any(GameShopUICtrl::DragItem{true, 0}));
    Step(2);
    EXPECT_FALSE(shop->countpop->isRunning());

    shop->view->m_buylist->DispatchEvent(ui::Ev::Drop, std::any(GameShopUICtrl::DragItem{false, 0}));
    Step(2);
    ASSERT_TRUE(shop->countpop->isRunning());
    EXPECT_EQ(Text(pop->m_title), "出售");
    // A sale is limited by the count held, which is now the seven left by the purchase.
    EXPECT_EQ(pop->m_input->maxValue, 7);
    pop->m_input->SetValue(7);
    shop->countpop->ClickCofirm();
    Step(2);
    // A potion sells for 5, half its price of 10, so seven bring 35 and the gold ends at 155.
    EXPECT_EQ(SingleData::archve->gold, 120 + 7 * 5);
    // Selling the whole count removes the entry instead of leaving it at zero; only the row of id
    // 42 remains.
    EXPECT_EQ(SingleData::GetSaveItem(0, 1), nullptr);
    EXPECT_EQ(shop->view->m_selllist->numItems(), 1);
}

TEST_F(ShopScreen, ACancelledDealLeavesTheBagAndAShopThatOnlySellsGreysItsWares) {
    GameShopUICtrl* shop = Open(2);
    ASSERT_NE(shop, nullptr);
    auto* potion = dynamic_cast<RunUI::UI_ShopItem*>(shop->view->m_buylist->GetRowAt(0));
    ASSERT_NE(potion, nullptr);
    // 150 gold would pay for a potion at 10, so here the greying comes from the kind of shop
    // alone.
    EXPECT_LT(potion->alpha(), 1.0f);
    shop->view->m_selllist->DispatchEvent(ui::Ev::Drop, std::any(GameShopUICtrl::DragItem{true, 0}));
    Step(2);
    EXPECT_FALSE(shop->countpop->isRunning()) << "nothing is bought here";
    // The bag holds only goods, so the list is empty on this page; page 0 is selected again before
    // entry 0 is dropped.
    shop->view->m_c1->SetSelectedIndex(1);
    Step();
    EXPECT_EQ(shop->view->m_selllist->numItems(), 0);
    shop->view->m_c1->SetSelectedIndex(0);
    shop->view->m_buylist->DispatchEvent(ui::Ev::Drop, std::any(GameShopUICtrl::DragItem{false, 0}));
    Step(2);
    ASSERT_TRUE(shop->countpop->isRunning());
    // Backing out of the pop-up must leave both the gold and the count of four as they were.
    shop->countpop->BackClick();
    Step(2);
    EXPECT_EQ(SingleData::archve->gold, 150);
    EXPECT_EQ(SingleData::GetSaveItem(0, 1)->count, 4);
}

TEST_F(ShopScreen, AFingerDragsAWareOntoTheBagButNotSidewaysNorAGreyedOne) {
    GameShopUICtrl* shop = Open(0);
    ASSERT_NE(shop, nullptr);
    const eng::Vec2 potion = Centre(shop->view->m_buylist->GetRowAt(0));
    const eng::Vec2 sword = Centre(shop->view->m_buylist->GetRowAt(1));
    const eng::Vec2 bag = Centre(shop->view->m_selllist);
    // 40 sideways before any vertical move gives the drag up.
    qtest::TouchDown(potion);
    qtest::TouchMove({potion.x + 40, potion.y + 5});
    qtest::TouchMove({potion.x + 40, potion.y + 200});
    qtest::TouchMove(bag);
    qtest::TouchUp(bag);
    Step(2);
    EXPECT_FALSE(shop->countpop->isRunning());
    // The sword costs more than the gold: greyed, it does not drag.
    qtest::Drag(sword, bag, 8);
    Step(2);
    EXPECT_FALSE(shop->countpop->isRunning());
    // The same drag with an affordable ware does open the pop-up, so the refusals above are not
    // just drags that missed the bag.
    qtest::Drag(potion, bag, 8);
    Step(2);
    ASSERT_TRUE(shop->countpop->isRunning());
    EXPECT_EQ(Text(shop->countpop->view->m_title), "购买");
}

// The pop-up belongs to the shop that made it: closing the shop releases it
// whether it was never shown or lies parked after a deal, so visiting shops
// leaves nothing behind.
TEST_F(ShopScreen, ClosingTheShopReleasesItsQuantityPopupWhereverItIs) {
    for (bool dealt : {false, true}) {
        SCOPED_TRACE(dealt ? "parked after a deal" : "never shown");
        GameShopUICtrl* shop = Open(0);
        ASSERT_NE(shop, nullptr);
        // A handle turns empty once its object is released, so it can still be tested after the
        // shop has gone, where a raw pointer would dangle.
        eng::Handle<GameBPopUICtrl> pop = shop->countpop;
        ASSERT_TRUE(pop);
        if (dealt) {
            shop->view->m_selllist->DispatchEvent(ui::Ev::Drop, std::any(GameShopUICtrl::DragItem{true, 0}));
            Step(2);
            ASSERT_TRUE(pop->isRunning());
            pop->BackClick();
            Step(2);
            ASSERT_FALSE(pop->isRunning());
            ASSERT_TRUE(pop) << "parked for the next deal";
        }
        shop->MenuClick();
        Step(3);
        EXPECT_FALSE(pop) << "the pop-up outlives its shop";
    }
}

}  // namespace
