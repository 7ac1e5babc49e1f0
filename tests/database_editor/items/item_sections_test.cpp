// The goods, weapon, armor and enemy sections on a project in a temporary
// folder: the list operations of each section down to its file, the fields
// of each record kind with their ranges and choices, the icon and sound
// pickers, the drop pop-up, saving on a pause, a failed save, and switching
// sections from the top bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/core/json.h"
#include "database_editor/items/ArmorUIController.h"
#include "database_editor/items/DropStuffUIController.h"
#include "database_editor/items/EnemyUIController.h"
#include "database_editor/items/GoodsUIController.h"
#include "database_editor/items/WeaponUIController.h"
#include "device/SelectFile.h"
#include "fixture.h"
#include "shell/ui/DialogManager.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/text.h"
#include "ui/textinput.h"
#include "ui_bindings/editor/UI_CanEquiIten.h"
#include "ui_bindings/editor/UI_CheckBtn.h"
#include "ui_bindings/editor/UI_DropButton.h"
#include "ui_bindings/editor/UI_DropStuffPop.h"
#include "ui_bindings/editor/UI_DropdownList.h"
#include "ui_bindings/editor/UI_MultiLineInput.h"
#include "ui_bindings/editor/UI_OrangeTextBtn.h"
#include "ui_bindings/editor/UI_SliderInput.h"
#include "ui_bindings/editor/UI_textBGLBtn.h"

namespace {

using namespace itemtest;

// What the list test needs to know of each section.
template <class S>
struct Section;
// The primary template has no body, so a section without a specialisation here fails to compile
// instead of running with wrong values.
template <>
struct Section<GoodsUIController> {
    using Server = GoodsDataServer;
    using Root = GoodsListModel;
    using Record = GoodsModel;
    static std::string Path() { return Config::GoodsPath(); }
    // Each root names its list differently. Returning a reference lets the shared tests fill the
    // list through this one name.
    static auto& List(Root& r) { return r.goodslist; }
    static constexpr const char* kTitle = "物品";
};
template <>
struct Section<WeaponUIController> {
    using Server = WeaponDataServer;
    using Root = WeaponListModel;
    using Record = WeaponModel;
    static std::string Path() { return Config::WeaponPath(); }
    static auto& List(Root& r) { return r.weapons; }
    static constexpr const char* kTitle = "武器";
};
template <>
struct Section<ArmorUIController> {
    using Server = ArmorDataServer;
    using Root = ArmorListModel;
    using Record = ArmorModel;
    static std::string Path() { return Config::ArmorPath(); }
    static auto& List(Root& r) { return r.armors; }
    static constexpr const char* kTitle = "防具";
};
template <>
struct Section<EnemyUIController> {
    using Server = EnemyDataServer;
    using Root = EnemyListModel;
    using Record = EnemyModel;
    static std::string Path() { return Config::EnemyPath(); }
    static auto& List(Root& r) { return r.enemies; }
    static constexpr const char* kTitle = "敌人";
};

// Each test of this suite runs once for every section type in Sections, so an expectation placed
// here has to hold for all four.
template <class S>
class EverySection : public ItemsTest {};
using Sections = ::testing::Types<GoodsUIController, WeaponUIController, ArmorUIController, EnemyUIController>;
TYPED_TEST_SUITE(EverySection, Sections);

// The fixture depends on the type parameter, so its members need this->, and its template members
// need the word template as well, or the code does not compile.
TYPED_TEST(EverySection, AddRenameRemoveTheLastAndLeaveWriteTheFile) {
    using Sec = Section<TypeParam>;
    typename Sec::Root root;
    Sec::List(root) = {Named<typename Sec::Record>(0, "a1"), Named<typename Sec::Record>(1, "a2")};
    // The file has to be on disk before Load, and Load has to come before the section opens, since
    // the section works on the loaded list.
    this->Write(Sec::Path(), root);
    this->Load();
    TypeParam* s = this->template Open<TypeParam>();
    auto* v = s->view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(s->title(), Sec::kTitle);
    EXPECT_EQ(v->m_list->numItems(), 2);
    EXPECT_EQ(v->m_name->text(), "a1");

    v->m_addbtn->FireClick(false);
    ASSERT_EQ(s->records().size(), 3u);
    // The new record gets the next id after 0 and 1. The selection stays on the first record:
    // adding to a list that has records does not move it.
    EXPECT_EQ(s->records().back().id, 2);
    EXPECT_EQ(s->current(), 0);

    // A name typed for the first record, then a tap on the new row.
    this->Step(2);
    ui::TextInput* in = v->m_name->m_title;
    eng::Vec2 field = v->m_name->LocalToGlobal({20, 36});
    // A real tap gives the field the focus, so that the later tap on a row takes it away as it
    // would for a person.
    this->Tap(field.x, field.y);
    this->Step(2);
    ASSERT_TRUE(in->focused());
    in->SetText("");
    in->InsertText("铁剑");
    // Rows are 88 high, so 88 + 44 is the middle of the second row, which holds a2.
    eng::Vec2 row = v->m_list->LocalToGlobal({200, 88 + 44});
    this->Tap(row.x, row.y);
    this->Step(2);
    // The name has to reach the record being left before the selection moves. In the other order,
    // the text would land in a2.
    EXPECT_EQ(s->records()[0].name, "铁剑");
    ASSERT_EQ(s->current(), 1);
    EXPECT_EQ(v->m_name->text(), "a2");

    // Removing takes the new last record; the second stays shown.
    v->m_subbtn->FireClick(false);
    ASSERT_EQ(qtest::DialogCapture::OpenMessage(), "该操作会删除最下方一个，是否删除？");
    qtest::DialogCapture::Confirm();
    this->Step(2);
    // The dialog has to be confirmed before anything goes. The record with id 2 is taken, not the
    // one on show.
    ASSERT_EQ(s->records().size(), 2u);
    EXPECT_EQ(s->current(), 1);
    EXPECT_EQ(v->m_list->numItems(), 2);

    // A name still being typed when the section is left counts.
    this->Tap(field.x, field.y);
    this->Step(2);
    in->SetText("");
    in->InsertText("木盾");
    // The field still has the focus here, so leaving has to commit the text before the file is
    // written.
    this->Leave(s);
    // After leaving, s is compared as a pointer and not used again.
    EXPECT_NE(this->Top(), s);
    // A new server reads the file, so the check can't be answered from the list still held in
    // memory.
    auto disk = this->template Reread<typename Sec::Server>(Sec::Path());
    ASSERT_EQ(disk.Data().size(), 2u);
    EXPECT_EQ(disk.Data()[0].id, 0);
    EXPECT_EQ(disk.Data()[0].name, "铁剑");
    EXPECT_EQ(disk.Data()[1].id, 1);
    EXPECT_EQ(disk.Data()[1].name, "木盾");
    EXPECT_FALSE(this->toasts->Shown(kSectionSaveFailed));
}

TYPED_TEST(EverySection, AnEmptyListOpensItsFirstAddAndSavesWithoutAStrayRecord) {
    using Sec = Section<TypeParam>;
    this->Write(Sec::Path(), typename Sec::Root{});
    this->Load();
    // Some lists are repaired to one record when read; any may end empty.
    DataManager::Inst().Find<typename Sec::Server>()->Data().clear();
    // The list was emptied in memory after loading, so the section opens with no record to show.
    TypeParam* s = this->template Open<TypeParam>();
    auto* v = s->view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_list->numItems(), 0);
    // With no record there is no current model, so code that uses it has to allow for null.
    EXPECT_EQ(s->currentModel(), nullptr);
    // Leaving an empty section writes an empty list.
    this->Leave(s);
    typename Sec::Root empty;
    // The whole text is compared, so a stray record or a changed layout would show. An unreadable
    // file gives "?", which can't match.
    EXPECT_EQ(eng::files::ReadFile(Sec::Path()).value_or("?"), JsonMapper::ToJson(empty));

    // The first screen has been left, so both pointers are taken again from the new one.
    s = this->template Open<TypeParam>();
    v = s->view();
    v->m_addbtn->FireClick(false);
    ASSERT_NE(s->currentModel(), nullptr);
    EXPECT_EQ(v->m_list->numItems(), 1);
    // The first record added to an empty list is selected at once, unlike an add to a list that
    // already has records.
    EXPECT_EQ(v->m_list->selectedIndex(), 0);
    v->m_name->m_title->SetText("新");
    v->m_name->m_title->DispatchEvent(ui::Ev::FocusOut);
    this->Leave(s);
    auto disk = this->template Reread<typename Sec::Server>(Sec::Path());
    // Exactly one record: neither the empty save nor the first add left another behind.
    ASSERT_EQ(disk.Data().size(), 1u);
    EXPECT_EQ(disk.Data()[0].name, "新");
}

TYPED_TEST(EverySection, APauseWritesTheFileAndAFailedWriteIsTold) {
    using Sec = Section<TypeParam>;
    typename Sec::Root root;
    Sec::List(root) = {Named<typename Sec::Record>(0, "a1")};
    this->Write(Sec::Path(), root);
    this->Load();
    TypeParam* s = this->template Open<TypeParam>();
    // Changed behind the screen's back: the name field still shows a1. The result therefore also
    // shows that a pause does not put the field's old text back into the record.
    s->records()[0].name = "暂停前";
    eng::Engine::Get().SetPaused(true);
    eng::Engine::Get().SetPaused(false);
    this->Step(1);
    // A pause saves without closing the section.
    EXPECT_EQ(this->Top(), s);
    EXPECT_EQ(this->template Reread<typename Sec::Server>(Sec::Path()).Data()[0].name, "暂停前");
    EXPECT_FALSE(this->toasts->Shown(kSectionSaveFailed));

    // The file's folder is a plain file now: the write fails and says so.
    std::string blocked = Config::ProjectPath + "/blocked";
    // A file can't be the parent folder of another file, so writing blocked/list.json fails
    // without any need for special permissions.
    ASSERT_TRUE(eng::files::WriteFileAtomic(blocked, "x"));
    // The server's own path is redirected after loading, so the section holds valid records and
    // just the write goes wrong.
    DataManager::Inst().Find<typename Sec::Server>()->path = blocked + "/list.json";
    this->Leave(s);
    EXPECT_TRUE(this->toasts->Shown(kSectionSaveFailed));
}

// Adds helpers that put values into the fields and then run the step that follows a person's
// input, so that the fields' own limits take part in the tests.
class ItemSections : public ItemsTest {
public:
    template <class S>
    static void Type(EventEditor::UI_SliderInput* slider, const std::string& text) {
        // A failed ASSERT returns from this helper alone. The calling test goes on, though it is
        // marked as failed.
        ASSERT_NE(slider, nullptr);
        // Setting the text is not the whole input: TextChange is called after it, as when typing
        // ends.
        slider->SetText(text);
        slider->TextChange();
    }
    // Finds the entry by its text, so tests do not depend on the order of the choices. With equal
    // texts the first one wins.
    static void Choose(ui::ComboBox* c, const std::string& text) {
        ASSERT_NE(c, nullptr);
        for (size_t i = 0; i < c->items().size(); ++i)
            if (c->items()[i] == text) {
                c->ChooseByUser(static_cast<int>(i));
                return;
            }
        // A missing entry is reported by name and nothing is chosen; the test carries on from
        // there.
        ADD_FAILURE() << "no entry " << text;
    }
};

TEST_F(ItemSections, WeaponNumbersAreStoredAsTypedWithinTheirRanges) {
    WeaponListModel root;
    root.weapons = {Named<WeaponModel>(0, "剑")};
    Write(Config::WeaponPath(), root);
    Load();
    auto* s = Open<WeaponUIController>();
    auto* v = s->view();
    struct Case {
        const char* typed;
        int price;
    };
    // The price is held between 1 and 999999: 0 and -5 become 1, 1000000 becomes 999999, and 250
    // passes unchanged.
    for (const Case& c : {Case{"1", 1}, Case{"0", 1}, Case{"-5", 1}, Case{"1000000", 999999}, Case{"250", 250}}) {
        SCOPED_TRACE(c.typed);
        Type<WeaponUIController>(v->m_price, c.typed);
        // RefreshData copies the fields into the record; without it the check would read the
        // record as it was before the typing.
        s->RefreshData();
        EXPECT_EQ(s->records()[0].prince, c.price);
    }
    // The fields stand in the order of parm, from life at index 0 to luck at index 4. Unlike the
    // price, a weapon's bonuses may be negative.
    for (auto* stat : {v->m_life, v->m_attack, v->m_defend, v->m_agility, v->m_luck})
        Type<WeaponUIController>(stat, "-999");
    Type<WeaponUIController>(v->m_price, "1");
    Type<WeaponUIController>(v->m_variance, "150");
    Choose(v->m_distance, "1.2格");
    Leave(s);
    WeaponModel w = Reread<WeaponDataServer>(Config::WeaponPath()).Data()[0];
    EXPECT_EQ(w.parm, (std::vector<int>{-999, -999, -999, -999, -999}));
    EXPECT_EQ(w.prince, 1);
    // 150 was typed; the variance stops at 100.
    EXPECT_EQ(w.variance, 100);
    // The record stores a number for the chosen distance, not the text of the entry.
    EXPECT_EQ(w.distance, 2);
    EXPECT_EQ(w.ani, 0);  // kept: the project has no animation 0
}

TEST_F(ItemSections, AListWithoutASelectionKeepsTheRecordShown) {
    WeaponListModel root;
    root.weapons = {Named<WeaponModel>(0, "剑"), Named<WeaponModel>(1, "弓")};
    Write(Config::WeaponPath(), root);
    Load();
    auto* s = Open<WeaponUIController>();
    auto* v = s->view();
    Type<WeaponUIController>(v->m_attack, "7");
    v->m_list->SetSelectedIndex(-1);
    // With index -1 there is no row to show. The handler has to leave the current record and the
    // fields alone, or the 7 typed above would be lost.
    s->ClickItem();
    EXPECT_EQ(s->current(), 0);
    EXPECT_EQ(v->m_list->numItems(), 2);
    EXPECT_EQ(v->m_name->text(), "剑");
    Leave(s);
    // Index 1 of parm is the attack.
    EXPECT_EQ(Reread<WeaponDataServer>(Config::WeaponPath()).Data()[0].parm[1], 7);
}

TEST_F(ItemSections, AShortBonusListIsRepairedOnlyForTheRecordShown) {
    WeaponListModel weapons;
    weapons.weapons = {Named<WeaponModel>(0, "短"), Named<WeaponModel>(1, "也短")};
    // Three values instead of five. Both weapons are equally short, so the one difference between
    // them is that the first is shown.
    weapons.weapons[0].parm = {3, 4, 5};
    weapons.weapons[1].parm = {3, 4, 5};
    Write(Config::WeaponPath(), weapons);
    ArmorListModel armors;
    armors.armors = {Named<ArmorModel>(0, "帽"), Named<ArmorModel>(1, "戒指")};
    armors.armors[0].parm = {7, 7, 7};
    armors.armors[1].part = 4;
    Write(Config::ArmorPath(), armors);
    Load();

    auto* w = Open<WeaponUIController>();
    // The short list is replaced, not padded: 3, 4 and 5 are gone, life starts at 1 and the rest
    // at 0.
    EXPECT_EQ(w->view()->m_life->text(), "1");
    EXPECT_EQ(w->view()->m_attack->text(), "0");
    Leave(w);
    auto wd = Reread<WeaponDataServer>(Config::WeaponPath());
    EXPECT_EQ(wd.Data()[0].parm, (std::vector<int>{1, 0, 0, 0, 0}));
    // The whole file was written again, yet the record that was not shown keeps its three values.
    EXPECT_EQ(wd.Data()[1].parm, (std::vector<int>{3, 4, 5}));

    auto* a = Open<ArmorUIController>();
    EXPECT_EQ(a->view()->m_part->title(), "头部");
    // Setting the index does not by itself stand in for the tap, so ClickItem is called to show
    // the ring.
    a->view()->m_list->SetSelectedIndex(1);
    a->ClickItem();
    EXPECT_EQ(a->view()->m_part->title(), "饰品");
    Choose(a->view()->m_part, "身体");
    Leave(a);
    auto ad = Reread<ArmorDataServer>(Config::ArmorPath());
    EXPECT_EQ(ad.Data()[0].parm, (std::vector<int>{1, 0, 0, 0, 0}));
    // The ring opened as part 4, an accessory. Choosing the body stores 2.
    EXPECT_EQ(ad.Data()[1].part, 2);
}

TEST_F(ItemSections, ChoicesNamingARemovedRecordKeepTheirValue) {
    WeaponListModel weapons;
    weapons.weapons = {Named<WeaponModel>(0, "弓")};
    weapons.weapons[0].ani = 7;  // no such animation
    Write(Config::WeaponPath(), weapons);
    EnemyListModel enemies;
    enemies.enemies = {Named<EnemyModel>(0, "狼")};
    enemies.enemies[0].weaponid = 9;  // no such weapon
    enemies.enemies[0].gold = 30;
    Write(Config::EnemyPath(), enemies);
    Load();
    auto* w = Open<WeaponUIController>();
    // No entry matches id 7, so nothing is selected. That must not be written back as -1 when the
    // section saves.
    EXPECT_EQ(w->view()->m_ani->selectedIndex(), -1);
    Leave(w);
    EXPECT_EQ(Reread<WeaponDataServer>(Config::WeaponPath()).Data()[0].ani, 7);
    auto* e = Open<EnemyUIController>();
    EXPECT_EQ(e->view()->m_weapon->selectedIndex(), -1);
    // An edit of another field makes sure that the record really is written from the view while
    // its weapon is missing.
    Type<EnemyUIController>(e->view()->m_gold, "45");
    Leave(e);
    EnemyModel stored = Reread<EnemyDataServer>(Config::EnemyPath()).Data()[0];
    EXPECT_EQ(stored.weaponid, 9);
    EXPECT_EQ(stored.gold, 45);
}

// Puts two common events into the project, so that the drop-down of the goods section has entries
// beside "无".
class GoodsSection : public ItemSections {
public:
    void SetUp() override {
        ItemSections::SetUp();
        CommonEvListModel ce;
        for (int i = 0; i < 2; ++i) {
            CommonEvModel m;
            // The ids count up from the start of the common events: 回城 gets 10000 and 治疗 gets
            // 10001, the numbers the tests below use.
            m.id = Config::CommonEventStarID + i;
            m.name = i == 0 ? "回城" : "治疗";
            ce.CommonevList.push_back(std::move(m));
        }
        // Saved during SetUp because OpenWith loads the project, and the events have to be on disk
        // by then.
        ASSERT_TRUE(DataManager::SaveData(Config::CommonEvPath(), ce));
    }
    // Call it once the record is complete: it is written to the file, and the section then works
    // on what was loaded from there.
    GoodsUIController* OpenWith(const GoodsModel& g) {
        GoodsListModel root;
        root.goodslist = {g};
        Write(Config::GoodsPath(), root);
        Load();
        return Open<GoodsUIController>();
    }
};

TEST_F(GoodsSection, TheCommonEventChoiceStoresItsIdAndNoneStoresMinusOne) {
    GoodsModel g = Named<GoodsModel>(0, "药水");
    g.eventid = 10001;
    g.up = 2;
    auto* s = OpenWith(g);
    auto* v = s->view();
    // The stored value is an id, not a position: 10001 selects the second event.
    EXPECT_EQ(v->m_eventid->title(), "治疗");
    EXPECT_EQ(v->m_upType->title(), "攻击");
    EXPECT_TRUE(v->m_useupCheck->selected());
    Choose(v->m_eventid, "无");
    s->RefreshData();
    // "无" is stored as -1, which can't be mistaken for an event's id.
    EXPECT_EQ(s->records()[0].eventid, -1);
    Choose(v->m_eventid, "回城");
    Choose(v->m_upType, "幸运");
    v->m_useupCheck->SetSelected(false);
    Leave(s);
    GoodsModel stored = Reread<GoodsDataServer>(Config::GoodsPath()).Data()[0];
    // The three edits reach the file as numbers: 10000 for the event, 5 for luck, and 0 for the
    // cleared check box.
    EXPECT_EQ(stored.eventid, 10000);
    EXPECT_EQ(stored.up, 5);
    EXPECT_EQ(stored.useup, 0);
}

TEST_F(GoodsSection, AChoiceWithoutAnyValueResetsBothChoices) {
    GoodsModel g = Named<GoodsModel>(0, "药水");
    g.eventid = 10001;
    g.up = 3;
    g.upcount = 4;
    auto* s = OpenWith(g);
    // A common event that is gone still reads back its id: nothing changes.
    s->records()[0].eventid = 10009;
    s->RefreshView();
    // Nothing is selected for the missing event, but the choice still holds the value 10009, and
    // RefreshData reads that value, not the index.
    EXPECT_EQ(s->view()->m_eventid->selectedIndex(), -1);
    s->RefreshData();
    EXPECT_EQ(s->records()[0].eventid, 10009);
    EXPECT_EQ(s->records()[0].up, 3);
    // A choice that holds no value at all: both fall back to none.
    s->view()->m_upType->SetValue("");
    s->RefreshData();
    EXPECT_EQ(s->records()[0].up, 0);
    // The event choice still held 10009. It is reset together with the other one, while the count
    // next to them keeps its 4.
    EXPECT_EQ(s->records()[0].eventid, -1);
    EXPECT_EQ(s->records()[0].upcount, 4);
}

TEST_F(GoodsSection, AChosenSoundAndIconGoIntoTheRecordAtOnceAndIntoTheFile) {
    GoodsModel g = Named<GoodsModel>(0, "药水");
    g.audio = "old.wav";
    g.icon = 3;
    auto* s = OpenWith(g);
    auto* v = s->view();
    EXPECT_EQ(v->m_audio->title(), "old.wav");

    v->m_audio->FireClick(false);
    Step(8);
    // The handle is set when the picker initialises, so this also proves that the click opened
    // one.
    ASSERT_TRUE(FakePicker::last);
    // Casting a pointer to the any gives null for another type instead of throwing, so a wrong
    // request fails the assert below.
    const auto* info = std::any_cast<SelectFile::Info>(&FakePicker::request);
    ASSERT_NE(info, nullptr);
    // The picker has to start in the folder of sound effects, with the current sound marked.
    EXPECT_EQ(info->rootpath, Config::AudioEffLibFolder());
    EXPECT_EQ(info->selectpath, "old.wav");
    // Closed without a choice: nothing changes.
    FakePicker::last->Answer({});
    Step(8);
    EXPECT_EQ(s->records()[0].audio, "old.wav");
    // The first picker has closed, so another is opened; last then refers to the new one.
    v->m_audio->FireClick(false);
    Step(8);
    FakePicker::last->Answer(std::string("drink.wav"));
    Step(8);
    ASSERT_EQ(Top(), s);
    // The record changes as soon as the picker answers, before the section is left or saved.
    EXPECT_EQ(s->records()[0].audio, "drink.wav");
    EXPECT_EQ(v->m_audio->title(), "drink.wav");

    // A point inside the icon image is tapped, so the touch has to find its own way to the loader.
    eng::Vec2 icon = v->m_loader->LocalToGlobal({60, 60});
    Tap(icon.x, icon.y);
    Step(8);
    ASSERT_NE(Top(), s);
    // Guards the next line, where the cast by value would throw on another type. The request for
    // an icon is the plain icon number.
    ASSERT_NE(std::any_cast<int>(&FakePicker::request), nullptr);
    EXPECT_EQ(std::any_cast<int>(FakePicker::request), 3);
    FakePicker::last->Answer(17);
    Step(8);
    EXPECT_EQ(s->records()[0].icon, 17);
    Leave(s);
    GoodsModel stored = Reread<GoodsDataServer>(Config::GoodsPath()).Data()[0];
    EXPECT_EQ(stored.audio, "drink.wav");
    EXPECT_EQ(stored.icon, 17);
}

// Helpers for enemies, whose drops refer to goods, weapons and armors by kind and id.
class EnemySection : public ItemSections {
public:
    // Writes all four lists, since an enemy's choices and drop titles are built from the other
    // three. The counts decide how many records each kind offers, with ids from 0.
    EnemyUIController* OpenWith(const std::vector<EnemyModel>& list, int goods = 1, int weapons = 1, int armors = 0,
                                bool noWeapons = false) {
        GoodsListModel g;
        for (int i = 0; i < goods; ++i) g.goodslist.push_back(Named<GoodsModel>(i, i == 0 ? "药水" : "草药"));
        Write(Config::GoodsPath(), g);
        WeaponListModel w;
        for (int i = 0; i < weapons; ++i) w.weapons.push_back(Named<WeaponModel>(i, i == 0 ? "铁剑" : "长枪"));
        Write(Config::WeaponPath(), w);
        ArmorListModel a;
        for (int i = 0; i < armors; ++i) a.armors.push_back(Named<ArmorModel>(i, "皮甲"));
        Write(Config::ArmorPath(), a);
        EnemyListModel e;
        e.enemies = list;
        Write(Config::EnemyPath(), e);
        Load();
        // Cleared after Load and before Open: loading would put a record back into an empty list,
        // and the section has to find none when it opens.
        if (noWeapons) SingleData::weapons->clear();
        return Open<EnemyUIController>();
    }
    // The pop-up is a child of the current screen, not a state of its own on the stack. Null means
    // that none is open, which the tests use to check that it has closed.
    static DropStuffUIController* FindPop() {
        for (auto* c : State1_0::StateManager::Instance()->CurState()->children())
            if (auto* d = dynamic_cast<DropStuffUIController*>(c)) return d;
        return nullptr;
    }
    static EventEditor::UI_CanEquiIten* Row(DropStuffUIController* p, int i) {
        return dynamic_cast<EventEditor::UI_CanEquiIten*>(p->view()->m_list->GetRowAt(i));
    }
};

TEST_F(EnemySection, ANewEnemyIsRepairedAndStoresOneForEveryStat) {
    auto* s = OpenWith({Named<EnemyModel>(0, "狼")});
    auto* v = s->view();
    v->m_addbtn->FireClick(false);
    // Adding leaves the first enemy on show, so the new one is selected here; it is repaired when
    // it is shown.
    v->m_list->SetSelectedIndex(1);
    s->ClickItem();
    const EnemyModel& m = s->records()[1];
    EXPECT_EQ(m.parm, (std::vector<int>{1, 0, 0, 0, 0}));
    ASSERT_EQ(m.dropItems.size(), 2u);
    EXPECT_EQ(m.dropItems[0].kind, 0);
    // Kind 0 with id -1 stands for no drop, and the buttons show it as "无".
    EXPECT_EQ(m.dropItems[0].id, -1);
    // The repaired record holds 0 for four of the stats, but the fields do not go below 1 and so
    // show 1.
    for (auto* stat : {v->m_life, v->m_attack, v->m_defend, v->m_agility, v->m_luck}) EXPECT_EQ(stat->text(), "1");
    EXPECT_EQ(v->m_drop1->title(), "无");
    EXPECT_EQ(v->m_drop2->title(), "无");
    Leave(s);
    EnemyModel stored = Reread<EnemyDataServer>(Config::EnemyPath()).Data()[1];
    // Leaving copies the fields into the record, so the zeros of the repair reach the file as
    // ones.
    EXPECT_EQ(stored.parm, (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(EnemySection, DropsAreChosenInThePopUpAndWrittenAtOnce) {
    EnemyModel wolf = Named<EnemyModel>(0, "狼");
    wolf.dropItems = {DropModel{1, 0, 10}, DropModel{1, 5, 7}};  // the second names a removed goods record
    auto* s = OpenWith({wolf}, 1, 2, 0);
    auto* v = s->view();
    // The title is the record's name followed by 1/denominator, so a denominator of 10 reads 1/10.
    EXPECT_EQ(v->m_drop1->title(), "药水1/10");
    // With goods record 5 gone there is no name to show, and the chance stands alone.
    EXPECT_EQ(v->m_drop2->title(), "1/7");

    struct Case {
        const char* what;
        int row;          // the kind chosen
        const char* pick; // the record chosen in that row ("" keeps it)
        const char* chance;
        // Kind, id and denominator, in this order.
        DropModel stored;
        const char* shown;
    };
    // The cases run one after another on the same slot, so each starts from what the previous one
    // stored. For nothing, the typed 5 is dropped and 0 is stored; for goods, the typed 0 is
    // raised to 1.
    const Case cases[] = {
        {"nothing", 0, "", "5", {0, -1, 0}, "无"},
        {"a weapon once in a thousand", 2, "长枪", "1000", {2, 1, 1000}, "长枪1/1000"},
        {"goods, the chance clamped", 1, "药水", "0", {1, 0, 1}, "药水1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v->m_drop1->FireClick(false);
        Step(4);
        DropStuffUIController* p = FindPop();
        ASSERT_NE(p, nullptr);
        Step(1);
        // The selected row decides the kind, so it is set along with the choice inside that row.
        p->view()->m_list->SetSelectedIndex(c.row);
        if (*c.pick) Choose(Row(p, c.row)->m_weapondrop, c.pick);
        Type<DropStuffUIController>(p->view()->m_probability, c.chance);
        p->view()->m_confirm->FireClick(false);
        Step(4);
        EXPECT_EQ(FindPop(), nullptr);
        const DropModel& d = s->records()[0].dropItems[0];
        EXPECT_EQ(d.kind, c.stored.kind);
        EXPECT_EQ(d.id, c.stored.id);
        EXPECT_EQ(d.denominator, c.stored.denominator);
        // The button's title changes on confirming, without the enemy being selected again.
        EXPECT_EQ(v->m_drop1->title(), c.shown);
    }
    // The second slot is untouched throughout.
    EXPECT_EQ(s->records()[0].dropItems[1].id, 5);
    Leave(s);
    EnemyModel stored = Reread<EnemyDataServer>(Config::EnemyPath()).Data()[0];
    EXPECT_EQ(stored.dropItems[0].kind, 1);
    EXPECT_EQ(stored.dropItems[0].denominator, 1);
}

TEST_F(EnemySection, AKindWithoutRecordsOrAClosedPopUpChangesNoDrop) {
    EnemyModel wolf = Named<EnemyModel>(0, "狼");
    wolf.dropItems = {DropModel{1, 0, 10}, DropModel{}};
    // A list read from a file always has a record; here the weapons are gone.
    auto* s = OpenWith({wolf}, 1, 0, 1, true);
    auto* v = s->view();
    v->m_drop1->FireClick(false);
    Step(4);
    DropStuffUIController* p = FindPop();
    ASSERT_NE(p, nullptr);
    // The pop-up opens on the drop: its kind's row and chance.
    EXPECT_EQ(p->view()->m_list->selectedIndex(), 1);
    EXPECT_EQ(p->view()->m_probability->text(), "10");
    EXPECT_EQ(Row(p, 1)->m_weapondrop->title(), "药水");
    // Row 0 stands for no drop, so it has no record to choose and hides its drop-down.
    EXPECT_FALSE(Row(p, 0)->m_weapondrop->visible());
    EXPECT_EQ(Row(p, 3)->m_title->text(), "防具");
    p->view()->m_list->SetSelectedIndex(2);  // no weapons in the project

    p->view()->m_confirm->FireClick(false);
    Step(4);
    // The weapon row has nothing to offer, so confirming brings up a message instead of storing a
    // drop without a record.
    EXPECT_EQ(qtest::DialogCapture::OpenMessage(), DropStuffUIController::kNoRecords);
    qtest::DialogCapture::Confirm();
    Step(2);
    // The refused choice leaves the goods drop and its chance of 1/10 as they were.
    EXPECT_EQ(s->records()[0].dropItems[0].kind, 1);
    EXPECT_EQ(s->records()[0].dropItems[0].denominator, 10);

    v->m_drop1->FireClick(false);
    Step(4);
    p = FindPop();
    ASSERT_NE(p, nullptr);
    p->view()->m_list->SetSelectedIndex(0);
    // A touch on the background closes the pop-up as a cancel: the row for no drop was selected,
    // but it is not stored.
    p->ClickFixBG();
    Step(4);
    EXPECT_EQ(FindPop(), nullptr);
    EXPECT_EQ(s->records()[0].dropItems[0].kind, 1);
    EXPECT_EQ(v->m_drop1->title(), "药水1/10");
}

TEST_F(ItemSections, TheSectionListReplacesTheSectionAndWritesTheOneLeft) {
    WeaponListModel root;
    root.weapons = {Named<WeaponModel>(0, "剑")};
    Write(Config::WeaponPath(), root);
    Load();
    auto* w = Open<WeaponUIController>();
    // The handle becomes false once the screen is destroyed. It is what the test asks later, when
    // w itself may no longer be used.
    eng::Handle<WeaponUIController> alive(w);
    auto* bar = w->view()->m_top;
    Type<WeaponUIController>(w->view()->m_attack, "12");
    // The own section: the bar closes, nothing else.
    eng::Vec2 open = bar->m_n58->LocalToGlobal({36, 36});
    Tap(open.x, open.y);
    Step(2);
    // Page 1 of m_c1 is the opened bar with the section list, and page 0 is the closed one.
    ASSERT_EQ(bar->m_c1->selectedIndex(), 1);
    // Rows are 88 high, so this is the middle of row 6, the weapons. The armors are row 7.
    eng::Vec2 own = bar->m_moreList->LocalToGlobal({360, 6 * 88 + 44});
    Tap(own.x, own.y);
    Step(6);
    EXPECT_EQ(Top(), w);
    EXPECT_EQ(bar->m_c1->selectedIndex(), 0);
    // The armors: the weapons are written, the armor section takes the place.
    Tap(open.x, open.y);
    Step(2);
    eng::Vec2 armor = bar->m_moreList->LocalToGlobal({360, 7 * 88 + 44});
    Tap(armor.x, armor.y);
    Step(8);
    // The weapon screen is gone, not merely covered, so w and bar must not be touched from here
    // on.
    EXPECT_FALSE(alive);
    auto* a = dynamic_cast<ArmorUIController*>(Top());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title(), "防具");
    // The attack of 12 was typed but not saved before the switch, so the switch itself has to
    // write the weapons.
    EXPECT_EQ(Reread<WeaponDataServer>(Config::WeaponPath()).Data()[0].parm[1], 12);
    // Back from there goes to what was under the weapons.
    Leave(a);
    // The armor section took the weapons' place on the stack instead of going on top, so one step
    // back reaches the home screen.
    EXPECT_EQ(Top(), home);
}

}  // namespace
