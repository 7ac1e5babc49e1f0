// The bag, equipment and shop rules on a small saved game: a hero whose
// career may wear the sword and the cloth but not the axe, with its feet
// slot locked by the role.
#include "runtime/items/ItemRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/store/single_data.h"
#include "items_fixture.h"

using namespace items;
using namespace itemstest;

namespace {

// These tests call the rules directly, without screens or touches. The rules read and write the
// global SingleData, so each test starts from a reset and a newly seeded hero and resets again at
// the end.
class ItemRules : public ::testing::Test {
protected:
    void SetUp() override {
        SingleData::ResetForTest();
        ASSERT_TRUE(itemstest::SeedHero());
    }
    void TearDown() override { SingleData::ResetForTest(); }

    static ActorModel& Hero() { return *SingleData::actor(); }

    // Each ware is kind, id and price, where -1 asks for the item's own price and 0 means free.
    // With sele 0 the shop buys and sells, with 1 the player can only buy, and with 2 only sell.
    static ShopModel Shop(int sele, std::vector<std::array<int, 3>> wares) {
        ShopModel s;
        s.sele = sele;
        for (const auto& w : wares) s.stuffs.emplace_back(std::make_unique<ShopItemModel>(w[0], w[1], w[2]));
        return s;
    }
};

TEST_F(ItemRules, DragStartsOnThirtyVerticalAndGivesUpSideways) {
    struct Case { float dx, dy, side; DragStep want; };
    // The vertical limit is exclusive: 30 waits and 30.5 starts. It is tested before the sideways
    // one, so 120 across with 31 down still starts. The shop gives up far sooner, at 31 sideways,
    // where the bag still waits at 99.
    const Case cases[] = {
        {0, 30, kBagSideways, DragStep::Wait},     {0, 30.5f, kBagSideways, DragStep::Start},
        {0, -31, kBagSideways, DragStep::Start},   {99, 10, kBagSideways, DragStep::Wait},
        {101, 10, kBagSideways, DragStep::GiveUp}, {-101, 0, kBagSideways, DragStep::GiveUp},
        {120, 31, kBagSideways, DragStep::Start},  {31, 0, kShopSideways, DragStep::GiveUp},
        {30, 0, kShopSideways, DragStep::Wait},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragDecision(c.dx, c.dy, c.side), c.want) << c.dx << "," << c.dy << " side " << c.side;
}

TEST_F(ItemRules, ShortcutButtonsFollowTabAndBinding) {
    struct Case { ButtonBind bind; bool onGoods; };
    const Case cases[] = {
        {{2, 1, 0}, true}, {{2, 1, 1}, false}, {{1, 0, 0}, false}, {{0, 1, 0}, false}, {{2, -1, 0}, true},
    };
    for (const Case& c : cases) {
        // The second binding is an attack in every case and never shows, so whether the rows can
        // be dragged depends on the first one alone: without a visible button there is nowhere to
        // drop them.
        SingleData::archve->btnsc = {c.bind, ButtonBind(1, 0, 0)};
        EXPECT_EQ(BagRules::ShortcutShown(0, 0), c.onGoods) << c.bind.type << "/" << c.bind.freeze;
        EXPECT_FALSE(BagRules::ShortcutShown(1, 0));
        EXPECT_FALSE(BagRules::ShortcutShown(2, 0));
        EXPECT_FALSE(BagRules::ShortcutShown(0, 1));  // an attack binding
        EXPECT_EQ(BagRules::RowsDrag(0), c.onGoods);
    }
    // A short list of bindings shows nothing rather than reading past it.
    SingleData::archve->btnsc.clear();
    EXPECT_FALSE(BagRules::ShortcutShown(0, 1));
}

TEST_F(ItemRules, BindingAndClearingAShortcut) {
    SingleData::archve->btnsc = {ButtonBind(2, 1, 0), ButtonBind(2, 1, 1)};
    // The argument is the callback that uses goods. Nothing is tapped in this test, so none is
    // needed.
    BagRules bag(nullptr);
    bag.SetTab(0);
    // The arguments are the button's index and the goods id. Binding obeys the same rule as
    // showing: a button that is hidden, by its freeze or by the tab, takes nothing and its old id
    // stays.
    EXPECT_TRUE(bag.Bind(0, 2));
    EXPECT_EQ(SingleData::archve->btnsc[0].id, 2);
    EXPECT_FALSE(bag.Bind(1, 2)) << "a frozen binding stays";
    EXPECT_EQ(SingleData::archve->btnsc[1].id, 1);
    EXPECT_TRUE(bag.Unbind(0));
    EXPECT_EQ(SingleData::archve->btnsc[0].id, -1);
    EXPECT_EQ(SingleData::archve->btnsc[0].type, 2) << "the type stays";
    bag.SetTab(1);
    EXPECT_FALSE(bag.Bind(0, 1)) << "hidden on the weapons tab";
}

TEST_F(ItemRules, WithoutTheEquipmentSwitchOnlyGoodsAreShown) {
    SingleData::system->menuSwitch[2] = false;
    Put(1, 1, 1);
    BagRules bag(nullptr);
    // Asking for the weapons tab falls back to 0, although there is a weapon to show.
    bag.SetTab(1);
    EXPECT_FALSE(BagRules::TabsShown());
    EXPECT_EQ(bag.tab(), 0);
}

TEST_F(ItemRules, TappingTwiceUsesGoodsAndRefusesEquipment) {
    Put(0, 1, 1);
    Put(0, 99, 3);  // a record deleted since
    Put(1, 1, 1);
    std::vector<int> used;
    bool answer = true;
    // The callback records the id and returns whatever answer holds at that moment, so the test
    // decides between Used and NotEnough. It takes nothing from the bag, which leaves the rows as
    // they are throughout.
    BagRules bag([&](const GoodsModel& g) { used.push_back(g.id); return answer; });
    bag.SetTab(0);
    EXPECT_EQ(bag.TapRow(0), BagRules::Tap::Selected);
    EXPECT_EQ(bag.description(), "药水的说明");
    EXPECT_TRUE(bag.IsSelected(0, 1));
    EXPECT_EQ(bag.TapRow(0), BagRules::Tap::Used);
    answer = false;
    // The potion stays selected after a use, so this third tap asks for a use at once and does not
    // select again.
    EXPECT_EQ(bag.TapRow(0), BagRules::Tap::NotEnough);
    EXPECT_EQ(used, (std::vector<int>{1, 1}));
    // The placeholder row selects, and cannot be used.
    EXPECT_EQ(bag.TapRow(1), BagRules::Tap::Selected);
    EXPECT_FALSE(bag.IsSelected(0, 1));
    EXPECT_EQ(bag.description(), "");
    EXPECT_EQ(bag.TapRow(1), BagRules::Tap::NotEnough);
    // Still two calls: the placeholder row is turned down before the callback is asked.
    EXPECT_EQ(used.size(), 2u);
    bag.SetTab(1);
    EXPECT_FALSE(bag.IsSelected(0, 99)) << "a tab change clears the selection";
    EXPECT_EQ(bag.TapRow(0), BagRules::Tap::Selected);
    // Equipment is refused on the second tap, and with a result of its own, so a screen can tell
    // it from goods that have run out.
    EXPECT_EQ(bag.TapRow(0), BagRules::Tap::CannotUse);
}

TEST_F(ItemRules, RowsOfDeletedItemsArePlaceholders) {
    Put(0, 1, 2);
    Put(0, 77, 5);
    const auto ok = BagRow(0, 0);
    const auto gone = BagRow(0, 1);
    ASSERT_TRUE(ok && gone);
    EXPECT_EQ(ok->name, "药水");
    EXPECT_FALSE(ok->missing);
    EXPECT_EQ(gone->name, kMissingName);
    EXPECT_TRUE(gone->missing);
    EXPECT_EQ(gone->count, 5);
    EXPECT_EQ(gone->icon, -1);
    // The bag has two entries, so index 2 is past the end and gives no row, which differs from a
    // placeholder.
    EXPECT_FALSE(BagRow(0, 2));
    // The price of 10 is well within the hero's 250 gold, so the greying below can only come from
    // the deleted record.
    const ShopModel shop = Shop(0, {{0, 55, 10}});
    const auto ware = ShopRules(shop).WareRow(0);
    ASSERT_TRUE(ware);
    EXPECT_TRUE(ware->missing);
    EXPECT_TRUE(ware->greyed) << "a deleted ware cannot be bought";
}

TEST_F(ItemRules, EquippingTheLastWeaponRemovesItsEntryAndUnequippingMakesItAgain) {
    Put(1, 1, 1);
    EXPECT_EQ(EquipRules::Equip(1, 1), EquipRules::Result::Done);
    EXPECT_EQ(Hero().equis[0], 1);
    // The count went from 1 to 0, and an entry at 0 is removed, not kept. Taking the sword off
    // then has to create the entry again.
    EXPECT_EQ(Held(1, 1), -1);
    EXPECT_EQ(EquipRules::Unequip(0), EquipRules::Result::Done);
    EXPECT_EQ(Hero().equis[0], -1);
    EXPECT_EQ(Held(1, 1), 1);
    EXPECT_EQ(EquipRules::Unequip(0), EquipRules::Result::Nothing) << "an empty slot";
}

TEST_F(ItemRules, EquippingIntoAnOccupiedSlotSwaps) {
    Put(2, 10, 2);
    Put(2, 11, 1);
    ASSERT_EQ(EquipRules::Equip(2, 10), EquipRules::Result::Done);
    // One cloth of two is worn. Putting the leather on returns it, so the bag is back at 2, while
    // the single leather leaves no entry.
    EXPECT_EQ(Held(2, 10), 1);
    ASSERT_EQ(EquipRules::Equip(2, 11), EquipRules::Result::Done);
    EXPECT_EQ(Hero().equis[2], 11);
    EXPECT_EQ(Held(2, 10), 2) << "the cloth came back";
    EXPECT_EQ(Held(2, 11), -1);
}

TEST_F(ItemRules, AnArmorGoesToItsOwnSlotAndAFrozenSlotRefuses) {
    Put(2, 10, 1);
    Put(2, 12, 1);
    // A weapon always goes to slot 0, but the slot of an armor comes from its own record: the
    // cloth gives 2.
    EXPECT_EQ(EquipRules::SlotOf(2, 10), 2);
    EXPECT_EQ(EquipRules::SlotOf(1, 2), 0);
    EXPECT_EQ(EquipRules::Equip(2, 10), EquipRules::Result::Done);
    EXPECT_EQ(Hero().equis[0], -1);
    EXPECT_EQ(Hero().equis[2], 10);
    // The shoes belong to the locked feet slot.
    EXPECT_EQ(EquipRules::Equip(2, 12), EquipRules::Result::CannotEquip);
    EXPECT_EQ(Held(2, 12), 1);
    EXPECT_EQ(Hero().equis[3], -1);
    // A frozen slot that holds something is greyed and cannot be emptied.
    Hero().equis[3] = 12;
    // The shoes were written straight into the slot, as Equip would refuse them. This is the state
    // of a saved game whose role locks a slot that is already filled.
    const SlotRow feet = EquipRules::Slot(3);
    EXPECT_TRUE(feet.greyed);
    EXPECT_FALSE(feet.draggable);
    EXPECT_EQ(feet.part, "足部");
    EXPECT_EQ(EquipRules::Unequip(3), EquipRules::Result::CannotEquip);
    EXPECT_EQ(Hero().equis[3], 12);
    const SlotRow weapon = EquipRules::Slot(0);
    EXPECT_TRUE(weapon.empty);
    EXPECT_EQ(weapon.item.name, "无");
}

TEST_F(ItemRules, ASlotOutsideTheRoleRulesAndNoHeroRefuse) {
    (*SingleData::roles)[0].equips.resize(2);
    Put(2, 10, 1);
    // The role now has rules for slots 0 and 1 only. The cloth needs slot 2, which must be refused
    // and not looked up past the end of the list.
    EXPECT_EQ(EquipRules::Equip(2, 10), EquipRules::Result::CannotEquip);
    // Leaves no current hero. From here on Hero() must not be called, as it dereferences the
    // actor.
    SingleData::ChangeArctor(-1);
    Put(1, 1, 1);
    EXPECT_EQ(EquipRules::Equip(1, 1), EquipRules::Result::CannotEquip);
    EXPECT_EQ(Held(1, 1), 1);
}

TEST_F(ItemRules, ForbiddenItemsAreGreyedAndUngreyedWithoutACareer) {
    Put(1, 1, 1);
    Put(1, 2, 1);
    Put(2, 11, 1);
    // The first argument is the tab, 0 for weapons and 1 for armor, which is one less than the
    // item's kind; the second is the row in it.
    EXPECT_FALSE(EquipRules::StuffRow(0, 0)->greyed);
    EXPECT_TRUE(EquipRules::StuffRow(0, 1)->greyed);
    EXPECT_FALSE(EquipRules::StuffRow(1, 0)->greyed);
    EXPECT_FALSE(EquipRules::StuffRow(0, 2));
    SingleData::ChangeArctor(-1);
    EXPECT_FALSE(EquipRules::StuffRow(0, 1)->greyed);
}

TEST_F(ItemRules, PreviewShadesEachAttribute) {
    Hero().equis[0] = 1;  // attack 5 + 3
    const Preview p = EquipRules::PreviewOf(1, 2);
    // The order is attack, defence, agility, luck. The axe replaces the sword, so attack loses 3
    // before it gains: 8 - 3 + 8 = 13. Its cost is one point of agility, 5 to 4.
    EXPECT_EQ(p.now, (std::array<int, 4>{8, 5, 5, 5}));
    EXPECT_EQ(p.after, (std::array<int, 4>{13, 5, 4, 5}));
    EXPECT_EQ(p.shade, (std::array<Shade, 4>{Shade::Higher, Shade::Equal, Shade::Lower, Shade::Equal}));
    // Goods cannot be worn, so their preview equals the present attributes.
    const Preview none = EquipRules::PreviewOf(0, 1);
    EXPECT_EQ(none.after, none.now);
}

TEST_F(ItemRules, ShopGreying) {
    Put(0, 1, 1);
    struct Case { int sele; int gold; bool wareGreyed; bool bagGreyed; };
    // At a price of 100, 99 gold greys the ware and 250 does not. Sele 1 greys the bag rows, as
    // nothing can be sold, and sele 2 greys the ware however much gold there is.
    const Case cases[] = {{0, 250, false, false}, {0, 99, true, false}, {1, 250, false, true}, {2, 250, true, false}};
    for (const Case& c : cases) {
        SingleData::archve->gold = c.gold;
        const ShopModel shop = Shop(c.sele, {{0, 1, 100}});
        ShopRules rules(shop);
        EXPECT_EQ(rules.WareRow(0)->greyed, c.wareGreyed) << c.sele << " " << c.gold;
        EXPECT_EQ(rules.BagRowsGreyed(), c.bagGreyed) << c.sele;
        // Whether a purchase opens depends on the shop's mode and not on gold: it also opens in
        // the case with 99 gold, where the ware is greyed.
        EXPECT_EQ(rules.OpenBuy(0).has_value(), c.sele != 2);
        EXPECT_EQ(rules.OpenSell(0, 0).has_value(), c.sele != 1);
        if (auto d = rules.OpenBuy(0)) ShopRules::Close(*d);
    }
}

TEST_F(ItemRules, PricesAndStepperLimits) {
    // kind, id, ware price, bag count before, gold -> unit price, stepper max
    struct Case { int kind, id, price, held, gold; bool buy; int unit, max; };
    // When buying, the maximum is the smallest of 99, what the gold pays for and the room left
    // below 999: 250 / 100 gives 2, a free ware 99, and with 990 held 999 - 990 = 9. When selling
    // it is the count held, here 4.
    const Case cases[] = {
        {0, 1, 100, 0, 250, true, 100, 2},
        {0, 1, 0, 0, 250, true, 0, 99},
        {0, 1, 0, 990, 250, true, 0, 9},
        {1, 2, -1, 0, 250, true, 50, 5},     // the item's own price
        {1, 1, -1, 4, 250, false, 2, 4},    // half of 5, the fraction dropped
        {0, 1, 1, 999, 250, true, 1, 0},
    };
    for (const Case& c : cases) {
        // Every case starts with empty goods and weapons, since items from the case before would
        // change the room left and so the maximum.
        SingleData::archve->items.clear();
        SingleData::archve->weapons.clear();
        SingleData::archve->gold = c.gold;
        if (c.held) Put(c.kind, c.id, c.held);
        const ShopRules::Deal d = ShopRules::Open(c.kind, c.id, c.buy, c.price);
        EXPECT_EQ(d.price, c.unit) << c.kind << "/" << c.id << " at " << c.price;
        // The minimum stays 1 even in the last case, where the full bag makes the maximum 0.
        EXPECT_EQ(d.min, 1);
        EXPECT_EQ(d.max, c.max) << c.kind << "/" << c.id << " at " << c.price << " held " << c.held;
        ShopRules::Close(d);
    }
}

TEST_F(ItemRules, BuyingAndSellingMoveGoldAndBag) {
    const ShopModel shop = Shop(0, {{0, 1, 100}, {1, 1, -1}});
    ShopRules rules(shop);
    auto d = rules.OpenBuy(0);
    ASSERT_TRUE(d);
    // 5 is cut to 2 because 250 gold pays for two at 100, which leaves 50.
    EXPECT_TRUE(ShopRules::Confirm(*d, 5)) << "clamped to the stepper's 2";
    ShopRules::Close(*d);
    EXPECT_EQ(SingleData::archve->gold, 50);
    EXPECT_EQ(Held(0, 1), 2);
    // Selling the whole stack at half price removes the entry.
    auto s = rules.OpenSell(0, 0);
    ASSERT_TRUE(s);
    // Selling goes by the potion's own price and not by the ware's 100, whose half would be 50.
    // Two at 5 bring the gold from 50 to 60.
    EXPECT_EQ(s->price, 5);
    EXPECT_TRUE(ShopRules::Confirm(*s, 2));
    ShopRules::Close(*s);
    EXPECT_EQ(SingleData::archve->gold, 60);
    EXPECT_EQ(Held(0, 1), -1);
    EXPECT_EQ(BagSize(0), 0);
}

TEST_F(ItemRules, ACancelledPurchaseLeavesTheBagAsItWas) {
    Put(0, 2, 1);
    const ShopModel shop = Shop(0, {{1, 2, 10}});
    auto d = ShopRules(shop).OpenBuy(0);
    ASSERT_TRUE(d);
    // Opening a purchase of something not yet held adds an entry with a count of 0. Each deal must
    // therefore be closed, bought or not, or the empty entry would stay in the bag.
    EXPECT_EQ(BagSize(1), 1) << "the pop-up's empty entry";
    ShopRules::Close(*d);
    EXPECT_EQ(BagSize(1), 0);
    EXPECT_EQ(BagSize(0), 1);
    EXPECT_EQ(SingleData::archve->gold, 250);
}

TEST_F(ItemRules, RepeatedFreeDealsStopAtTheBagCap) {
    const ShopModel shop = Shop(0, {{0, 1, 0}});
    ShopRules rules(shop);
    // Ten deals of 99 make 990, the eleventh is limited to the 9 that still fit, and the twelfth
    // has a maximum of 0 and changes nothing.
    for (int i = 0; i < 12; ++i) {
        auto d = rules.OpenBuy(0);
        ASSERT_TRUE(d);
        ShopRules::Confirm(*d, d->max);
        ShopRules::Close(*d);
    }
    EXPECT_EQ(Held(0, 1), 999);
    auto d = rules.OpenBuy(0);
    EXPECT_FALSE(ShopRules::Confirm(*d, 1));
    EXPECT_EQ(Held(0, 1), 999);
    // The cap also holds when goods are added without a deal: 999 + 5 stays 999.
    AddToBag(0, 1, 5);
    EXPECT_EQ(Held(0, 1), 999);
}

}  // namespace
