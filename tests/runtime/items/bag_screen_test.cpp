// The bag and equipment screens on the game package with a small saved game
// (items_fixture.h): rows, tabs and shortcut buttons of the bag, using goods
// by a second tap, binding goods to a shortcut by a finger's drag; the
// equipment screen's slots and greying, equipping, swapping and unequipping
// by drops and drags, and the coloured preview.
#include <gtest/gtest.h>

#include "../screens/game_fixture.h"
#include "engine/image.h"
#include "items_fixture.h"
#include "runtime/interpreter/EventManager.h"
#include "runtime/screens/GameBagUICtrl.h"
#include "runtime/screens/GameEquipUICtrl.h"
#include "runtime/screens/GameInputUICtrl.h"
#include "runtime/screens/GameRunUICtrl.h"
#include "support/pixel_probes.h"
#include "ui/button.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "shell/ui/UIRoot.h"
#include "ui_bindings/game/RunUIBinder.h"
#include "ui_bindings/game/UI_EquiItem.h"
#include "ui_bindings/game/UI_EquiPanel.h"
#include "ui_bindings/game/UI_GoodsPanel.h"
#include "ui_bindings/game/UI_ShorCutButton.h"
#include "ui_bindings/game/UI_StuffItem.h"
#include "ui_bindings/game/UI_UseItem.h"

namespace {

using gametest::GameTest;
using itemstest::Held;
using itemstest::Put;

// Tests arrange the saved game first and open a screen afterwards, then act by touch or event, run
// Step so the change takes effect, and check both the view and the saved data. The saved game is
// the global SingleData, so SetUp seeds it for each test and TearDown resets it.
class BagScreens : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        AddPackage();
        RegisterGameBagScreens();
        ASSERT_TRUE(itemstest::SeedHero());
        // An icon sheet of 16 cells a row, 16 px each; cell i is grey i*10
        // with its red channel at 200, so an icon is told apart by its green.
        eng::Image sheet(256, 256);
        // One pass over all 256 by 256 pixels; every pixel of a 16 px square gets the same shade,
        // so a probe need not hit an exact spot of an icon.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Pixel (20, 5) lies in cell 0 * 16 + 1 = 1, pixel (5, 20) in cell 1 * 16 + 0 =
                // 16.
                const int cell = (y / 16) * 16 + x / 16;
                // The remainder keeps the shade at 240 or less, within a byte. Cells 25 apart
                // therefore look alike: 1 and 26 both give 10.
                const float v = static_cast<float>(cell % 25) * 10 / 255.0f;
                sheet.SetPixel(x, y, eng::Color{200 / 255.0f, v, v, 1});
            }
        // The sheet must be on disk before a screen draws its icons, so it is written here and not
        // in the test that probes a pixel.
        ASSERT_TRUE(sheet.SavePNG(Config::ProjectPath + "/image/system/IconSet.png"));
    }
    // A test may have pointed the event manager at an object on its own stack, which is destroyed
    // before TearDown runs. The pointer is cleared first, so neither the resets below nor the next
    // test can see it.
    void TearDown() override {
        GameRunUICtrl::eventmanager = nullptr;
        SingleData::ResetForTest();
        GameTest::TearDown();
    }
    // Pushes a screen by its registered name and runs two steps before handing it back, so callers
    // can measure rows and buttons at once. The cast gives null when the screen is not a T, which
    // is why callers assert on the pointer as well as on its view.
    template <class T>
    T* Open(const char* name) {
        auto* s = dynamic_cast<T*>(GameBaseUICtrl::PushScreen(name));
        Step(2);
        return s;
    }
    static std::string Text(const ui::TextField* t) { return t ? t->text() : std::string("<none>"); }
    // A reference into the live saved game: bindings written through it before Open are what the
    // screen shows, and reads after a gesture see what the screen stored.
    static ArchiveModel& Save() { return *SingleData::archve; }
};

// ---- bag ----------------------------------------------------------------------------

TEST_F(BagScreens, TheBagListsEachKindWithPlaceholdersAndShowsOnlyFreeGoodsShortcuts) {
    // The arguments are kind, id and count. Kind 0 is goods, 1 weapons and 2 armor, so the goods
    // tab below must count two rows and leave the weapon out.
    Put(0, 1, 4);
    Put(0, 42, 1);  // goods removed from the project since
    Put(1, 1, 1);
    struct Case {
        ButtonBind tri, qua;
        bool triShown, quaShown;
    };
    // A binding is written as type, id, freeze. Type 2 is a goods binding; a button shows when its
    // type is 2 and its freeze is not above 0, whether or not an id is bound, as the -1 ids show.
    const Case cases[] = {
        {{2, -1, 0}, {2, 1, 1}, true, false},   // a frozen goods binding is hidden
        {{1, -1, 0}, {2, 2, 0}, false, true},   // so is the attack binding
        {{0, -1, 0}, {2, -1, -3}, false, true},  // freeze below 0 counts as free
    };
    for (const Case& c : cases) {
        // The bindings go in before the bag opens, and each case opens a bag of its own, so no
        // case inherits the buttons of the one before.
        Save().btnsc = {c.tri, c.qua};
        auto* bag = Open<GameGoodsUICtrl>("GameGoodsUICtrl");
        ASSERT_TRUE(bag && bag->view);
        auto* v = bag->view;
        EXPECT_TRUE(v->m_tag->visible());
        // The removed goods still take a row; the entry is kept under a placeholder name and not
        // dropped.
        ASSERT_EQ(v->m_list->numItems(), 2);
        auto* potion = dynamic_cast<RunUI::UI_UseItem*>(v->m_list->GetRowAt(0));
        auto* gone = dynamic_cast<RunUI::UI_UseItem*>(v->m_list->GetRowAt(1));
        ASSERT_TRUE(potion && gone);
        EXPECT_EQ(Text(potion->m_title), "药水");
        EXPECT_EQ(Text(potion->m_count), "4");
        EXPECT_EQ(Text(gone->m_title), items::kMissingName);
        EXPECT_EQ(v->m_triBtn->visible(), c.triShown);
        EXPECT_EQ(v->m_quaBtn->visible(), c.quaShown);
        // Weapons: both buttons go; back on goods the same ones come back.
        v->m_c1->SetSelectedIndex(1);
        Step();
        EXPECT_EQ(v->m_list->numItems(), 1);
        EXPECT_FALSE(v->m_triBtn->visible());
        EXPECT_FALSE(v->m_quaBtn->visible());
        EXPECT_FALSE(v->GetChild("n5")->visible()) << "no help without a button";
        auto* weaponsTab = dynamic_cast<ui::Button*>(v->m_tag->GetRowAt(1));
        ASSERT_NE(weaponsTab, nullptr);
        EXPECT_TRUE(weaponsTab->selected()) << "the shown kind's tab stays pressed";
        EXPECT_FALSE(dynamic_cast<ui::Button*>(v->m_tag->GetRowAt(0))->selected());
        // Index 2 is armor, of which nothing was put in the bag, so the list is empty and the hint
        // appears.
        v->m_c1->SetSelectedIndex(2);
        Step();
        EXPECT_EQ(v->m_list->numItems(), 0);
        EXPECT_TRUE(v->GetChild("n7")->visible()) << "the empty bag's hint";
        v->m_c1->SetSelectedIndex(0);
        Step();
        EXPECT_FALSE(v->GetChild("n7")->visible());
        EXPECT_EQ(v->m_triBtn->visible(), c.triShown);
        EXPECT_EQ(v->m_quaBtn->visible(), c.quaShown);
        // The bag has to be closed before the loop goes round, or the next case would push a
        // second one on top of it.
        bag->MenuClick();
        Step(2);
        EXPECT_NE(TopName(), "GameGoodsUICtrl");
    }
}

TEST_F(BagScreens, WithoutTheEquipmentSwitchTheBagHasNoTabs) {
    SingleData::system->menuSwitch[2] = false;
    Put(0, 1, 4);
    // The weapon is there to be left out: with the switch off the list must still hold the potion
    // alone.
    Put(1, 1, 1);
    auto* bag = Open<GameGoodsUICtrl>("GameGoodsUICtrl");
    ASSERT_TRUE(bag && bag->view);
    EXPECT_FALSE(bag->view->m_tag->visible());
    EXPECT_EQ(bag->tab(), 0);
    EXPECT_EQ(bag->view->m_list->numItems(), 1);
}

TEST_F(BagScreens, ASecondTapUsesGoodsAndGoesBackToTheMap) {
    Put(0, 1, 4);
    Put(0, 42, 1);
    Put(1, 1, 1);
    EventManager events;
    GameRunUICtrl::eventmanager = &events;
    // A plain screen under the map's name lies beneath the bag, so that closing the bag uncovers
    // it and the last check can read its name on top.
    Nav()->Push(State1_0::UState::Create<gametest::LogScreen>("GameRunUICtrl"));
    auto* bag = Open<GameGoodsUICtrl>("GameGoodsUICtrl");
    ASSERT_TRUE(bag && bag->view);
    auto* v = bag->view;
    // The points are taken once and used again after the tab changes, since the goods rows return
    // to the same places. The row objects are fetched anew when their state is checked.
    const eng::Vec2 potion = Centre(v->m_list->GetRowAt(0));
    const eng::Vec2 gone = Centre(v->m_list->GetRowAt(1));

    // Tapping the other row first shows that the selection moves: the tap on the potion that
    // follows is again a first tap and uses nothing.
    Tap(gone);
    Step();
    Tap(potion);
    Step();
    auto* row = dynamic_cast<RunUI::UI_UseItem*>(v->m_list->GetRowAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_use->selectedIndex(), 1) << "the selected row is in its use state";
    EXPECT_EQ(dynamic_cast<RunUI::UI_UseItem*>(v->m_list->GetRowAt(1))->m_use->selectedIndex(), 0);
    EXPECT_EQ(Text(v->m_descript), "药水的说明");
    EXPECT_EQ(Held(0, 1), 4) << "a first tap only selects";

    // The removed goods cannot be used.
    Tap(gone);
    Step();
    // This second tap on the same row asks for a use. It is refused with a message and the bag
    // stays open, unlike after a use that succeeds.
    Tap(gone);
    Step();
    EXPECT_TRUE(toasts->Shown("没有足够物品"));
    EXPECT_EQ(TopName(), "GameGoodsUICtrl");

    // A weapon is not used.
    v->m_c1->SetSelectedIndex(1);
    Step();
    EXPECT_EQ(Text(v->m_descript), "") << "a tab change empties the description";
    const eng::Vec2 sword = Centre(v->m_list->GetRowAt(0));
    Tap(sword);
    Step();
    Tap(sword);
    Step();
    EXPECT_TRUE(toasts->Shown("不能使用"));

    // Back on goods nothing is selected any more, so the potion needs two taps again: the first
    // selects, the second takes the count from 4 to 3.
    v->m_c1->SetSelectedIndex(0);
    Step();
    Tap(potion);
    Step();
    Tap(potion);
    Step(2);
    EXPECT_EQ(Held(0, 1), 3);
    EXPECT_EQ(TopName(), "GameRunUICtrl") << "the bag closes on a use";
}

TEST_F(BagScreens, AFingerBindsGoodsToAShortcutButtonAndATapUnbindsIt) {
    Put(0, 1, 4);
    Put(0, 2, 1);
    // Both buttons start as free goods bindings with no goods on them. They are therefore visible
    // and can take a drop, and an id other than -1 later proves that a drop bound something.
    Save().btnsc = {ButtonBind{2, -1, 0}, ButtonBind{2, -1, 0}};
    auto* bag = Open<GameGoodsUICtrl>("GameGoodsUICtrl");
    ASSERT_TRUE(bag && bag->view);
    auto* v = bag->view;
    const eng::Vec2 potion = Centre(v->m_list->GetRowAt(0));
    const eng::Vec2 key = Centre(v->m_list->GetRowAt(1));
    const eng::Vec2 tri = Centre(v->m_triBtn);
    const eng::Vec2 qua = Centre(v->m_quaBtn);

    // More than 100 sideways before 30 up or down gives the drag up; the
    // bag tolerates more sideways play than the shop (60 still drags).
    qtest::TouchDown(potion);
    // 110 sideways is past the limit of 100 while 4 down is short of 30, so the drag is given up
    // here. Moving on to the button and letting go there must then bind nothing.
    qtest::TouchMove({potion.x + 110, potion.y + 4});
    qtest::TouchMove(tri);
    qtest::TouchUp(tri);
    Step(2);
    EXPECT_EQ(Save().btnsc[0].id, -1);
    qtest::TouchDown(key);
    // 60 sideways and 4 down reach neither limit, so the gesture is still undecided. The next move
    // brings the vertical distance to 120, which starts the drag, and the release over the button
    // binds goods 2.
    qtest::TouchMove({key.x + 60, key.y + 4});
    qtest::TouchMove({key.x + 60, key.y + 120});
    qtest::TouchMove(qua);
    qtest::TouchUp(qua);
    Step(2);
    EXPECT_EQ(Save().btnsc[1].id, 2);
    qtest::Drag(potion, tri, 8);
    Step(2);
    EXPECT_EQ(Save().btnsc[0].id, 1);

    // The tri button shows the potion's icon (cell 1: green 10) in place
    // of its glyph.
    EXPECT_FALSE(v->m_triBtn->m_icon->visible());
    // The frame is taken while the potion is still bound, as the tap further down brings the glyph
    // back.
    const eng::Image f = Frame();
    Dump("bag_shortcuts");
    const auto p = f.GetPixel(static_cast<int>(tri.x), static_cast<int>(tri.y));
    EXPECT_TRUE(qtest::Near(p, qtest::Rgb{200, 10, 10}, 12)) << int(p.r) << "," << int(p.g) << "," << int(p.b);

    Tap(tri);
    Step(2);
    EXPECT_EQ(Save().btnsc[0].id, -1);
    // Since the type stays 2, the button remains a goods shortcut: it keeps showing and can be
    // bound again.
    EXPECT_EQ(Save().btnsc[0].type, 2) << "the binding keeps its type";
    EXPECT_TRUE(v->m_triBtn->m_icon->visible());
    // Only the tapped button is cleared; the other keeps goods 2.
    EXPECT_EQ(Save().btnsc[1].id, 2);
}

// ---- equipment ------------------------------------------------------------------------

class EquipScreen : public BagScreens {
public:
    // Needs a current actor, so the test without a hero does not call it after clearing the
    // actors.
    static ActorModel& Hero() { return *SingleData::actor(); }
    GameEquiUICtrl* OpenEquip() { return Open<GameEquiUICtrl>("GameEquiUICtrl"); }
    // Rows follow the order of the hero's equis: 0 weapon, 1 head, 2 body, 3 feet, 4 accessory.
    static RunUI::UI_EquiItem* SlotAt(GameEquiUICtrl* s, int i) {
        return dynamic_cast<RunUI::UI_EquiItem*>(s->view->m_equi->GetRowAt(i));
    }
    static RunUI::UI_StuffItem* StuffAt(GameEquiUICtrl* s, int i) {
        return dynamic_cast<RunUI::UI_StuffItem*>(s->view->m_stuff->GetRowAt(i));
    }
    // Sends the drop event to the list itself, without a touch, so it tests the drop handler apart
    // from the gesture. No target row is named; the slot has to follow from the item's kind and
    // id.
    static void DropOnSlots(GameEquiUICtrl* s, int kind, int id) {
        s->view->m_equi->DispatchEvent(ui::Ev::Drop, std::any(GameEquiUICtrl::DragItem{false, 0, kind, id}));
    }
    // The item comes from a slot here, so the slot identifies it and the id is left at -1. Slot 0
    // holds a weapon, kind 1, and the other slots hold armor, kind 2.
    static void DropOnStuff(GameEquiUICtrl* s, int slot) {
        s->view->m_stuff->DispatchEvent(ui::Ev::Drop, std::any(GameEquiUICtrl::DragItem{true, slot, slot ? 2 : 1, -1}));
    }
};

TEST_F(EquipScreen, SlotsShowTheWornItemsAndGreyFrozenSlotsAndForbiddenItems) {
    Hero().equis = {1, -1, 10, 12, 99};  // 99: an armor removed from the project
    // The axe goes in first, so it is bag row 0 and the sword row 1, which the checks on the rows
    // below rely on. The two swords in the bag are counted apart from the worn one.
    Put(1, 2, 1);
    Put(1, 1, 2);
    auto* s = OpenEquip();
    ASSERT_TRUE(s && s->view);
    ASSERT_EQ(s->view->m_equi->numItems(), 5);
    struct Want {
        const char* part;
        const char* name;
        bool greyed;
    };
    const Want want[] = {
        {"武器", "铁剑", false}, {"头部", "无", false}, {"身体", "布衣", false},
        {"足部", "草鞋", true},  {"饰品", items::kMissingName, false},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* row = SlotAt(s, i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Text(row->m_part), want[i].part);
        EXPECT_EQ(Text(row->m_name), want[i].name);
        // Greying is a row's alpha below 1. Of the five only the frozen feet slot has it; an empty
        // slot and one holding a removed item stay at full strength.
        EXPECT_EQ(row->alpha() < 1.0f, want[i].greyed);
    }
    EXPECT_EQ(Text(s->view->m_name), "勇者");
    // Indices 1 to 4 are attack, defence, agility and luck, in the order the fields show them.
    const auto p = SingleData::property();
    EXPECT_EQ(Text(s->view->m_att1), std::to_string(p[1]));
    EXPECT_EQ(Text(s->view->m_luc1), std::to_string(p[4]));
    // The second column holds the preview and stays empty until a bag row is tapped.
    EXPECT_EQ(Text(s->view->m_att2), "");
    // The axe is not for this career: greyed; the sword is not.
    ASSERT_EQ(s->view->m_stuff->numItems(), 2);
    EXPECT_LT(StuffAt(s, 0)->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(StuffAt(s, 1)->alpha(), 1.0f);
    EXPECT_EQ(Text(StuffAt(s, 1)->m_count), "2");
    // On this screen index 1 is armor, as the tabs begin with weapons at 0; in the bag screen
    // index 1 means weapons.
    s->view->m_c1->SetSelectedIndex(1);
    Step();
    EXPECT_EQ(s->view->m_stuff->numItems(), 0);
    EXPECT_TRUE(s->view->GetChild("n7")->visible());
}

TEST_F(EquipScreen, DropsEquipSwapAndUnequipAndAFrozenSlotRefuses) {
    Hero().equis = {-1, -1, 10, -1, -1};
    Put(1, 1, 1);
    Put(2, 11, 1);
    Put(2, 12, 1);
    auto* s = OpenEquip();
    ASSERT_TRUE(s && s->view);

    // The last sword goes on: its bag entry goes; taken off, it comes back as one.
    DropOnSlots(s, 1, 1);
    Step();
    EXPECT_EQ(Hero().equis[0], 1);
    // Held gives -1 when the bag has no entry at all, so this checks that the entry was removed
    // and not left with a count of 0.
    EXPECT_EQ(Held(1, 1), -1);
    EXPECT_EQ(s->view->m_stuff->numItems(), 0);
    EXPECT_EQ(Text(SlotAt(s, 0)->m_name), "铁剑");
    // The expected figure is read after the sword went on, so the field must have been refreshed
    // by the drop.
    EXPECT_EQ(Text(s->view->m_att1), std::to_string(SingleData::property()[1]));
    DropOnStuff(s, 0);
    Step();
    EXPECT_EQ(Hero().equis[0], -1);
    EXPECT_EQ(Held(1, 1), 1);
    EXPECT_EQ(s->view->m_stuff->numItems(), 1);
    EXPECT_EQ(Text(SlotAt(s, 0)->m_name), "无");
    DropOnStuff(s, 0);  // an empty slot gives nothing
    Step();
    EXPECT_EQ(Held(1, 1), 1);

    // Leather dropped on the slot list (on the weapon row, say) goes to the
    // body and the cloth it replaces goes back to the bag.
    DropOnSlots(s, 2, 11);
    Step();
    EXPECT_EQ(Hero().equis[2], 11);
    EXPECT_EQ(Hero().equis[0], -1);
    // The cloth was only worn and had no bag entry, so the swap has to make one with a count of 1.
    EXPECT_EQ(Held(2, 10), 1);
    EXPECT_EQ(Held(2, 11), -1);

    // The feet are locked by the role.
    DropOnSlots(s, 2, 12);
    Step();
    EXPECT_TRUE(toasts->Shown("不能装备"));
    EXPECT_EQ(Hero().equis[3], -1);
    // A refusal must come before anything is taken from the bag, or the shoes would be lost.
    EXPECT_EQ(Held(2, 12), 1);
}

TEST_F(EquipScreen, TappingABagRowPreviewsInColourAndTappingASlotClearsIt) {
    Hero().equis = {1, -1, -1, -1, -1};
    Put(1, 2, 1);
    auto* s = OpenEquip();
    ASSERT_TRUE(s && s->view);
    auto* v = s->view;
    const auto now = SingleData::property();
    // The expected preview: the attributes with weapon 2 in slot 0. The two asserts after it make
    // sure the axe really raises attack and lowers agility, since otherwise the colour checks
    // would prove nothing.
    const auto axe = SingleData::ChangeEqui(0, 2);
    ASSERT_GT(axe[1], now[1]);
    ASSERT_LT(axe[3], now[3]);
    Tap(Centre(StuffAt(s, 0)));
    Step();
    EXPECT_EQ(Text(v->m_descript), "巨斧的说明");
    EXPECT_EQ(Text(v->m_att2), std::to_string(axe[1]));
    EXPECT_EQ(Text(v->m_agi2), std::to_string(axe[3]));
    EXPECT_EQ(Text(v->m_def2), std::to_string(now[2]));
    // As drawn: the higher attack green, the lower agility red, the same
    // defence white.
    const eng::Image f = Frame();
    Dump("equip_preview");
    // Counts the pixels near colour c, with a tolerance of 50 for the soft edges of the glyphs, in
    // a box 60 wide and as high as the field. LocalToGlobal turns the field's corner into frame
    // coordinates.
    auto shade = [&](ui::TextField* t, qtest::Rgb c) {
        const eng::Vec2 o = t->LocalToGlobal({0, 0});
        return qtest::Count(f, static_cast<int>(o.x), static_cast<int>(o.y), static_cast<int>(o.x + 60),
                            static_cast<int>(o.y + t->height()), c.r, c.g, c.b, 50);
    };
    EXPECT_GT(shade(v->m_att2, {0x3D, 0xBE, 0x7A}), 20);
    EXPECT_GT(shade(v->m_agi2, {0xE5, 0x48, 0x4D}), 20);
    EXPECT_GT(shade(v->m_def2, {0xFF, 0xFF, 0xFF}), 20);
    // No green at all in the unchanged field shows that its colour was chosen for itself and not
    // carried over from attack.
    EXPECT_EQ(shade(v->m_def2, {0x3D, 0xBE, 0x7A}), 0);

    Tap(Centre(SlotAt(s, 0)));
    Step();
    EXPECT_EQ(Text(v->m_att2), "");
    EXPECT_EQ(v->m_equi->selectedIndex(), -1) << "a slot row keeps no selection";
    EXPECT_EQ(Text(v->m_descript), "铁剑的说明");
}

TEST_F(EquipScreen, AFingerTakesOffAWornItemButNeitherAFrozenOneNorAForbiddenOneMoves) {
    Hero().equis = {1, -1, -1, 12, -1};
    Put(1, 2, 1);
    auto* s = OpenEquip();
    ASSERT_TRUE(s && s->view);
    const eng::Vec2 stuff = Centre(s->view->m_stuff);
    const eng::Vec2 slots = Centre(s->view->m_equi);
    qtest::Drag(Centre(SlotAt(s, 3)), stuff, 8);
    Step(2);
    EXPECT_EQ(Hero().equis[3], 12) << "the feet are frozen";
    qtest::Drag(Centre(StuffAt(s, 0)), slots, 8);
    Step(2);
    EXPECT_EQ(Hero().equis[0], 1) << "the axe is greyed for this career";
    // The same kind of drag that did nothing twice now works, so the two refusals came from the
    // rules and not from a gesture that missed.
    qtest::Drag(Centre(SlotAt(s, 0)), stuff, 8);
    Step(2);
    EXPECT_EQ(Hero().equis[0], -1);
    EXPECT_EQ(Held(1, 1), 1);
}

TEST_F(EquipScreen, WithoutAHeroTheScreenShowsZerosAndRefusesToEquip) {
    Put(1, 1, 1);
    // Hero, role and career all go before the screen opens, so it has to build its slots and
    // figures with nothing to look up.
    SingleData::archve->actors.clear();
    SingleData::roles->clear();
    SingleData::careers->clear();
    auto* s = OpenEquip();
    ASSERT_TRUE(s && s->view);
    EXPECT_EQ(Text(s->view->m_name), "");
    EXPECT_EQ(Text(s->view->m_att1), "0");
    EXPECT_EQ(Text(s->view->m_luc1), "0");
    EXPECT_EQ(Text(SlotAt(s, 0)->m_name), "无");
    EXPECT_FLOAT_EQ(StuffAt(s, 0)->alpha(), 1.0f) << "nothing is greyed without a career";
    DropOnSlots(s, 1, 1);
    Step();
    EXPECT_TRUE(toasts->Shown("不能装备"));
    EXPECT_EQ(Held(1, 1), 1);
}

// A landscape project: both screens take their landscape designs, and a
// finger still binds a shortcut and puts a sword on with the landscape
// touch controls over them.
TEST_F(EquipScreen, InLandscapeTheFingerGesturesWorkOnTheTurnedDesigns) {
    // All of the turning happens before a screen is opened: the old touch controls are dropped,
    // the flag is set, the root is turned and the views are bound again. The widths of 1280 below
    // show that the landscape designs were taken.
    GameInputUICtrl::Dispose();
    Config::isLand = true;
    Framework2017::UIRoot::Instance()->RootView();
    Framework2017::UIRoot::TurnScreen(true);
    RunUI::RunUIBinder::BindAll();
    ASSERT_TRUE(Framework2017::UIRoot::IsLandscape());
    Put(0, 1, 2);
    Put(1, 1, 1);
    Hero().equis = {-1, -1, -1, -1, -1};
    Save().btnsc = {ButtonBind{2, -1, 0}, ButtonBind{1, 0, 0}};

    auto* bag = Open<GameGoodsUICtrl>("GameGoodsUICtrl");
    ASSERT_TRUE(bag && bag->view);
    EXPECT_FLOAT_EQ(bag->view->width(), 1280);
    // The button lies level with the row: the finger goes down first, as
    // a drag must start vertically.
    const eng::Vec2 row = Centre(bag->view->m_list->GetRowAt(0)), tri = Centre(bag->view->m_triBtn);
    qtest::TouchDown(row);
    // 40 down with no sideways play starts the drag. Once it has started, the long way across to
    // the button no longer counts against it.
    qtest::TouchMove({row.x, row.y + 40});
    qtest::TouchMove({tri.x, tri.y + 20});
    qtest::TouchMove(tri);
    qtest::TouchUp(tri);
    Step(2);
    EXPECT_EQ(Save().btnsc[0].id, 1);
    Dump("bag_landscape");
    bag->MenuClick();
    Step(2);

    auto* s = OpenEquip();
    ASSERT_TRUE(s && s->view);
    EXPECT_FLOAT_EQ(s->view->width(), 1280);
    // The sword is let go over the body row and still lands in slot 0, as the slot follows from
    // the item.
    qtest::Drag(Centre(StuffAt(s, 0)), Centre(SlotAt(s, 2)), 8);
    Step(2);
    EXPECT_EQ(Hero().equis[0], 1);
    EXPECT_EQ(Held(1, 1), -1);
    Dump("equip_landscape");
}

}  // namespace
