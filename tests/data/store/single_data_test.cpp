// The global project store: loading a project, the lists shared with the
// servers, lookups and names, the combo fillers and the hero's rules.
#include <gtest/gtest.h>

#include <climits>

#include "data/project_fixture.h"
#include "data/servers/archive_servers.h"
#include "data/servers/database_servers.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/servers/system_servers.h"

namespace {

// Works on process-wide state: SingleData's lists are static and the servers live in the
// DataManager singleton. A test therefore starts by loading a project, mostly through LoadFixture,
// and sees its own edits until the next load or reset.
class StoreTest : public qtest::ProjectTest {
protected:
    // Compares addresses, not contents. An equal copy would pass a content check, yet edits made
    // through the store would then miss the server that writes the file. S has to be named by the
    // caller, while T follows from the list.
    template <class S, class T>
    static void ExpectShared(const ListPtr<T>& list) {
        S* server = DataManager::Inst().Find<S>();
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(list.get(), &server->Data());
    }
    // A running game on the fixture with the given hero.
    ActorModel* StartGame(int roleId) {
        // The archive comes first because ChangeArctor records the hero in it: archve->roleID is
        // what the tests read back after a change.
        SingleData::OpenArchive("");
        return SingleData::ChangeArctor(roleId);
    }
};

TEST_F(StoreTest, LoadSharesEveryListWithItsServer) {
    LoadFixture();
    ExpectShared<CommonEvDataServer>(SingleData::comeves);
    ExpectShared<GoodsDataServer>(SingleData::items);
    ExpectShared<ArmorDataServer>(SingleData::armors);
    ExpectShared<WeaponDataServer>(SingleData::weapons);
    ExpectShared<CareerDataServer>(SingleData::careers);
    ExpectShared<EnemyDataServer>(SingleData::enemys);
    ExpectShared<RoleDataServer>(SingleData::roles);
    ExpectShared<TilesetDataServer>(SingleData::tilesets);
    ExpectShared<AnimaDataServer>(SingleData::animations);
    auto* sys = DataManager::Inst().Find<SystemDataServer>();
    ASSERT_NE(sys, nullptr);
    // Three store pointers lead to one server. The switch and variable lists are members of the
    // system record, so saving SystemDataServer also writes edits made to them.
    EXPECT_EQ(SingleData::system.get(), &sys->Data());
    EXPECT_EQ(SingleData::switches.get(), &sys->Data().Switches);
    EXPECT_EQ(SingleData::variables.get(), &sys->Data().Variables);
    EXPECT_NE(DataManager::Inst().Find<MapInfoDataServer>(), nullptr);
    EXPECT_NE(DataManager::Inst().Find<SaveDataServer>(), nullptr);

    EXPECT_EQ(SingleData::roles->size(), 3u);
    EXPECT_EQ((*SingleData::roles)[2].equips.size(), 5u);  // repaired on load
    EXPECT_EQ((*SingleData::switches)[0], "门开");
    EXPECT_EQ((*SingleData::items)[0].name, "药草");
}

TEST_F(StoreTest, EditsThroughTheStoreAreSavedByTheServers) {
    LoadFixture();
    (*SingleData::weapons)[1].name = "战斧";
    (*SingleData::switches)[1] = "宝箱";
    // The last common event is the one with id 10000, which is how it is looked up after the
    // reload below.
    SingleData::comeves->back().name = "回复";
    EXPECT_TRUE(DataManager::Inst().Save<WeaponDataServer>());
    EXPECT_TRUE(DataManager::Inst().Save<SystemDataServer>());
    EXPECT_TRUE(DataManager::Inst().Save<CommonEvDataServer>());
    // Both the store and the manager are reset, so the names checked below come from the files the
    // three saves wrote and not from records still in memory.
    SingleData::ResetForTest();
    DataManager::Inst().ResetForTest();
    ASSERT_TRUE(SingleData::Load().ok);
    EXPECT_EQ((*SingleData::weapons)[1].name, "战斧");
    EXPECT_EQ((*SingleData::switches)[1], "宝箱");
    EXPECT_EQ(SingleData::GetComName(10000), "回复");
}

TEST_F(StoreTest, ADamagedFileLeavesTheOpenProjectAsItWas) {
    LoadFixture();
    // These copies share ownership of the open lists. The checks after the failed load can then
    // compare pointers, which tells "left alone" from "replaced by an equal list".
    const auto items = SingleData::items;
    const auto system = SingleData::system;
    auto* goodsServer = DataManager::Inst().Find<GoodsDataServer>();
    auto* systemServer = DataManager::Inst().Find<SystemDataServer>();
    (*items)[0].name = "unsaved edit";

    // Another project with a readable system file but a truncated careers file.
    Config::ProjectPath = Config::RootPath() + "Other";
    CopyFixture();
    // This file is readable and carries a new name. A load that published records as it went would
    // already show "Other" when the careers file fails, and the GameName check below would catch
    // it.
    Write(Config::SystemPath(), R"({"GameName":"Other"})");
    Write(Config::CareerPath(), R"({"careers":[{"id":0,"name":"x","param":[[1,2)");
    ProjectLoadResult r = SingleData::Load();
    EXPECT_FALSE(r.ok);
    // The result names the file relative to the project and repeats that path in the message for
    // the user, while the decoder's own detail goes into error.
    EXPECT_EQ(r.file, "data/careers.json");
    EXPECT_EQ(r.message, "数据文件损坏: data/careers.json");
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(SingleData::items, items);
    EXPECT_EQ(SingleData::system, system);
    EXPECT_EQ(SingleData::system->GameName, "Fixture");
    // The edit exists in memory alone. Restoring the old project by reading its files again would
    // bring back the stored name, so this shows the failed load left the records untouched.
    EXPECT_EQ((*SingleData::items)[0].name, "unsaved edit");
    EXPECT_EQ(DataManager::Inst().Find<GoodsDataServer>(), goodsServer);
    EXPECT_EQ(DataManager::Inst().Find<SystemDataServer>(), systemServer);

    // The save captions are part of the load too.
    Write(Config::CareerPath(), R"({"careers":[]})");
    Write(Config::SavePath(), R"({"timelist":["空",)");
    r = SingleData::Load();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.file, "save/save.json");
    EXPECT_EQ(SingleData::system->GameName, "Fixture");

    // A missing captions file is accepted where a damaged one is refused. With it gone nothing
    // unreadable is left, and the same load now replaces the open project.
    std::filesystem::remove(Config::SavePath());
    ASSERT_TRUE(SingleData::Load().ok);
    EXPECT_EQ(SingleData::system->GameName, "Other");
}

TEST_F(StoreTest, AReplacedServerLeavesNoDanglingList) {
    LoadFixture();
    // A second owner of the list. Without shared ownership, replacing the server would free the
    // vector under this pointer.
    ListPtr<GoodsModel> held = SingleData::items;
    DataManager::Inst().Init<GoodsDataServer>(Config::GoodsPath());
    DataManager::Inst().Init<GoodsDataServer>(Config::GoodsPath());
    // The old list stays alive for whoever holds it (checked by the sanitizer).
    EXPECT_EQ((*held)[1].name, "Ether");
    // Writes as well as reads: the fixture has two items, so the old list grows to three although
    // its server has been replaced twice.
    held->push_back(GoodsModel{});
    EXPECT_EQ(held->size(), 3u);
}

TEST_F(StoreTest, GameLoadsFromThePackageAssetsWithRecordsAsStored) {
    // A game reads its data straight from the assets folder, so the fixture is copied there and
    // ProjectPath is cleared further down. The name "Fixture" can then come from the package
    // alone.
    std::filesystem::copy(qtest::FixturePath("data/project"), assets_, std::filesystem::copy_options::recursive);
    Write(assets_ + "/data/weapons.json", R"({"weapons":[{"id":0,"name":"Stick","parm":[]}]})");
    Config::isGame = true;
    Config::ProjectPath.clear();
    ProjectLoadResult r = SingleData::Load();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(SingleData::system->GameName, "Fixture");
    ASSERT_EQ(SingleData::weapons->size(), 1u);
    EXPECT_TRUE((*SingleData::weapons)[0].parm.empty());  // the game reads it as stored
    EXPECT_EQ((*SingleData::roles)[2].equips.size(), 5u);  // load repairs run in a game too
    ActorModel* a = StartGame(0);
    ASSERT_NE(a, nullptr);
    // Weapon 0 is worn even though its modifier list is empty. The second attribute below is
    // therefore the bare curve value 10, where the normal sword makes it 13 (10 + 3).
    EXPECT_EQ(a->equis[0], 0);
    // Career 0 at level 0 plus the cap; the weapon's missing modifiers read 0.
    EXPECT_EQ(SingleData::property(), (std::array<int, 5>{105, 10, 9, 5, 3}));
}

TEST_F(StoreTest, NamesAndTheirFallbacks) {
    LoadFixture();
    struct Case {
        std::string got, expected;
    };
    // The fallback depends on the lookup, not just on the id. Unknown weapons, armors and roles
    // read "无", while unknown goods, common events and map events read as empty text. Role 8 gives
    // "无" from GetRoleName but "当前角色" from GetPRoleName. Event ids -1 and 0 have fixed names that
    // need no map.
    const Case cases[] = {
        {SingleData::GetWeaponName(-1), "无"},     {SingleData::GetWeaponName(1), "Axe"},
        {SingleData::GetWeaponName(17), "无"},     {SingleData::GetArmorName(-1), "无"},
        {SingleData::GetArmorName(2), "Boots"},    {SingleData::GetGoodName(9), ""},
        {SingleData::GetGoodName(1), "Ether"},     {SingleData::GetComName(10000), "Heal"},
        {SingleData::GetComName(0), ""},           {SingleData::GetRoleName(1), "Lina"},
        {SingleData::GetRoleName(8), "无"},        {SingleData::GetPRoleName(8), "当前角色"},
        {SingleData::GetEnemyName(0), "Slime"},    {SingleData::GetEnemyName(-1), "普通事件"},
        {SingleData::GetEventName(-1), "本事件"},  {SingleData::GetEventName(0), "主角"},
        {SingleData::GetEventName(-5), ""},        {SingleData::GetEventName(1), ""},  // no map open
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    auto& map = DataManager::Inst().Init<EventDataServer>(Config::DataLibFolder() + "map0.json");
    // Event ids above 0 resolve once a map's server is handed to the store. Event 1 had no name
    // before this call; now 2 is found, and 3, which the map does not have, still gives empty
    // text.
    SingleData::SetEvents(map);
    EXPECT_EQ(SingleData::GetEventName(2), "Elder");
    EXPECT_EQ(SingleData::GetEventName(3), "");
}

TEST_F(StoreTest, LookupsAndPrices) {
    LoadFixture();
    // The first argument picks the list: 0 goods, 1 weapons, 2 armors, and 3 is no kind, which
    // gives null. The result points at the record in the list itself, seen through its ItemModel
    // base, hence the cast for the address comparison.
    EXPECT_EQ(SingleData::GetItemInfo(0, 1), static_cast<ItemModel*>(&(*SingleData::items)[1]));
    EXPECT_EQ(SingleData::GetItemInfo(2, 0)->name, "Cap");
    EXPECT_EQ(SingleData::GetItemInfo(3, 0), nullptr);
    // The last argument overrides the price. With -1 the item's own price of 150 is used, with 50
    // the result is 50. An unknown item or kind costs 0.
    EXPECT_EQ(SingleData::GetPrince(1, 3, -1), 150);
    EXPECT_EQ(SingleData::GetPrince(1, 3, 50), 50);
    EXPECT_EQ(SingleData::GetPrince(1, 99, -1), 0);  // a missing item
    EXPECT_EQ(SingleData::GetPrince(7, 0, -1), 0);
    EXPECT_EQ(SingleData::GetCareer(1)->name, "Mage");
    EXPECT_EQ(SingleData::GetAnimation(5), nullptr);
}

TEST_F(StoreTest, ComboFillers) {
    LoadFixture();
    auto& map = DataManager::Inst().Init<EventDataServer>(Config::DataLibFolder() + "map0.json");
    SingleData::SetEvents(map);
    // Texts and values are parallel lists: row i shows texts[i] and stands for the id in
    // values[i]. True adds the "本事件" row with id -1 in front, so a row's position is not its id.
    ComboFill ev = SingleData::InitEventDropBox(true);
    EXPECT_EQ(ev.texts, (std::vector<std::string>{"本事件", "主角", "Door", "Elder"}));
    EXPECT_EQ(ev.values, (std::vector<std::string>{"-1", "0", "1", "2"}));
    EXPECT_EQ(SingleData::InitEventDropBox(false).texts.front(), "主角");

    // The flag adds the "无" row with id -1, and the second argument filters by career. Career -1
    // means no filter, which is why the next call without the flag returns the full four weapons.
    ComboFill w = SingleData::InitWeaponDropBox(true, 0);  // career 0 may wear weapons 0 and 1
    EXPECT_EQ(w.texts, (std::vector<std::string>{"无", "木剑", "Axe"}));
    EXPECT_EQ(w.values, (std::vector<std::string>{"-1", "0", "1"}));
    EXPECT_EQ(SingleData::InitWeaponDropBox(false, -1).texts.size(), 4u);
    // For armors the first argument is the part, with -1 for any part. Career 0 gets Cap and Mail
    // but not Boots, and a part with nothing to wear gives an empty list.
    EXPECT_EQ(SingleData::InitArmorDropBox(2, false, -1).texts, std::vector<std::string>{"Mail"});
    EXPECT_EQ(SingleData::InitArmorDropBox(-1, true, 0).texts, (std::vector<std::string>{"无", "Cap", "Mail"}));
    EXPECT_EQ(SingleData::InitArmorDropBox(3, false, 0).texts.size(), 0u);
    EXPECT_EQ(SingleData::InitTilesetDropBox().texts, std::vector<std::string>{"01:Grass"});
    EXPECT_EQ(SingleData::InitPRoleDropBox().values.front(), "-1");
    EXPECT_EQ(SingleData::InitPRoleDropBox().texts.front(), "当前角色");
    EXPECT_EQ(SingleData::InitEnemyDropBox().texts, (std::vector<std::string>{"普通事件", "Slime"}));
    // The value is the event's own id, 10000, not its place in the list, so a stored choice does
    // not depend on the row order.
    EXPECT_EQ(SingleData::InitComDropBox(true).values, (std::vector<std::string>{"-1", "10000"}));
    EXPECT_EQ(SingleData::InitCareerDropBox().texts, (std::vector<std::string>{"战士", "Mage"}));
    EXPECT_EQ(SingleData::InitGoodsDropBox(false).values, (std::vector<std::string>{"0", "1"}));
    // Three roles plus the leading row. Role 2 is listed although its career is missing; that is
    // refused later, when an actor is made from it.
    EXPECT_EQ(SingleData::InitRoleDropBox(true).texts.size(), 4u);
    EXPECT_EQ(SingleData::InitAniDropBox(false).texts, std::vector<std::string>{"Hit"});
}

TEST_F(StoreTest, EquipmentRules) {
    LoadFixture();
    // Arguments are career, item id and part, where part 0 means a weapon. Id 1 is the Axe at part
    // 0 but the Mail at part 1. Career 0 may wear the Mail, yet its part is 2, so the second call
    // is refused.
    EXPECT_TRUE(SingleData::IsCanEqui(0, 1, 0));
    EXPECT_FALSE(SingleData::IsCanEqui(0, 1, 1));
    EXPECT_FALSE(SingleData::IsCanEqui(-1, 0, 0));
    // Not push_back(CareerModel{}): GCC 12 at -O3 takes the temporary's strings for uninitialised.
    while (SingleData::careers->size() < 5) SingleData::careers->emplace_back();
    // The list now holds five careers, at indexes 0 to 4, so 5 is the first index past its end.
    EXPECT_FALSE(SingleData::IsCanEqui(5, 2, 0));
}

TEST_F(StoreTest, NewActorsStartFromTheirRoleAndCareer) {
    LoadFixture();
    SingleData::OpenArchive("");
    ActorModel* a = SingleData::GetActor(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->exp, 0);
    // A new actor starts with the bare curve value, 100 at level 0. The cap's +5 is not counted
    // here, whereas a level change refills to 105.
    EXPECT_EQ(a->hp, 100);
    EXPECT_EQ(a->equis, (std::vector<int>{0, 0, -1, -1, -1}));
    EXPECT_EQ(a->plus, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(SingleData::GetActor(0), a);  // made once

    RoleModel r;
    r.id = 5;
    r.careerid = 0;
    r.slevel = 4;
    r.equips = {{0, 3}};  // weapon 3 is not allowed for career 0
    // Goes in at index 3 with id 5, so GetActor(5) finds it by id and not by position. Its HP of
    // 140 is 100 + 10 * 4 for start level 4.
    SingleData::roles->push_back(r);
    ActorModel* b = SingleData::GetActor(5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->exp, 183);  // the total of shown level 5
    EXPECT_EQ(b->hp, 140);
    // The refused weapon leaves -1 in its slot. The list keeps the role's single slot because the
    // repair to five slots runs on load and this role was added afterwards.
    EXPECT_EQ(b->equis, std::vector<int>{-1});
    EXPECT_EQ(SingleData::GetActor(2), nullptr);  // its career is missing
    EXPECT_EQ(SingleData::GetActor(9), nullptr);
}

TEST_F(StoreTest, ChangingToARoleWithoutACareerChangesNothing) {
    LoadFixture();
    ActorModel* a = StartGame(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SingleData::archve->roleID, 0);
    EXPECT_EQ(SingleData::ChangeArctor(2), nullptr);
    EXPECT_EQ(toasts, std::vector<std::string>{"角色职业不能为空"});
    EXPECT_EQ(SingleData::ChangeArctor(9), nullptr);  // no such role: no toast either
    EXPECT_EQ(toasts.size(), 1u);
    // Neither refusal touched the archive, so role(), career() and actor() still answer for role
    // 0.
    EXPECT_EQ(SingleData::archve->roleID, 0);
    EXPECT_EQ(SingleData::role()->id, 0);
    EXPECT_EQ(SingleData::career()->id, 0);
    EXPECT_EQ(SingleData::actor(), a);

    // Unlike the unknown id 9, -1 is a valid request for no hero: it also returns null, but it is
    // stored, and the hero functions below then do nothing.
    EXPECT_EQ(SingleData::ChangeArctor(-1), nullptr);
    EXPECT_EQ(SingleData::archve->roleID, -1);
    EXPECT_EQ(SingleData::role(), nullptr);
    EXPECT_FALSE(SingleData::AddExp(10));  // no hero: nothing happens
    EXPECT_FALSE(SingleData::AddLv(1));
    EXPECT_EQ(SingleData::property(), (std::array<int, 5>{}));
}

TEST_F(StoreTest, ExperienceMovesTheLevelOneThresholdEarly) {
    LoadFixture();
    ActorModel* a = StartGame(0);  // exps 10,10,10, top level 98
    ASSERT_NE(a, nullptr);
    // Thresholds 0 (level 1) and 10 (level 2) are passed, 38 is not: the
    // upward test uses the total of the level the hero already shows.
    EXPECT_TRUE(SingleData::AddExp(15));
    EXPECT_EQ(a->level, 2);
    EXPECT_EQ(a->exp, 15);
    EXPECT_EQ(a->hp, 105 + 20);  // full HP at the new level (curve 100 + 10L, the cap +5)
    // The result says whether the level moved, not whether the experience did: the total drops
    // from 15 to 5 and the call returns false. The level gained by passing 10 is not taken back at
    // 5.
    EXPECT_FALSE(SingleData::AddExp(-10));  // 5 is not below the threshold 0
    EXPECT_EQ(a->level, 2);
    EXPECT_EQ(a->exp, 5);
    // The level stops at 0, but the total is kept below zero as it is.
    EXPECT_TRUE(SingleData::AddExp(-10));  // -5 is below 0 at levels 1 and 0
    EXPECT_EQ(a->level, 0);
    EXPECT_EQ(a->exp, -5);
}

TEST_F(StoreTest, ExperienceSaturatesAndStopsAtTheTopLevel) {
    LoadFixture();
    ActorModel* a = StartGame(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(SingleData::AddExp(INT_MAX));
    EXPECT_EQ(a->exp, INT_MAX);
    EXPECT_EQ(a->level, 98);
    // A plain int sum would overflow here. The total is held at INT_MAX, and the result is false
    // because the level already stands at 98.
    EXPECT_FALSE(SingleData::AddExp(INT_MAX));
    EXPECT_EQ(a->exp, INT_MAX);
    // Five above the minimum, so adding INT_MIN would pass the lower end. The total is held at
    // INT_MIN and the level at 0.
    a->exp = INT_MIN + 5;
    SingleData::AddExp(INT_MIN);
    EXPECT_EQ(a->exp, INT_MIN);
    EXPECT_EQ(a->level, 0);
}

TEST_F(StoreTest, LevelChangesAndLevelsPastTheCurve) {
    LoadFixture();
    ActorModel* a = StartGame(0);
    ASSERT_NE(a, nullptr);
    a->level = 1;
    a->exp = 77;
    a->hp = 3;
    // From level 1, three down would be -2, so the level is held at 0. The experience is set to
    // that level's total, dropping the 77, and HP is refilled to 100 + 5 from the cap.
    EXPECT_TRUE(SingleData::AddLv(-3));
    EXPECT_EQ(a->level, 0);
    EXPECT_EQ(a->exp, 0);
    EXPECT_EQ(a->hp, 105);
    a->exp = 50;
    a->hp = 1;
    // Zero levels is not a no-op: the result is false, but experience goes back to the level's
    // total and HP is refilled.
    EXPECT_FALSE(SingleData::AddLv(0));
    EXPECT_EQ(a->exp, 0);
    EXPECT_EQ(a->hp, 105);
    // AddLv goes past the top level of 98 at which AddExp stops.
    EXPECT_TRUE(SingleData::AddLv(200));
    EXPECT_EQ(a->level, 200);
    EXPECT_EQ(a->exp, CareerModel::ExpForLevel({10, 10, 10}, 200));
    // Level 200 reads the curves' last entries (level 99's).
    EXPECT_EQ(SingleData::property(), (std::array<int, 5>{100 + 980 + 5, 10 + 196 + 3, 8 + 196 + 1, 5 + 98, 3 + 98}));
    EXPECT_TRUE(SingleData::AddLv(INT_MAX));
    // 200 + INT_MAX is held at INT_MAX. HP stays at 100 + 980 + 5 = 1085, as at level 200, because
    // both read the last curve entry.
    EXPECT_EQ(a->level, INT_MAX);
    EXPECT_EQ(SingleData::property()[0], 1085);
}

TEST_F(StoreTest, AttributesOfAnotherActorUseItsOwnLevelAndEquipment) {
    LoadFixture();
    StartGame(0);
    ActorModel* other = SingleData::GetActor(1);  // Mage, start level 4
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->level, 4);
    const CareerModel* mage = SingleData::GetCareer(1);
    // Curves at level 4 plus the bow (weapon 3, allowed for the Mage).
    EXPECT_EQ(SingleData::GetActAttr(other, mage), (std::array<int, 5>{84, 9 + 6, 8, 10 + 2, 8 + 1}));
    // Both lists are shorter than five. The missing plus entries count as 0, so the +1 reaches HP
    // and attack alone. Slot 0 is -1, which takes the bow's bonus out again: attack is 9 + 1 = 10
    // instead of 15.
    other->plus = {1, 1};
    other->equis = {-1, 1, 2, 77};  // mail and boots; an unknown armor adds nothing
    EXPECT_EQ(SingleData::GetActAttr(other, mage), (std::array<int, 5>{84 + 1 + 10, 9 + 1, 8 + 4 + 1, 10 - 1 + 1, 8}));
    EXPECT_EQ(SingleData::GetActAttr(nullptr, mage), (std::array<int, 5>{}));
    EXPECT_EQ(SingleData::GetActAttr(other, nullptr), (std::array<int, 5>{}));
    // The current hero with the axe instead of the sword.
    EXPECT_EQ(SingleData::ChangeEqui(0, 1), (std::array<int, 5>{105, 18, 9, 4, 3}));
    // ChangeEqui computed a preview. The hero still wears the sword, so attack is 10 + 3 = 13 and
    // not the axe's 18.
    EXPECT_EQ(SingleData::property(), (std::array<int, 5>{105, 13, 9, 5, 3}));
}

TEST_F(StoreTest, BagOperationsWorkOnTheRunningGame) {
    LoadFixture();
    EXPECT_EQ(SingleData::AddSaveItem(0, 1), nullptr);  // no game running
    SingleData::OpenArchive("");
    ASSERT_NE(SingleData::AddSaveItem(0, 1), nullptr);
    // The returned pointer is the live bag entry, so the count written through it is what
    // GetSaveItem reads next.
    SingleData::AddSaveItem(2, 0)->count = 4;
    EXPECT_EQ(SingleData::GetSaveItem(2, 0)->count, 4);
    // GetSaveItemAt takes a position within one kind and GetSaveItem an item id. Position 0 of the
    // goods holds item 1, and positions outside the bag give null.
    EXPECT_EQ(SingleData::GetSaveItemAt(0, 0)->id, 1);
    EXPECT_EQ(SingleData::GetSaveItemAt(0, 1), nullptr);
    EXPECT_EQ(SingleData::GetSaveItemAt(0, -1), nullptr);
    EXPECT_EQ(SingleData::AddSaveItem(3, 0), nullptr);
    SingleData::RemoveSaveItem(0, 1);
    EXPECT_EQ(SingleData::GetSaveItem(0, 1), nullptr);
}

TEST_F(StoreTest, ClipboardsAndTheRunningGameSurviveALoad) {
    LoadFixture();
    // Default values are enough, because the checks after the load look at whether the clipboards
    // still hold something.
    SingleData::pagecopy = EventPageModel{};
    SingleData::commandcopy = CommandVec{};
    SingleData::Emojies[0x1F600] = "ui://emoji/1f600";
    SingleData::OpenArchive("");
    auto game = SingleData::archve;
    ASSERT_TRUE(SingleData::Load().ok);
    EXPECT_TRUE(SingleData::pagecopy.has_value());
    EXPECT_TRUE(SingleData::commandcopy.has_value());
    EXPECT_EQ(SingleData::Emojies.at(0x1F600), "ui://emoji/1f600");
    // The same object and not an equal one: loading a project again does not restart the game in
    // progress.
    EXPECT_EQ(SingleData::archve, game);
}

}  // namespace
