// The map list server and the map-file server, on real files.
#include <gtest/gtest.h>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/event_data_server.h"
#include "data/servers/map_info_data_server.h"
#include "data/verel_extend.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/harness.h"

namespace {

// Exercises EventDataServer, which holds one map file and its events, and MapInfoDataServer, which
// holds the list of maps, against real files in a temporary project. Tests add events or entries
// in memory, then check id allocation, copy, paste, removal and saving both in the records and on
// disk. The registry and the event clipboard are global, so the fixture clears them before and
// after each test. The map list's clipboard is the server's own cache and needs no clearing.
class MapServers : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "P";
        DataManager::Inst().ResetForTest();
        EventClipboard().reset();
        ASSERT_TRUE(eng::files::MakeDirs(Config::DataLibFolder()));
    }
    void TearDown() override {
        DataManager::Inst().ResetForTest();
        EventClipboard().reset();
        Config::ProjectPath.clear();
        EngineTest::TearDown();
    }
    std::string Data(const std::string& name) const { return Config::DataLibFolder() + name; }

    // pos is the index of a cell, not a coordinate pair, and an event is found by it. The event
    // gets one default page.
    static MapElementModel Event(int id, int pos, const std::string& name = "") {
        MapElementModel e;
        e.Id = id;
        e.Pos = pos;
        e.Name = name;
        e.PageList.emplace_back();
        return e;
    }
};

TEST_F(MapServers, NewMapAndTileLookups) {
    MapInfoModel m(12, 10, 1, 5, "");
    ASSERT_EQ(m.MapTileList.size(), 3u);
    // 12 x 10 gives 120 cells a layer, and -1 marks a cell without a tile.
    for (const auto& l : m.MapTileList) EXPECT_EQ(l, std::vector<int>(120, -1));
    // Cells are stored row by row as x + y * Width. Here 11 + 9 * 12 = 119, the last of the 120.
    m.MapTileList[1][11 + 9 * 12] = 42;
    struct Case {
        int x, y, layer, tile;
    };
    // -2 means the position or layer does not exist, while -1 is an empty cell inside the map.
    // Callers must keep the two apart.
    const Case cases[] = {{12, 0, 0, -2}, {11, 9, 0, -1}, {0, 0, 3, -2}, {0, 0, -1, -2},
                          {-1, 0, 0, -2}, {0, 10, 0, -2}, {11, 9, 1, 42}};
    for (const auto& c : cases) EXPECT_EQ(m.GetMapTile(c.x, c.y, c.layer), c.tile) << c.x << "," << c.y;
    // Fractions fall to the cell they lie in: 11.9 and 9.5 give column 11 and row 9, the cell set
    // to 42.
    EXPECT_EQ(m.GetMapTile(11.9f, 9.5f, 1), 42);
    // Plain truncation would turn -0.5 into column 0, so a negative position has to be refused
    // before it is cut to a whole number.
    EXPECT_EQ(m.GetMapTile(-0.5f, 0.f, 0), -2);
    EXPECT_EQ(m.GetMapTile(12.0f, 0.f, 0), -2);
    EXPECT_TRUE(m.IsValidTilePos(0.f, 9.99f));
    EXPECT_FALSE(m.IsValidTilePos(0, 10));
    MapInfoModel d;
    EXPECT_EQ(d.Width, 10);
    EXPECT_EQ(d.MapTileList[2].size(), 100u);
}

TEST_F(MapServers, EventIds) {
    auto& s = DataManager::Inst().Init<EventDataServer>(Data("map0.json"));
    EXPECT_TRUE(s.Status().missing());
    EXPECT_EQ(s.GetNewID(), 1);
    // The positions 3, 6 and 12 differ because AddEvent replaces an event on the same cell. The
    // ids leave a gap, and GetNewID returns the lowest free one, 3, not 5.
    for (int id : {1, 2, 4}) s.AddEvent(Event(id, id * 3));
    EXPECT_EQ(s.GetNewID(), 3);
    EXPECT_EQ(s.MaxMapCount(), 100);

    s.eventList().clear();
    // Event ids run from 1 to 99, so this list uses them all and GetNewID answers -1.
    for (int id = 1; id <= 99; ++id) s.AddEvent(Event(id, id));
    EXPECT_EQ(s.GetNewID(), -1);
    // With no id left a paste adds nothing.
    ASSERT_TRUE(s.Copy(5));
    // Cell 0 is free and the clipboard is full, so the lack of an id is the only reason for the
    // null result.
    EXPECT_EQ(s.Paste(0), nullptr);
    EXPECT_EQ(s.eventList().size(), 99u);
}

TEST_F(MapServers, AddFindRemoveCopyPasteCut) {
    auto& s = DataManager::Inst().Init<EventDataServer>(Data("map0.json"));
    s.AddEvent(Event(1, 10, "A"));
    s.AddEvent(Event(2, 20, "B"));
    s.AddEvent(Event(7, 10, "A2"));  // same cell: replaced in place
    ASSERT_EQ(s.eventList().size(), 2u);
    EXPECT_EQ(s.eventList()[0].Name, "A2");
    EXPECT_EQ(s.GetElementModel(20)->Name, "B");
    EXPECT_EQ(s.GetElementModel(21), nullptr);

    // Copying from a cell without an event fails and leaves the clipboard as it was, here empty,
    // so the paste below has nothing to place.
    EXPECT_FALSE(s.Copy(99));
    EXPECT_FALSE(EventClipboard().has_value());
    EXPECT_EQ(s.Paste(3), nullptr);
    EXPECT_FALSE(s.Cut(99));
    EXPECT_FALSE(s.Remove(99));

    ASSERT_TRUE(s.Copy(20));
    // Pasting onto an occupied cell replaces its event with a fresh id.
    MapElementModel* p = s.Paste(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Pos, 10);
    EXPECT_EQ(p->Name, "B");
    // The new event takes neither the id of the event it replaces (7) nor that of its source (2),
    // which is still on the map.
    EXPECT_NE(p->Id, 7);
    EXPECT_NE(p->Id, 2);
    ASSERT_EQ(s.eventList().size(), 2u);
    EXPECT_EQ(s.GetElementModel(10)->Id, p->Id);
    // The clipboard keeps its event, and holds a copy, not the map's event.
    s.GetElementModel(20)->Name = "edited";
    EXPECT_EQ(EventClipboard()->Name, "B");

    // Cut fills the clipboard before it removes the event, so the edited name replaces the earlier
    // copy.
    EXPECT_TRUE(s.Cut(20));
    EXPECT_EQ(s.GetElementModel(20), nullptr);
    EXPECT_EQ(EventClipboard()->Name, "edited");
    EXPECT_TRUE(s.Remove(10));
    EXPECT_TRUE(s.eventList().empty());
}

TEST_F(MapServers, MapFileSaveAndReload) {
    auto& s = DataManager::Inst().Init<EventDataServer>(Data("map3.json"));
    s.Data().MapID = 3;
    s.AddEvent(Event(1, 4, "门"));
    ASSERT_TRUE(DataManager::Inst().Save<EventDataServer>());
    // This second server is outside the registry and shares nothing with s, so the equal records
    // show that the whole map went through the file.
    EventDataServer other;
    MapInfoModel& m = other.GetMapInfo(Data("map3.json"));
    EXPECT_FALSE(other.Status().failed());
    EXPECT_TRUE(m == s.Data());
    EXPECT_EQ(m.MapEventList.at(0).Name, "门");
}

// A reused server never keeps the previous map under a new path.
TEST_F(MapServers, AReusedServerStartsFromAFreshMap) {
    EventDataServer s;
    MapInfoModel big(20, 15, 2, 4, "far.png");
    big.MapEventList.push_back(Event(1, 0));
    ASSERT_TRUE(DataManager::SaveDataByVerel(Data("map4.json"), big));
    // Width 20 marks the old map: if it were carried over to the next path, it would show up where
    // the default 10 is expected.
    ASSERT_EQ(s.GetMapInfo(Data("map4.json")).Width, 20);

    // Missing file: a new 10 x 10 map.
    MapInfoModel& missing = s.GetMapInfo(Data("map5.json"));
    EXPECT_TRUE(s.Status().missing());
    // The path moves on even though no file was found, so a later save goes to map5.json and not
    // over map4.json.
    EXPECT_EQ(s.path, Data("map5.json"));
    EXPECT_EQ(missing.Width, 10);
    EXPECT_TRUE(missing.MapEventList.empty());

    // Damaged file: a new map, marked unreadable, and never saved over.
    ASSERT_TRUE(s.GetMapInfo(Data("map4.json")).Width == 20);
    // MapID and Width stand before the unknown command type. A decoder that filled the held record
    // as it went would leave 6 and 30 in it.
    const std::string damaged = R"({"MapID":6,"Width":30,"MapEventList":[{"PageList":[{"CommandList":[{"type":"Nope"}]}]}]})";
    ASSERT_TRUE(eng::files::WriteFileAtomic(Data("map6.json"), damaged));
    eng::LogCapture log;
    // InitData on the map list keeps the record held before when a file is damaged. Here that
    // record belongs to another map, so a default one takes its place.
    MapInfoModel& m = s.GetMapInfo(Data("map6.json"));
    EXPECT_TRUE(s.Status().failed());
    EXPECT_NE(s.Status().error.find("Nope"), std::string::npos);
    EXPECT_EQ(m.Width, 10);
    EXPECT_EQ(m.MapID, 0);
    EXPECT_TRUE(m.MapEventList.empty());
    EXPECT_FALSE(s.SaveData());
    EXPECT_EQ(*eng::files::ReadFile(Data("map6.json")), damaged);
    EXPECT_TRUE(log.Contains("map6.json"));
}

TEST_F(MapServers, MapListIds) {
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    // Map ids start at 0, unlike event ids, which start at 1.
    EXPECT_EQ(s.GetNewID(), 0);
    for (int id : {0, 1, 3}) s.AddItem(MapListItemModel{0, id, "m", MapListItemModel::FileNameFor(id)});
    EXPECT_EQ(s.GetNewID(), 2);
    EXPECT_EQ(s.NewItem().MapID, 2);
    EXPECT_EQ(s.GetIndex(3), 2);
    EXPECT_EQ(s.GetIndex(9), 0);  // unlisted looks like the first entry
    // FindIndex is the call that tells an unlisted id from the first entry.
    EXPECT_EQ(s.FindIndex(9), -1);
    EXPECT_EQ(s.GetMapByID(9), nullptr);
    MapListItemModel* e = s.GetMapByID(3);
    ASSERT_NE(e, nullptr);
    // The entries were passed in with Order 0; AddItem numbers them by place, so the third one has
    // 2.
    EXPECT_EQ(e->Order, 2);

    s.MapList().clear();
    // Ids 0 to 999 are all taken, which is the limit for maps, so a paste finds no id and adds
    // nothing.
    for (int id = 0; id < 1000; ++id) s.AddItem(MapListItemModel{0, id, "", ""});
    EXPECT_EQ(s.GetNewID(), -1);
    s.Copy(s.MapList()[0]);
    EXPECT_EQ(s.Paste(), nullptr);
    EXPECT_EQ(s.MapList().size(), 1000u);
}

TEST_F(MapServers, MapListPasteCopiesTheFileAndNeverOverwrites) {
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    s.AddItem(MapListItemModel{0, 0, "Town", "map0.json"});
    s.AddItem(MapListItemModel{0, 1, "Cave", "map1.json"});
    ASSERT_TRUE(eng::files::WriteFileAtomic(Data("map0.json"), "{\"MapID\":0}"));
    EXPECT_EQ(s.Paste(), nullptr);  // empty clipboard

    s.Copy(s.MapList()[0]);
    MapListItemModel* p = s.Paste();
    ASSERT_NE(p, nullptr);
    // The paste takes the lowest free id and names the file after it, so id 2 gives map2.json.
    EXPECT_EQ(p->MapID, 2);
    EXPECT_EQ(p->MapName, "Towncopy");
    EXPECT_EQ(p->MapPath, "map2.json");
    // The file is copied byte for byte, so the MapID inside it is still 0 although the new entry
    // has id 2.
    EXPECT_EQ(*eng::files::ReadFile(Data("map2.json")), "{\"MapID\":0}");
    EXPECT_EQ(s.cache->MapName, "Town");  // the clipboard stays

    // The next id's file exists already: nothing is added or overwritten.
    ASSERT_TRUE(eng::files::WriteFileAtomic(Data("map3.json"), "keep"));
    EXPECT_EQ(s.Paste(), nullptr);
    EXPECT_EQ(s.MapList().size(), 3u);
    EXPECT_EQ(*eng::files::ReadFile(Data("map3.json")), "keep");
    EXPECT_TRUE(s.cache.has_value());

    // A missing source file: nothing added.
    s.Copy(s.MapList()[1]);
    // Clears the file that blocked the paste before. Now the only obstacle is that map1.json was
    // never written, and no empty map3.json may be left behind.
    ASSERT_TRUE(eng::files::RemoveAll(Data("map3.json")));
    EXPECT_EQ(s.Paste(), nullptr);
    EXPECT_FALSE(eng::files::Exists(Data("map3.json")));
    EXPECT_EQ(s.MapList().size(), 3u);
}

TEST_F(MapServers, MapListRemoveDeletesTheMapFile) {
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    s.AddItem(MapListItemModel{0, 0, "Town", "map0.json"});
    s.AddItem(MapListItemModel{0, 1, "Cave", "map1.json"});
    ASSERT_TRUE(eng::files::WriteFileAtomic(Data("map0.json"), "{}"));
    EXPECT_TRUE(s.Remove(s.MapList()[0]));
    EXPECT_FALSE(eng::files::Exists(Data("map0.json")));
    ASSERT_EQ(s.MapList().size(), 1u);
    // Entries are matched by id alone: this item has neither Cave's name nor its path and still
    // removes it. The second call finds nothing.
    EXPECT_TRUE(s.Remove(MapListItemModel{0, 1, "", ""}));  // no file: the entry goes
    EXPECT_FALSE(s.Remove(MapListItemModel{0, 1, "", ""}));
}

// A map list from an imported project may name any path; only
// "map<id>.json" inside the data folder is ever touched.
TEST_F(MapServers, HostileMapPathsAreNotUsed) {
    // The data folder is P/data under the root, so "../../Other/data/system.json" from there leads
    // to exactly this file.
    const std::string victim = Config::RootPath() + "Other/data/system.json";
    ASSERT_TRUE(eng::files::WriteFileAtomic(victim, "precious"));
    ASSERT_TRUE(eng::files::WriteFileAtomic(Data("map0.json"), "{}"));
    ASSERT_TRUE(eng::files::WriteFileAtomic(
        Config::MapListPath(), R"({"MapList":[{"MapID":0,"MapName":"x","MapPath":"../../Other/data/system.json"},
                                  {"MapID":1,"MapPath":"/etc/passwd"}]})"));
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    ASSERT_EQ(s.MapList().size(), 2u);
    const struct {
        const char* path;
        const char* used;
    } names[] = {{"../../Other/data/system.json", "map0.json"}, {"/etc/passwd", "map0.json"}, {"map12.json", "map12.json"},
                 {"map1234.json", "map0.json"}, {"map1.json/..", "map0.json"}, {"Map1.json", "map0.json"},
                 {"map.json", "map0.json"}, {"map1.jsonx", "map0.json"}};
    // A name is taken only if it reads "map", one to three digits and ".json", in lower case with
    // nothing after it. Otherwise the name is built from the id, here 0. "map12.json" passes
    // although the id is 0, so the number need not match.
    for (const auto& n : names) EXPECT_EQ((MapListItemModel{0, 0, "", n.path}.SafeFileName()), n.used) << n.path;

    eng::LogCapture log;
    s.Copy(s.MapList()[0]);
    // Ids 0 and 1 are listed, so the copy becomes map2.json.
    MapListItemModel* p = s.Paste();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(*eng::files::ReadFile(Data("map2.json")), "{}");  // copied from map0.json
    // Removing the entry deletes map0.json, the name built from its id, and leaves the file its
    // path points to untouched.
    EXPECT_TRUE(s.Remove(s.MapList()[0]));
    EXPECT_EQ(*eng::files::ReadFile(victim), "precious");
    EXPECT_FALSE(eng::files::Exists(Data("map0.json")));
    EXPECT_TRUE(log.Contains("not used"));
}

}  // namespace
