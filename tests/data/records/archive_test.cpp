// Saved games: gold limits, per-event state, the bag, slot files and their
// captions, and saves that do not fit the open project.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "data/core/codec.h"
#include "data/project_fixture.h"
#include "data/servers/archive_servers.h"
#include "data/servers/system_servers.h"

namespace {

// The result is held to 0..999999. Rows with INT_MAX and INT_MIN need a sum that cannot wrap:
// 999999 + INT_MAX does not fit an int. The last row starts from a stored amount that is already
// too high, and it too comes back as 999999.
TEST(Archive, GoldStaysWithinItsLimits) {
    struct Case {
        int gold, add, expected;
    };
    const Case cases[] = {
        {20, -50, 0},        {999995, 10, 999999},    {999999, INT_MAX, 999999}, {0, INT_MIN, 0},
        {5, 7, 12},          {999999, 0, 999999},     {INT_MAX, INT_MAX, 999999},
    };
    for (const auto& c : cases) {
        ArchiveModel a;
        a.gold = c.gold;
        a.AddGold(c.add);
        EXPECT_EQ(a.gold, c.expected) << c.gold << " + " << c.add;
    }
}

TEST(Archive, EventStateIsKeyedByMapAndEvent) {
    ArchiveModel a;
    ArchiveModel::EventModel& e = a.GetEvent(2, 5);
    // The key is map * 9216 + event, here 2 * 9216 + 5 = 18437. GetEvent creates the entry on
    // first use, with -1 in dir, pos and speed.
    EXPECT_EQ(e.id, 18437);
    EXPECT_EQ(e.dir, -1);
    EXPECT_EQ(e.pos, -1);
    EXPECT_EQ(e.speed, -1);
    EXPECT_EQ(e.indepenes, 0);
    e.indepenes = 3;
    // Comparing addresses shows that a second lookup returns the stored entry itself, so the 3
    // written through e is kept and no duplicate is added.
    EXPECT_EQ(&a.GetEvent(2, 5), &e);
    EXPECT_EQ(a.eventlist.size(), 1u);
    // The event argument works out as 18437 - 18432 = 5, so on map 0 the key is simply 5 and
    // cannot meet the key of event 5 on map 2.
    EXPECT_EQ(a.GetEvent(0, 18437 - 9216 * 2).id, 18437 - 9216 * 2);  // map 0 event 1: a distinct key
    // 9215 is the highest event number that keeps keys apart: one more would give the key of event
    // 0 on the next map.
    EXPECT_EQ(ArchiveModel::EventKey(999, 9215), 999 * 9216 + 9215);
    EXPECT_EQ(ArchiveModel::EventKey(INT_MAX, 1), INT_MAX);  // saturates rather than overflowing
}

TEST(Archive, BagEntriesAreAppendedAndRemovedOneAtATime) {
    ArchiveModel a;
    GoodsSaveInfo& first = a.AddGood(4);
    // The count marks the first of two entries with the same id, so the checks below can tell
    // which one is found and which one is removed.
    first.count = 2;
    a.AddGood(4);
    ASSERT_EQ(a.items.size(), 2u);
    EXPECT_EQ(a.GetGood(4)->count, 2);
    a.RemoveGood(4);
    ASSERT_EQ(a.items.size(), 1u);
    // The entry left has the default count 0, so RemoveGood took the first match, the same one
    // GetGood returned. Removing an id that is not in the bag changes nothing.
    EXPECT_EQ(a.items[0].count, 0);
    a.RemoveGood(9);
    EXPECT_EQ(a.items.size(), 1u);
    a.AddWeapon(1);
    a.AddArmor(2);
    EXPECT_NE(a.GetWeapon(1), nullptr);
    // Armor 2 is in the bag, yet no weapon 2 is found: a lookup matches the kind as well as the
    // id.
    EXPECT_EQ(a.GetWeapon(2), nullptr);
    EXPECT_NE(a.GetArmor(2), nullptr);
}

TEST(Archive, ShortFixedListsAreFilledOnRead) {
    // The padding is part of reading, as no repair method is called here. The 50 that was present
    // stays in front and only the missing places are filled.
    auto a = JsonUtil::FromJson<ArchiveModel>(R"({"color":[50],"btnsc":[]})");
    EXPECT_EQ(a.color, (std::vector<int>{50, 0, 0, 0}));
    EXPECT_EQ(a.btnsc.size(), 2u);
    auto s = JsonUtil::FromJson<SaveListModel>(R"({"timelist":["05/01/2024 10:00"]})");
    EXPECT_EQ(s.timelist, (std::vector<std::string>{"05/01/2024 10:00", "空", "空", "空", "空", "空"}));
    // A new game has both buttons too (the HUD then copies the system's).
    EXPECT_EQ(ArchiveModel{}.btnsc.size(), 2u);
}

class SaveTest : public qtest::ProjectTest {};

TEST_F(SaveTest, MissingCaptionFileGivesSixEmptySlotsAndCreatesTheFolder) {
    // Checked first, because the folder must be absent for the last line to prove that making the
    // server creates it.
    ASSERT_FALSE(eng::files::IsDirectory(Config::SaveLibFolder()));
    auto list = DataManager::Make<SaveDataServer>(Config::SavePath());
    EXPECT_EQ(list->Data(), std::vector<std::string>(6, "空"));
    EXPECT_TRUE(eng::files::IsDirectory(Config::SaveLibFolder()));
}

TEST_F(SaveTest, SlotFilesAndCaptions) {
    // The name is "save", the slot index counted from 0, then a fixed 1, so index 2 gives save21.
    EXPECT_EQ(ArchiveDataServer::SlotPath(0), Config::SaveLibFolder() + "save01");
    EXPECT_EQ(ArchiveDataServer::SlotPath(2), Config::SaveLibFolder() + "save21");
    EXPECT_EQ(ArchiveDataServer::SlotPath(5), Config::SaveLibFolder() + "save51");

    // Init registers the server so that Find can return it later, while Make below builds separate
    // servers that read the files afresh and so show what really reached the disk.
    auto& list = DataManager::Inst().Init<SaveDataServer>(Config::SavePath());
    auto& game = DataManager::Inst().Init<ArchiveDataServer>(std::string());
    EXPECT_EQ(game.Data().deviceid, "test-device");
    game.Data().gold = 77;
    ASSERT_TRUE(list.SaveSlot(2, game));
    // The caption is the fixed clock time as month/day/year hour:minute; the seconds are dropped.
    // Only the saved slot's caption changes.
    EXPECT_EQ(list.Data()[2], "05/17/2024 14:32");
    EXPECT_EQ(list.Data()[1], "空");
    EXPECT_TRUE(eng::files::Exists(Config::SaveLibFolder() + "save21"));
    auto captions = DataManager::Make<SaveDataServer>(Config::SavePath());
    EXPECT_EQ(captions->Data()[2], "05/17/2024 14:32");
    auto again = DataManager::Make<ArchiveDataServer>(ArchiveDataServer::SlotPath(2));
    EXPECT_EQ(again->Data().gold, 77);
    EXPECT_EQ(game.path, "");  // saving does not change which file the server names
    // Valid slots are 0 to 5, so 6 is the first index refused.
    EXPECT_FALSE(list.SaveSlot(6, game));
}

TEST_F(SaveTest, AFailedSlotWriteLeavesTheCaptionsAlone) {
    auto& list = DataManager::Inst().Init<SaveDataServer>(Config::SavePath());
    auto& game = DataManager::Inst().Init<ArchiveDataServer>(std::string());
    // A folder where the slot file should be: the write cannot replace it.
    ASSERT_TRUE(eng::files::MakeDirs(ArchiveDataServer::SlotPath(1)));
    // The slot file has to be written before its caption. With the other order a failed save would
    // leave a caption for a game that is not there, in memory or in the caption file.
    EXPECT_FALSE(list.SaveSlot(1, game));
    EXPECT_EQ(list.Data()[1], "空");
    EXPECT_FALSE(eng::files::Exists(Config::SavePath()));
}

TEST_F(SaveTest, SwitchesAndVariablesArePaddedToTheProjectsCounts) {
    Write(Config::SystemPath(), R"({"Switches":["a","b","c","d","e"],"Variables":["x"]})");
    // The system server must be registered before the archive server is made, since the list
    // lengths are taken from it: five switches and one variable. The three stored switches grow to
    // five with zeros.
    DataManager::Inst().Init<SystemDataServer>(Config::SystemPath());
    const std::string slot = ArchiveDataServer::SlotPath(0);
    Write(slot, R"({"switches":[1,0,1],"variables":[4,5,6]})");
    auto a = DataManager::Make<ArchiveDataServer>(slot);
    EXPECT_EQ(a->Data().switches, (std::vector<int>{1, 0, 1, 0, 0}));
    EXPECT_EQ(a->Data().variables, (std::vector<int>{4, 5, 6}));  // longer lists are kept
    EXPECT_EQ(a->Data().deviceid, "");  // only a new game gets the device id
    auto fresh = DataManager::Make<ArchiveDataServer>(std::string());
    EXPECT_EQ(fresh->Data().switches.size(), 5u);
    EXPECT_EQ(fresh->Data().deviceid, "test-device");
}

// Making an archive looks for a registered system server but does not create one as a side effect.
// With none there, the switch list stays empty.
TEST_F(SaveTest, WithoutALoadedProjectNoSystemServerIsMade) {
    auto a = DataManager::Make<ArchiveDataServer>(std::string());
    EXPECT_TRUE(a->Data().switches.empty());
    EXPECT_EQ(DataManager::Inst().Find<SystemDataServer>(), nullptr);
}

TEST_F(SaveTest, SlotsAreReadFromTheFileSystemEvenInAGame) {
    // The path is taken and the file written before game mode is turned on, so the read has to
    // find that same file under the new mode.
    const std::string slot = ArchiveDataServer::SlotPath(3);
    Write(slot, R"({"gold":12})");
    Config::isGame = true;
    EXPECT_EQ(DataManager::Make<ArchiveDataServer>(slot)->Data().gold, 12);
}

// One save folder serves every project and every test play: a slot saved
// while one project is open is the slot another project sees.
TEST_F(SaveTest, TheSaveFolderIsSharedByAllProjects) {
    // Kept from the first project so that it can be compared after ProjectPath changes. The save
    // folder must not depend on that path.
    const std::string slotInA = ArchiveDataServer::SlotPath(0);
    LoadFixture();
    auto& list = DataManager::Inst().Init<SaveDataServer>(Config::SavePath());
    auto& game = DataManager::Inst().Init<ArchiveDataServer>(std::string());
    game.Data().gold = 41;
    ASSERT_TRUE(list.SaveSlot(0, game));

    Config::ProjectPath = Config::RootPath() + "Another";
    EXPECT_EQ(ArchiveDataServer::SlotPath(0), slotInA);
    LoadFixture();
    EXPECT_EQ(DataManager::Inst().Find<SaveDataServer>()->Data()[0], "05/17/2024 14:32");
    ArchiveModel* a = SingleData::OpenArchive(slotInA);
    ASSERT_NE(a, nullptr);  // it fits this project too, so it loads
    EXPECT_EQ(a->gold, 41);
}

// Slots are shared by every project, so a slot can name things the open
// project does not have. Each is refused before anything is applied.
TEST_F(SaveTest, SavesThatDoNotFitTheProjectAreRefused) {
    LoadFixture();
    const std::string slot = ArchiveDataServer::SlotPath(4);
    // One slot text that must be refused. damage, when set, breaks the copied project first; when
    // it is null, the slot text alone is the cause.
    struct Case {
        const char* what;
        std::string text;
        std::function<void()> damage;
    };
    // Event ids are map * 9216 + event. Id 5 means event 5 on map 0, and 92161 = 10 * 9216 + 1
    // means event 1 on map 10.
    const Case cases[] = {
        {"a map the project does not list", R"({"mapID":7,"roleID":0})", nullptr},
        {"a listed map whose file is gone", R"({"mapID":1,"roleID":0})",
         [] { std::filesystem::remove(Config::DataLibFolder() + "map1.json"); }},
        {"a listed map whose file is damaged", R"({"mapID":1,"roleID":0})",
         [] { eng::files::WriteFileAtomic(Config::DataLibFolder() + "map1.json", "{\"MapID\":", true); }},
        {"a removed role", R"({"mapID":0,"roleID":9})", nullptr},
        {"an event that no longer exists", R"({"mapID":0,"roleID":0,"eventlist":[{"id":5,"dir":1}]})", nullptr},
        {"an event on an unlisted map", R"({"mapID":0,"roleID":0,"eventlist":[{"id":92161}]})", nullptr},
        {"a negative event key", R"({"mapID":0,"eventlist":[{"id":-3}]})", nullptr},
        {"a truncated slot", R"({"mapID":0,"roleID":0,"gold":)", nullptr},
    };
    for (const auto& c : cases) {
        CopyFixture();  // undo the previous case's damage
        // Order matters: the damage must follow the fresh copy, or the copy would repair it.
        // Clearing toasts and archve last means that whatever is found afterwards came from this
        // OpenArchive call.
        if (c.damage) c.damage();
        Write(slot, c.text);
        toasts.clear();
        SingleData::archve.reset();
        EXPECT_EQ(SingleData::OpenArchive(slot), nullptr) << c.what;
        // Exactly one toast for each refusal, and neither archve nor a registered archive server
        // may be left behind.
        EXPECT_EQ(toasts, std::vector<std::string>{"读档失败"}) << c.what;
        EXPECT_EQ(SingleData::archve, nullptr) << c.what;
        EXPECT_EQ(DataManager::Inst().Find<ArchiveDataServer>(), nullptr) << c.what;
    }
    CopyFixture();
    // The accepted counterpart: key 1 is event 1 on map 0, and 9217 = 9216 + 1 is event 1 on map
    // 1.
    Write(slot, R"({"mapID":1,"roleID":1,"gold":3,"eventlist":[{"id":1,"pos":4},{"id":9217,"dir":2}]})");
    ArchiveModel* a = SingleData::OpenArchive(slot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gold, 3);
    // The returned pointer, archve and the registered server's data are one and the same object,
    // so a change made through one is seen through the others.
    EXPECT_EQ(a, SingleData::archve.get());
    EXPECT_EQ(&DataManager::Inst().Find<ArchiveDataServer>()->Data(), a);
    EXPECT_NE(SingleData::OpenArchive(""), nullptr);  // a new game
}

}  // namespace
