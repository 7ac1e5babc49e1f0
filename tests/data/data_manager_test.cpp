// The registry, the file helpers, and what a server does with a file that
// is missing, damaged or cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "data/servers/map_info_data_server.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/harness.h"

namespace {

// Runs the DataManager registry and its static read and save helpers on real files, with
// MapInfoDataServer as the sample server. A test puts a file on disk, lets Init or Get build a
// server from it, then checks the server's status and record and what a later save leaves on disk.
// DataManager::Inst() is one object shared by the tests, so the fixture empties it before and
// after each of them and points ProjectPath at a project named P. The DamagedFile suite runs one
// scenario of load, damage, reload and refused save over a table of broken texts.
class DataManagerTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
        Config::ProjectPath = Config::RootPath() + "P";
        DataManager::Inst().ResetForTest();
    }
    void TearDown() override {
        // The registry is emptied first, while the project path and the base fixture's
        // surroundings are still in place.
        DataManager::Inst().ResetForTest();
        Config::ProjectPath.clear();
        EngineTest::TearDown();
    }
    // Writes a list with one entry whose name marks the file, so a test can tell which file a
    // server has read. A failed ASSERT_TRUE here leaves only this helper; the calling test carries
    // on.
    static void WriteMapList(const std::string& path, const std::string& name) {
        MapListModel m;
        MapListItemModel e;
        e.MapName = name;
        e.MapPath = "map0.json";
        m.MapList.push_back(e);
        ASSERT_TRUE(DataManager::SaveData(path, m));
    }
    // Looks for ".tmp" anywhere in a name, not just at its end, because temporary names go on
    // after it, as in "system.json.tmp999999000_0".
    static bool AnyTempFile(const std::string& folder) {
        for (const auto& n : eng::files::ListDirectory(folder))
            if (n.find(".tmp") != std::string::npos) return true;
        return false;
    }
};

TEST_F(DataManagerTest, GetKeepsTheFirstServerAndInitReplacesIt) {
    std::string a = tmp_ / "a.json", b = tmp_ / "b.json";
    WriteMapList(a, "A");
    WriteMapList(b, "B");
    auto& m = DataManager::Inst();
    EXPECT_EQ(m.Find<MapInfoDataServer>(), nullptr);  // Find never creates
    EXPECT_EQ(m.Find<MapInfoDataServer>(), nullptr);
    auto& first = m.Get<MapInfoDataServer>(a);
    // Servers are registered by type, so the second path is ignored: the same object comes back,
    // still holding the record and path of file a.
    auto& again = m.Get<MapInfoDataServer>(b);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.MapList().at(0).MapName, "A");
    EXPECT_EQ(again.path, a);
    // Init puts a new server in the type's place, so the references first and again must not be
    // used after this line.
    auto& fresh = m.Init<MapInfoDataServer>(b);
    EXPECT_EQ(m.Find<MapInfoDataServer>(), &fresh);
    // The path is ignored again: the registered server was loaded from b, so asking with a still
    // gives "B".
    EXPECT_EQ(m.Get<MapInfoDataServer>(a).MapList().at(0).MapName, "B");
}

TEST_F(DataManagerTest, SaveOfAnUnregisteredTypeDoesNothing) {
    // With no server registered there is nothing to write, which counts as success. The call must
    // neither create a server nor make the data folder.
    EXPECT_TRUE(DataManager::Inst().Save<MapInfoDataServer>());
    EXPECT_EQ(DataManager::Inst().Find<MapInfoDataServer>(), nullptr);
    EXPECT_FALSE(eng::files::Exists(Config::DataLibFolder()));
}

TEST_F(DataManagerTest, SavingIntoADeletedDataFolderRecreatesIt) {
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    // An absent file is "missing", not "failed", and that difference is what lets the saves below
    // go through.
    EXPECT_TRUE(s.Status().missing());
    s.AddItem(s.NewItem());
    ASSERT_TRUE(DataManager::Inst().Save<MapInfoDataServer>());
    // The first save made the folder. Removing it shows that each save makes the folder anew
    // rather than relying on an earlier one.
    ASSERT_TRUE(eng::files::RemoveAll(Config::DataLibFolder()));
    ASSERT_TRUE(DataManager::Inst().Save<MapInfoDataServer>());
    auto text = eng::files::ReadFile(Config::MapListPath());
    ASSERT_TRUE(text);
    // The exact text pins the field order, the compact layout and the values NewItem gives in an
    // empty list, where the first id is 0.
    EXPECT_EQ(*text, R"({"MapList":[{"Order":0,"MapID":0,"MapName":"","MapPath":""}]})");
    EXPECT_FALSE(AnyTempFile(Config::DataLibFolder()));
}

TEST_F(DataManagerTest, AWriteUnderARegularFileFailsAndIsReported) {
    // A regular file stands where a folder is needed, so the path below it cannot be made. Unlike
    // a permission bit, this stops a privileged user too.
    ASSERT_TRUE(eng::files::WriteFileAtomic(tmp_ / "plain", "x"));
    eng::LogCapture log;
    MapListModel m;
    EXPECT_FALSE(DataManager::SaveData(tmp_ / "plain/data/mapinfos.json", m));
    EXPECT_FALSE(DataManager::SaveDataByVerel(tmp_ / "plain/data/mapinfos.json", m));
    EXPECT_TRUE(log.Contains("save failed"));
    EXPECT_EQ(*eng::files::ReadFile(tmp_ / "plain"), "x");
    // The cast gives the null pointer a record type. A null record is refused before any file is
    // created.
    EXPECT_FALSE(DataManager::SaveData(tmp_ / "x.json", static_cast<const MapListModel*>(nullptr)));
    EXPECT_FALSE(eng::files::Exists(tmp_ / "x.json"));
}

TEST_F(DataManagerTest, AWriteThatRunsOutOfSpaceLeavesTheOldFileIntact) {
    std::string path = Config::MapListPath();
    WriteMapList(path, "old");
    std::string before = *eng::files::ReadFile(path);

    MapListModel big;
    // Each entry takes about 70 bytes as JSON, so 200 of them come to roughly 14 KB, far above the
    // 1024-byte limit set below.
    for (int i = 0; i < 200; ++i) big.MapList.push_back(MapListItemModel{i, i, "a long map name", "mapX.json"});

    // A file-size limit makes the write fail part way, like a full disk.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. An unprivileged process could not raise a lowered hard limit
    // again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok = DataManager::SaveData(path, big);
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write output.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(*eng::files::ReadFile(path), before);
    EXPECT_FALSE(AnyTempFile(Config::DataLibFolder()));
}

TEST_F(DataManagerTest, GameModeReadsThePackageAssets) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(assets_ + "/data/mapinfos.json", R"({"MapList":[{"MapID":4}]})"));
    Config::isGame = true;
    // With no project path MapListPath is just the name inside the assets, which is what a read in
    // game mode expects.
    Config::ProjectPath.clear();
    EXPECT_EQ(Config::MapListPath(), "/data/mapinfos.json");
    auto text = DataManager::ReadAllText(Config::MapListPath());
    ASSERT_TRUE(text);
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
    EXPECT_EQ(s.MapList().at(0).MapID, 4);
    // The file system is not consulted in a game, nor the assets in the editor.
    EXPECT_FALSE(DataManager::ReadAllText(assets_ + "/data/mapinfos.json"));
    Config::isGame = false;
    EXPECT_FALSE(DataManager::ReadAllText("/data/mapinfos.json"));
    // Naming the source overrides the mode, so the editor can still read a package asset on
    // request.
    EXPECT_TRUE(DataManager::ReadAllText("/data/mapinfos.json", ReadSource::Assets));
}

TEST_F(DataManagerTest, EmptyFilesGiveNoText) {
    ASSERT_TRUE(eng::files::WriteFileAtomic(tmp_ / "empty.json", ""));
    ASSERT_TRUE(eng::files::WriteFileAtomic(tmp_ / "blank.json", " \n\t"));
    EXPECT_FALSE(DataManager::ReadAllText(tmp_ / "empty.json"));
    EXPECT_FALSE(DataManager::ReadAllText(tmp_ / "missing.json"));
    eng::LogCapture log;
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(tmp_ / "blank.json");
    // A file of nothing but white space is treated as missing rather than damaged: the record is
    // the default one and the log notes the empty file.
    EXPECT_TRUE(s.Status().missing());
    EXPECT_TRUE(s.MapList().empty());
    EXPECT_TRUE(log.Contains("empty data file"));
}

struct DamagedCase {
    const char* name;
    const char* text;
};

class DamagedFile : public DataManagerTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged file is reported, the record held before stays, and the server
// refuses to write over the file.
TEST_P(DamagedFile, IsReportedKeepsTheHeldRecordAndIsNotSavedOver) {
    std::string path = Config::MapListPath();
    WriteMapList(path, "good");
    auto& s = DataManager::Inst().Init<MapInfoDataServer>(path);
    ASSERT_FALSE(s.Status().failed());
    // The file is changed behind the server's back, so its next InitData meets damage while it
    // still holds the "good" record.
    ASSERT_TRUE(eng::files::WriteFileAtomic(path, GetParam().text));

    eng::LogCapture log;
    LoadStatus st = s.InitData(path);
    EXPECT_TRUE(st.failed());
    EXPECT_EQ(st.path, path);
    EXPECT_FALSE(st.error.empty());
    EXPECT_TRUE(log.Contains("data file damaged"));
    ASSERT_EQ(s.MapList().size(), 1u);
    EXPECT_EQ(s.MapList()[0].MapName, "good");

    // The failed status blocks the save. Otherwise the held record would replace a file that might
    // still be repaired by hand.
    EXPECT_FALSE(s.SaveData());
    EXPECT_EQ(*eng::files::ReadFile(path), GetParam().text);

    // A fresh server on the damaged file holds the default record.
    auto& f = DataManager::Inst().Init<MapInfoDataServer>(path);
    EXPECT_TRUE(f.Status().failed());
    EXPECT_TRUE(f.MapList().empty());
    EXPECT_FALSE(DataManager::Inst().Save<MapInfoDataServer>());
}

// The first two texts are not valid JSON. The other three parse but have the wrong shape: a text
// for a number, an object for a list and a list for the root. The names become parts of test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFile,
                         ::testing::Values(DamagedCase{"truncated", R"({"MapList":[{"Order":0,"MapID":1,"MapNa)"},
                                           DamagedCase{"malformed", R"({"MapList":[}])"},
                                           DamagedCase{"wrong_type", R"({"MapList":[{"MapID":"1"}]})"},
                                           DamagedCase{"list_is_object", R"({"MapList":{"MapID":1}})"},
                                           DamagedCase{"root_is_list", R"([{"MapID":1}])"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
